// The ZAD built-in routines: the table of rows (prototype and handler), the node that calls a
// row's handler, and the starting of programs for Exec.
#include "macro/zad_builtins.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "macro/zad_parser.h"
#include "platform/process.h"

namespace poro::zad {
namespace {

using Args = std::vector<Slot>;

// CP932 text as UTF-8 for the system; nothing when a byte forms no character.
std::optional<std::string> StrictUtf8(const std::string& cp932) {
  // Any character that decodes as kReplacementChar rejects the whole text, so a byte that forms no
  // CP932 character never reaches the spawned program as a substitute character.
  std::u32string u = Cp932::DecodeToUtf32(cp932);
  std::string out;
  for (char32_t c : u) {
    if (c == kReplacementChar) return std::nullopt;
    AppendUtf8(out, c);
  }
  return out;
}

// Starts "path" with the arguments of cmdline; with wait = -1 waits for its end (handling
// events, ending the wait on Stop) and returns its exit code, otherwise -1; 0 when it does
// not start.
int64_t ExecProgram(TRun& x, const std::string& path, const std::string& cmdline, int64_t wait) {
  // Text holding a NUL byte is refused before any conversion, and Exec then yields 0, exactly as
  // for a program that does not start.
  if (path.find('\0') != std::string::npos || cmdline.find('\0') != std::string::npos) return 0;
  auto path8 = StrictUtf8(path);
  auto cmd8 = StrictUtf8(cmdline);
  // An empty path, or a path or command line that is not valid CP932, also gives 0 without trying
  // to spawn anything.
  if (!path8 || !cmd8 || path8->empty()) return 0;
  // argv[0] is the converted path itself; SplitCommandLine turns the converted command line into
  // the further arguments, in order.
  std::vector<std::string> argv{*path8};
  for (auto& a : SplitCommandLine(*cmd8))
    argv.push_back(std::move(a));
  pid_t pid = SpawnProcess(argv);
  // A pid of 0 or below counts as a failed start.
  if (pid <= 0) return 0;
  // Any Wait other than -1 hands the child to ReapInBackground and returns -1 at once, so the
  // script never sees the exit code; for example, Exec('a.exe','',0) returns -1 once the program
  // is running.
  if (wait != -1) {
    ReapInBackground(pid);
    return -1;
  }
  // The child is checked every 5 ms, and between checks x.Poll() lets the host handle its events,
  // so a macro that waits on a program does not freeze the host.
  while (true) {
    int code = 0;
    if (TryWaitProcess(pid, code)) return code;
    try {
      x.Poll();
    } catch (...) {  // Stop raised in the host: the child is no longer waited for
      // The child is handed to ReapInBackground before the exception goes on to the caller.
      ReapInBackground(pid);
      throw;
    }
    // A Stop seen after Poll ends the wait with -1, because no exit code is known yet.
    if (x.flags & kStopped) {
      ReapInBackground(pid);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Truncates toward zero through ZadRealToInteger, so Trunc(-2.7) gives -2, and fails with
// kMsgInvalidReal for NaN, infinities and values outside the 64-bit range, such as 1e19.
int64_t RealToInteger(double v) {
  int64_t i;
  if (!ZadRealToInteger(v, i)) Fail(kMsgInvalidReal);
  return i;
}

// The index ranges $0001-$0003, $1001-$100B, $2001-$200A and $3001-$3003 are procedures,
// string, integer and real functions.
constexpr TZadBuiltin kBuiltins[] = {
    {"procedure ProcessMessages;Index $0001;", [](TRun& x, Args&, TZadResult&) { x.Poll(); }},
    {"procedure Sleep(Milliseconds:Integer);Index $0002;",
     [](TRun& x, Args& a, TZadResult&) {
       // A negative time waits nothing; a long one waits in slices.
       if (a[0].i > 0) x.Wait(a[0].i);
     }},
    {"procedure Pause;Index $0003;",
     [](TRun& x, Args&, TZadResult&) {
       // paused is set before PauseProc runs, so the callback already sees the paused state; the
       // loop then waits in 10 ms steps until something clears paused or Stop is raised.
       x.paused = true;
       if (x.owner.PauseProc) x.owner.PauseProc();
       while (x.paused && !(x.flags & kStopped))
         x.Wait(10);
     }},
    {"function Copy(S:String;Start,Length:Integer):String;Index $1001;",
     [](TRun&, Args& a, TZadResult& r) { ZadCopy(a[0].s, a[1].i, a[2].i, *r.s); }},
    {"function Delete(S:String;Index,Count:Integer):String;Index $1002;",
     [](TRun&, Args& a, TZadResult& r) { ZadDelete(a[0].s, a[1].i, a[2].i, *r.s); }},
    {"function InputBox(ACaption,APrompt,ADefault:String):String;Index $1003;",
     [](TRun& x, Args& a, TZadResult& r) {
       *r.s = x.owner.Host ? x.owner.Host->InputBox(a[0].s, a[1].s, a[2].s) : a[2].s;
     }},
    {"function Insert(Source:String;S:String;Index:Integer):String;Index $1004;",
     [](TRun& x, Args& a, TZadResult& r) {
       // The summed length of both strings goes through CheckStringLength before ZadInsert builds
       // the result.
       x.CheckStringLength(a[0].s.size() + a[1].s.size());
       ZadInsert(a[0].s, a[1].s, a[2].i, *r.s);
     }},
    {"function IntToStr(Value:Integer):String;Index $1005;",
     [](TRun&, Args& a, TZadResult& r) {
       // 24 bytes hold any 64-bit value in decimal, because the longest, -9223372036854775808, has
       // 20 characters, so to_chars always has room.
       char buf[24];
       auto end = std::to_chars(buf, buf + sizeof buf, a[0].i);
       r.s->assign(buf, end.ptr);
     }},
    {"function LowerCase(S:String):String;Index $1006;",
     [](TRun&, Args& a, TZadResult& r) { ZadLowerCase(a[0].s, *r.s); }},
    {"function Trim(S:String):String;Index $1007;",
     [](TRun&, Args& a, TZadResult& r) { r.s->assign(ZadTrim(a[0].s)); }},
    {"function TrimLeft(S:String):String;Index $1008;",
     [](TRun&, Args& a, TZadResult& r) { r.s->assign(ZadTrimLeft(a[0].s)); }},
    {"function TrimRight(S:String):String;Index $1009;",
     [](TRun&, Args& a, TZadResult& r) { r.s->assign(ZadTrimRight(a[0].s)); }},
    {"function UpperCase(S:String):String;Index $100A;",
     [](TRun&, Args& a, TZadResult& r) { ZadUpperCase(a[0].s, *r.s); }},
    {"function FloatToStr(Value:Real):String;Index $100B;",
     [](TRun&, Args& a, TZadResult& r) { *r.s = ZadFloatToStr(a[0].r); }},
    {"function CompareStr(S1,S2:String):Integer;Index $2001;",
     [](TRun&, Args& a, TZadResult& r) { r.i = ZadCompareStr(a[0].s, a[1].s); }},
    {"function Exec(Path,CmdLine:String;Wait:Integer):Integer;Index $2002;",
     [](TRun& x, Args& a, TZadResult& r) { r.i = ExecProgram(x, a[0].s, a[1].s, a[2].i); }},
    {"function Length(S:String):Integer;Index $2003;",
     [](TRun&, Args& a, TZadResult& r) { r.i = static_cast<int64_t>(a[0].s.size()); }},
    {"function MessageBox(Text,Caption:String;Flags:Integer):Integer;Index $2004;",
     [](TRun& x, Args& a, TZadResult& r) {
       // Without a host, MessageBox shows nothing and returns 1.
       r.i = x.owner.Host ? x.owner.Host->MessageBox(a[0].s, a[1].s, a[2].i) : 1;
     }},
    {"function Pos(Substr:String;S:String): Integer;Index $2005;",
     [](TRun&, Args& a, TZadResult& r) { r.i = ZadPos(a[0].s, a[1].s); }},
    {"function Shell(Path,CmdLine:String):Integer;Index $2006;",
     [](TRun& x, Args& a, TZadResult& r) {
       // Without a host, Shell does nothing and returns 0.
       r.i = x.owner.Host ? x.owner.Host->Shell(a[0].s, a[1].s) : 0;
     }},
    {"function StrToInt(S: String):Integer;Index $2007;",
     [](TRun&, Args& a, TZadResult& r) { r.i = ZadParseInteger(a[0].s).value_or(0); }},
    {"function IsDefine(S:String):Integer;Index $2008;",
     [](TRun& x, Args& a, TZadResult& r) {
       // The result is -1, the language's true, when any Define entry matches by ZadSameText, and
       // 0 otherwise.
       r.i = 0;
       for (const std::string& d : x.owner.Define)
         if (ZadSameText(d, a[0].s)) r.i = -1;
     }},
    {"function Trunc(X:Real):Integer;Index $2009;",
     [](TRun&, Args& a, TZadResult& r) { r.i = RealToInteger(a[0].r); }},
    {"function Round(X:Real):Integer;Index $200A;",
     [](TRun&, Args& a, TZadResult& r) {
       // Rounds halves to even, so Round(2.5) gives 2 and Round(3.5) gives 4; NaN, infinities and
       // results that do not fit in 64 bits fail with kMsgInvalidReal.
       if (!ZadRoundToInteger(a[0].r, r.i)) Fail(kMsgInvalidReal);
     }},
    {"function Frac(X:Real):Real;Index $3001;",
     [](TRun&, Args& a, TZadResult& r) { r.r = a[0].r - std::trunc(a[0].r); }},
    {"function Int(X:Real):Real;Index $3002;",
     [](TRun&, Args& a, TZadResult& r) { r.r = std::trunc(a[0].r); }},
    {"function StrToFloat(S:String):Real;Index $3003;",
     [](TRun&, Args& a, TZadResult& r) { r.r = ZadParseReal(a[0].s).value_or(0.0); }},
};

// The call of a row's handler; a procedure is an integer node whose value is dropped.
struct BuiltinCall : Expr, CallBase {
  // For a procedure, MakeBuiltinCall passes ztInteger as t, so the statement that drops the call
  // evaluates it through I.
  BuiltinCall(TZadType t, TZadHandler h) : Expr(t), handler(h) {}
  // I, R and S each fill this node's slots from the arguments and then run the handler; the caller
  // picks the method by the node's type, so the handler writes the result member of that same
  // type.
  int64_t I(Impl& x) override {
    EvalArgs(x);
    TZadResult result;
    handler(x, slots, result);
    return result.i;
  }
  double R(Impl& x) override {
    EvalArgs(x);
    TZadResult result;
    handler(x, slots, result);
    return result.r;
  }
  void S(Impl& x, std::string& out) override {
    EvalArgs(x);
    TZadResult result;
    // r.s is set only here, so the string handlers, which write through *r.s, are reached only
    // through S and write straight into the caller's string.
    result.s = &out;
    handler(x, slots, result);
  }
  TZadHandler handler;
};

// Compares the index, the kind of routine (procedure or function), the result type for functions,
// and the parameter types in order; routine and parameter names are not compared, so a declared
// function Len(T:String):Integer;Index $2003; matches the Length row.
bool SameSignature(const TZadRoutine& a, const TZadRoutine& b) {
  if (a.Index != b.Index || a.IsFunction != b.IsFunction) return false;
  if (a.IsFunction && a.ResultType != b.ResultType) return false;
  if (a.Parameters.size() != b.Parameters.size()) return false;
  for (std::size_t i = 0; i < a.Parameters.size(); ++i)
    if (a.Parameters[i].Type != b.Parameters[i].Type) return false;
  return true;
}

}  // namespace

// The span covers the static table, which lives for the whole program.
std::span<const TZadBuiltin> ZadBuiltins() {
  return kBuiltins;
}

const TZadBuiltin* FindZadBuiltin(const TZadRoutine& routine) {
  // The routines the rows declare, read once.
  static const std::vector<std::unique_ptr<TZadRoutine>> declared = [] {
    // The prototypes are parsed on the first call only; declared[i] belongs to kBuiltins[i] by
    // position, and C++ runs this initializer once even when several threads make the first call
    // together.
    std::vector<std::unique_ptr<TZadRoutine>> v;
    for (const TZadBuiltin& b : kBuiltins)
      v.push_back(ParsePrototype(b.Prototype, nullptr));
    return v;
  }();
  // Each row has its own index, so at most one row can match.
  for (std::size_t i = 0; i < declared.size(); ++i)
    if (SameSignature(*declared[i], routine)) return &kBuiltins[i];
  return nullptr;
}

ExprPtr MakeBuiltinCall(const TZadRoutine& routine, const TZadBuiltin& builtin,
                        std::vector<ExprPtr> args) {
  auto node = std::make_unique<BuiltinCall>(routine.IsFunction ? routine.ResultType : ztInteger,
                                            builtin.Handler);
  // There is one slot per argument, so EvalArgs can write slots[k] for every argument k.
  node->slots.resize(args.size());
  node->args = std::move(args);
  return node;
}

}  // namespace poro::zad
