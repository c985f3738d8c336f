// TDazuDavore: the run of a ZAD program (tokens, statement lists, loops' polling) and the
// component's public interface. The parser, the nodes and the built-ins have files of their own.
#include "macro/dazu_davore.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <stop_token>
#include <system_error>

#include "macro/zad_builtins.h"
#include "macro/zad_functions.h"
#include "macro/zad_nodes.h"
#include "macro/zad_parser.h"
#include "macro/zad_runtime.h"

namespace poro {

// Impl adds nothing to TRun; it is the run state, constructed with the TDazuDavore that owns it.
struct TDazuDavore::Impl : zad::TRun {
  explicit Impl(TDazuDavore& o) : TRun(o) {}
};

namespace zad {
namespace {

// A loop whose body holds no statement list never reaches the poll at the start of a list.
// While a program runs, this timer raises a flag that every loop iteration tests (one relaxed
// load), so pending events are handled and Stop takes effect within one interval plus the
// iteration under way. The first interval is longer so that short programs poll exactly at
// their statement lists.
class TPollTicker {
 public:
  explicit TPollTicker(std::atomic<bool>& due) {
    try {
      thread_ = std::jthread([&due, this](std::stop_token stop) {
        std::unique_lock lock(mutex_);
        auto wait = kFirstPoll;
        while (true) {
          // The predicate is never true, so each wait ends only by timeout or by a stop request,
          // which the stop_token overload wakes on at once.
          wake_.wait_for(lock, stop, wait, [] { return false; });
          if (stop.stop_requested()) return;
          due.store(true, std::memory_order_relaxed);
          wait = kNextPoll;
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: the program still polls at every statement list.
    }
  }
  // request_stop wakes the thread at once, so the end of a run never waits out the rest of an
  // interval.
  ~TPollTicker() {
    if (thread_.joinable()) {
      thread_.request_stop();
      thread_.join();
    }
  }
  TPollTicker(const TPollTicker&) = delete;
  TPollTicker& operator=(const TPollTicker&) = delete;

 private:
  static constexpr auto kFirstPoll = std::chrono::milliseconds(50);
  static constexpr auto kNextPoll = std::chrono::milliseconds(20);
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;
};

// Expects the identifier already in upper case, so the caller must upper-case 'begin' before it
// maps to kwBegin; any identifier not in the table gives kwNone.
Kw KeywordOf(std::string_view upper) {
  static const std::map<std::string_view, Kw> table = {
      {"VAR", kwVar},           {"BEGIN", kwBegin}, {"END", kwEnd},         {"IF", kwIf},
      {"THEN", kwThen},         {"ELSE", kwElse},   {"FOR", kwFor},         {"TO", kwTo},
      {"DOWNTO", kwDownto},     {"DO", kwDo},       {"WHILE", kwWhile},     {"REPEAT", kwRepeat},
      {"UNTIL", kwUntil},       {"CASE", kwCase},   {"OF", kwOf},           {"BREAK", kwBreak},
      {"CONTINUE", kwContinue}, {"EXIT", kwExit},   {"NOT", kwNot},         {"DIV", kwDiv},
      {"MOD", kwMod},           {"AND", kwAnd},     {"OR", kwOr},           {"XOR", kwXor},
      {"SHL", kwShl},           {"SHR", kwShr},     {"INTEGER", kwInteger}, {"REAL", kwReal},
      {"STRING", kwString},
  };
  auto it = table.find(upper);
  return it == table.end() ? kwNone : it->second;
}

}  // namespace

// Splits a list's token range at each ';' at nesting level zero; a ';' between a token that
// OpensLevel and one that ClosesLevel stays inside its statement. Tokens a ; b ; ; c give three
// statements.
void TRun::Split(LazyList& list) {
  int level = 0;
  uint32_t start = list.b;
  auto add = [&](uint32_t b, uint32_t e) {
    // Empty ranges, from ';;' or a trailing ';', add no statement.
    if (b < e) {
      LazyStmt s;
      s.b = b;
      s.e = e;
      list.stmts.push_back(std::move(s));
    }
  };
  for (uint32_t k = list.b; k < list.e; ++k) {
    const Token& t = toks[k];
    if (OpensLevel(t)) {
      ++level;
    } else if (ClosesLevel(t)) {
      --level;
    } else if (level == 0 && t.kind == ptSymbol && t.op == ';') {
      add(start, k);
      start = k + 1;
    }
  }
  // The tail after the last ';' is the final statement, so a list without a trailing ';' loses
  // nothing.
  add(start, list.e);
  list.split = true;
}

// Polls once per list, before its first statement; the split is made the first time the list runs
// and reused when a loop reaches it again.
void TRun::RunList(LazyList& list) {
  Poll();
  if (!list.split) Split(list);
  for (LazyStmt& s : list.stmts) {
    // Any nonzero flag, kStopped from Stop among them, ends the list before its next statement.
    if (flags) return;
    RunStmt(s);
  }
}

void TRun::RunStmt(LazyStmt& s) {
  DepthGuard guard(*this);
  // Only a null node is parsed, so each statement is parsed at most once per run, however often a
  // loop repeats it.
  if (!s.node) s.node = ParseStatement(*this, s.b, s.e);
  s.node->Exec(*this);
}

void TRun::Tokenize() {
  toks.clear();
  TPPAParser p(text);
  for (; p.Kind() != ptEOF; p.Next()) {
    // Comments are skipped here, so the token indices used by Split, the parser and the body range
    // count real tokens only.
    if (p.Kind() == ptComment) continue;
    Token t;
    t.kind = p.Kind();
    // A token keeps only an offset and a length into text, so text must stay unchanged while toks
    // is in use.
    t.offset = static_cast<uint32_t>(p.Offset());
    t.length = static_cast<uint32_t>(p.Text().size());
    if (t.kind == ptIdentifier) {
      t.kw = KeywordOf(p.UpperText());
    } else if (t.kind == ptSymbol) {
      t.op = static_cast<uint8_t>(p.Text()[0]);
    } else if (t.kind == ptOperator2) {
      std::string_view s = p.Text();
      t.op = s == ":="   ? opAssign
             : s == "<=" ? opLe
             : s == "<>" ? opNe
             : s == ">=" ? opGe
                         : opRange;
    }
    toks.push_back(t);
  }
}

void TRun::ExecuteProgram() {
  // text is rebuilt from Source on every run, so edits made to Source between runs take effect.
  text = RemoveZadComments(owner.Source);
  // Token offsets are 32-bit, so text of UINT32_MAX bytes or more is refused as a syntax error
  // before tokenizing.
  if (text.size() >= UINT32_MAX) Fail(Msg(kMsgSyntax, ""));
  Tokenize();
  const auto n = static_cast<uint32_t>(toks.size());
  uint32_t body_b = 0, body_e = n;
  // Only a program opening with VAR has a declaration part and an enclosing block; otherwise every
  // token belongs to the body.
  if (n > 0 && toks[0].kw == kwVar) {
    uint32_t p = 1;
    auto tok = [&](uint32_t i) -> const Token& {
      static const Token eof{};
      return i < n ? toks[i] : eof;
    };
    auto text_at = [&](uint32_t i) { return i < n ? TextOf(toks[i]) : std::string_view(); };
    while (p < n && toks[p].kw != kwBegin) {
      std::vector<std::string> names;
      while (true) {
        if (tok(p).kind != ptIdentifier) Fail(Msg(kMsgSyntax, text_at(p)));
        names.emplace_back(text_at(p));
        ++p;
        if (tok(p).kind == ptSymbol && tok(p).op == ',') {
          ++p;
          continue;
        }
        break;
      }
      if (!(tok(p).kind == ptSymbol && tok(p).op == ':')) Fail(Msg(kMsgSyntax, text_at(p)));
      ++p;
      TZadType type = ztInteger;
      switch (tok(p).kw) {
        case kwInteger:
          type = ztInteger;
          break;
        case kwReal:
          type = ztReal;
          break;
        case kwString:
          type = ztString;
          break;
        default:
          Fail(Msg(kMsgSyntax, text_at(p)));
      }
      ++p;
      if (!(tok(p).kind == ptSymbol && tok(p).op == ';')) Fail(Msg(kMsgSyntax, text_at(p)));
      ++p;
      // Every name of a group gets the group's type: 'a, b: Real;' adds two Real cells.
      for (auto& name : names) {
        auto cell = std::make_unique<TZadCell>();
        cell->Name = std::move(name);
        cell->Type = type;
        AddCell(std::move(cell));
      }
    }
    uint32_t last_end = n;
    // The body ends at the last END token of the program; any tokens after it are never run.
    for (uint32_t k = n; k-- > 0;) {
      if (toks[k].kw == kwEnd) {
        last_end = k;
        break;
      }
    }
    if (last_end == n) Fail(std::string(kMsgNoEnd) + "Block]");
    // Skips the BEGIN itself: with BEGIN at 7 and the last END at 20, the body is tokens 8 to 19;
    // without a BEGIN the body is empty.
    body_b = p < n ? p + 1 : n;
    body_e = last_end;
    if (body_e < body_b) body_e = body_b;
  }
  body = std::make_unique<LazyList>();
  body->b = body_b;
  body->e = body_e;
  RunList(*body);
}

}  // namespace zad

// ---------------------------------------------------------------------------------------------
// TDazuDavore

TDazuDavore::TDazuDavore() : impl_(std::make_unique<Impl>(*this)) {
  // True is -1 and False 0, the language's booleans; like Nil they are built in, so Execute keeps
  // them between runs.
  DefineInteger("True", true, -1);
  DefineInteger("False", true, 0);
  DefineString("Nil", "", 0, false, true);
  for (const zad::TZadBuiltin& b : zad::ZadBuiltins())
    DeclareRoutine(b.Prototype, true);
}

TDazuDavore::~TDazuDavore() = default;

bool TDazuDavore::Running() const {
  return impl_->running;
}

void TDazuDavore::Execute() {
  Impl& x = *impl_;
  // Refused before the guard exists, so the guard cannot reset the state of the run already in
  // progress.
  if (x.running) zad::Fail(zad::kMsgAlreadyRunning);
  struct Guard {
    Impl& x;
    ~Guard() {
      x.running = false;
      x.paused = false;
      x.body.reset();  // the parsed statements live for one run
    }
  } guard{x};
  x.running = true;
  x.depth = 0;
  x.flags = 0;
  x.paused = false;
  // Erases every variable of the previous run; built-in cells, defined through DefineInteger and
  // the like, survive.
  for (auto it = x.variables.begin(); it != x.variables.end();)
    it = it->second->BuiltIn ? std::next(it) : x.variables.erase(it);
  for (auto* table : {&x.procedures, &x.functions})
    for (auto it = table->begin(); it != table->end();)
      it = it->second->BuiltIn ? std::next(it) : table->erase(it);
  // Host routines are declared again from DeclarePrototype on every run, blank lines skipped,
  // after the previous run's non-built-in ones were erased.
  for (const std::string& line : DeclarePrototype)
    if (!ZadTrim(line).empty()) DeclareRoutine(std::string(ZadTrim(line)), false);
  // Cleared before the ticker starts, so a flag left by an earlier run causes no immediate poll.
  x.poll_due.store(false, std::memory_order_relaxed);
  // The ticker lives for this run only; its destructor stops the thread on every way out of
  // Execute, error or not.
  zad::TPollTicker ticker(x.poll_due);
  try {
    x.ExecuteProgram();
  } catch (const std::bad_alloc&) {
    // A macro must never take the editor down: running out of memory ends the run only.
    zad::Fail(zad::kMsgOutOfMemory);
  } catch (const std::length_error&) {
    zad::Fail(zad::kMsgOutOfMemory);
  }
}

void TDazuDavore::Stop() {
  Impl& x = *impl_;
  if (!x.running) return;
  x.paused = false;
  // kStopped stays set while the error unwinds, so any statement list reached meanwhile returns at
  // its flag check.
  x.flags |= zad::kStopped;
  zad::Fail(zad::kMsgStopped);
}

void TDazuDavore::DefineInteger(const std::string& Name, bool ReadOnly, int64_t Value) {
  auto c = std::make_unique<TZadCell>();
  c->Name = Name;
  c->BuiltIn = true;
  c->ReadOnly = ReadOnly;
  c->IntValue = Value;
  impl_->AddCell(std::move(c));
}

void TDazuDavore::DefineIntegerObject(const std::string& Name, bool ReadOnly, int32_t Index,
                                      int64_t Value) {
  auto c = std::make_unique<TZadCell>();
  c->Name = Name;
  c->BuiltIn = true;
  c->ReadOnly = ReadOnly;
  c->IsObject = true;
  c->Index = Index;
  c->IntValue = Value;
  impl_->AddCell(std::move(c));
}

void TDazuDavore::DefineString(const std::string& Name, const std::string& Value, int32_t Index,
                               bool IsObject, bool ReadOnly) {
  auto c = std::make_unique<TZadCell>();
  c->Name = Name;
  c->BuiltIn = true;
  c->ReadOnly = ReadOnly;
  c->IsObject = IsObject;
  c->Type = ztString;
  c->Index = Index;
  c->StrValue = Value;
  impl_->AddCell(std::move(c));
}

void TDazuDavore::DeclareRoutine(const std::string& PrototypeLine, bool BuiltIn) {
  auto r = zad::ParsePrototype(PrototypeLine, impl_.get());
  r->BuiltIn = BuiltIn;
  auto& table = r->IsFunction ? impl_->functions : impl_->procedures;
  std::string key = r->Name;
  table.emplace(std::move(key), std::move(r));
}

const TZadCell* TDazuDavore::FindVariable(std::string_view name) const {
  return impl_->FindVar(ZadUpper(name));
}
const TZadRoutine* TDazuDavore::FindProcedure(std::string_view name) const {
  return impl_->FindProc(ZadUpper(name));
}
const TZadRoutine* TDazuDavore::FindFunction(std::string_view name) const {
  return impl_->FindFunc(ZadUpper(name));
}

}  // namespace poro
