#include "macro/dazu_davore.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>

#include "macro/ppa_parser.h"
#include "macro/zad_functions.h"
#include "platform/cp932_codec.h"
#include "platform/process.h"

namespace poro {
namespace {

// ---------------------------------------------------------------------------------------------
// Messages

constexpr const char* kMsgSyntax = "文法エラーです[";
constexpr const char* kMsgVarType = "変数の型が違います[";
constexpr const char* kMsgFuncType = "関数の戻り値の型が違います[";
constexpr const char* kMsgUndefined = "変数または関数は定義されていません[";
constexpr const char* kMsgUnknownBuiltinFunc = "未宣言の組み込み関数です[";
constexpr const char* kMsgUnknownBuiltinProc = "未宣言の組み込み手続きです[";
constexpr const char* kMsgNoRightParen = "右括弧がありません";
constexpr const char* kMsgReadOnly = "読取専用オブジェクトには代入できません[";
constexpr const char* kMsgBadExpr = "式が不正です[";
constexpr const char* kMsgNoEnd = "endがありません[";
constexpr const char* kMsgNoOf = "ofがありません[";
constexpr const char* kMsgDupVar = "変数/定数名の重複定義[";
constexpr const char* kMsgDupParam = "仮引数名の重複定義[";
constexpr const char* kMsgBadPrototype = "定義エラーです";
constexpr const char* kMsgDupRoutine = "手続き/関数の重複宣言[";
constexpr const char* kMsgStopped = "実行を中断しました";
constexpr const char* kMsgIntDivZero = "ゼロによる除算";
constexpr const char* kMsgRealDivZero = "0 による浮動小数点数除算";
constexpr const char* kMsgInvalidReal = "浮動小数点数の無効な演算";
constexpr const char* kMsgAlreadyRunning = "ZADプログラムは既に実行中です";
constexpr const char* kMsgTooDeep = "入れ子が深すぎます";
constexpr const char* kMsgStringTooLong = "文字列が長すぎます";
constexpr const char* kMsgOutOfMemory = "メモリが不足しています";

// Limits that keep a pathological program from exhausting the stack: nesting of statements
// and of expression parts, and operators in one statement (a chain of them is evaluated
// recursively).
constexpr int kMaxNesting = 1000;
constexpr int kMaxOperators = 4096;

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

// Token text (CP932) for a message (UTF-8).
std::string Utf8(std::string_view cp932) {
  for (char c : cp932)
    if (static_cast<unsigned char>(c) >= 0x80) return Cp932::DecodeToUtf8(cp932);
  return std::string(cp932);
}

std::string Msg(const char* head, std::string_view token) {
  std::string m(head);
  m.append(Utf8(token));
  m.push_back(']');
  return m;
}

[[noreturn]] void Fail(const std::string& message) {
  throw EZadError(message);
}

// ---------------------------------------------------------------------------------------------
// Tokens

enum Kw : uint8_t {
  kwNone,
  kwVar,
  kwBegin,
  kwEnd,
  kwIf,
  kwThen,
  kwElse,
  kwFor,
  kwTo,
  kwDownto,
  kwDo,
  kwWhile,
  kwRepeat,
  kwUntil,
  kwCase,
  kwOf,
  kwBreak,
  kwContinue,
  kwExit,
  kwNot,
  kwDiv,
  kwMod,
  kwAnd,
  kwOr,
  kwXor,
  kwShl,
  kwShr,
  kwInteger,
  kwReal,
  kwString,
};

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

// Operator codes of symbol and two-byte operator tokens.
enum Op : uint8_t {
  opNone = 0,
  opAssign = 'A',  // :=
  opLe = 'L',      // <=
  opNe = 'N',      // <>
  opGe = 'G',      // >=
  opRange = 'R',   // ..
};

struct Token {
  TPPATokenKind kind = ptEOF;
  Kw kw = kwNone;
  uint8_t op = opNone;  // the byte of a symbol, or an Op for ptOperator2
  uint32_t offset = 0;
  uint32_t length = 0;
};

bool OpensLevel(const Token& t) {
  return t.kw == kwBegin || t.kw == kwRepeat || t.kw == kwCase;
}
bool ClosesLevel(const Token& t) {
  return t.kw == kwEnd || t.kw == kwUntil;
}

constexpr uint8_t kStopped = 1, kBreak = 2, kContinue = 4, kExit = 8;

struct Expr;
struct Stmt;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Nodes

struct LazyStmt {
  uint32_t b = 0, e = 0;
  StmtPtr node;
};

struct LazyList {
  uint32_t b = 0, e = 0;
  bool split = false;
  std::vector<LazyStmt> stmts;
};

struct TDazuDavore::Impl {
  explicit Impl(TDazuDavore& o) : owner(o) {}

  TDazuDavore& owner;
  std::map<std::string, std::unique_ptr<TZadCell>> variables;  // keyed by upper-case name
  std::map<std::string, std::unique_ptr<TZadRoutine>> procedures;
  std::map<std::string, std::unique_ptr<TZadRoutine>> functions;

  // The run.
  int depth = 0;      // statements and expression parts being parsed or run, one inside the other
  int operators = 0;  // binary operators read in the statement being parsed
  bool running = false;
  bool paused = false;
  uint8_t flags = 0;
  std::atomic<bool> poll_due{false};  // raised by the TPollTicker of the run
  std::string text;
  std::vector<Token> toks;
  std::unique_ptr<LazyList> body;

  TZadCell* FindVar(std::string_view upper) {
    auto it = variables.find(std::string(upper));
    return it == variables.end() ? nullptr : it->second.get();
  }
  TZadRoutine* FindProc(std::string_view upper) {
    auto it = procedures.find(std::string(upper));
    return it == procedures.end() ? nullptr : it->second.get();
  }
  TZadRoutine* FindFunc(std::string_view upper) {
    auto it = functions.find(std::string(upper));
    return it == functions.end() ? nullptr : it->second.get();
  }

  std::string_view TextOf(const Token& t) const {
    return std::string_view(text).substr(t.offset, t.length);
  }

  void AddCell(std::unique_ptr<TZadCell> cell) {
    std::string key = ZadUpper(cell->Name);
    if (variables.count(key)) Fail(Msg(kMsgDupVar, cell->Name));
    variables.emplace(std::move(key), std::move(cell));
  }

  void Poll() {
    if (owner.Host) owner.Host->ProcessMessages();
  }
  // Fails before a string of `size` bytes is built.
  void CheckStringLength(std::size_t size) const {
    if (size > owner.MaxStringLength) Fail(kMsgStringTooLong);
  }
  // Every loop iteration: polls when the ticker asks for it.
  void Tick() {
    if (poll_due.load(std::memory_order_relaxed)) {
      poll_due.store(false, std::memory_order_relaxed);
      Poll();
    }
  }

  [[noreturn]] void HostError(int code) {
    std::string message;
    if (owner.ErrorProc) owner.ErrorProc(code, message);
    Fail(message);
  }

  // Waits in slices so that events are handled and Stop is honoured.
  void Wait(int64_t milliseconds) {
    using Clock = std::chrono::steady_clock;
    // About 31 years: longer waits would overflow the clock; they end only by Stop anyway.
    constexpr int64_t kLongest = 1'000'000'000'000;
    auto deadline = Clock::now() + std::chrono::milliseconds(std::min(milliseconds, kLongest));
    while (true) {
      Poll();
      if (flags & kStopped) return;
      auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return;
      std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(10)));
    }
  }

  // Object access through the host.
  int64_t ReadInt(TZadCell* c) {
    if (!c->IsObject) return c->IntValue;
    int64_t v = c->IntValue;
    int err = 0;
    if (owner.IntObjParam) owner.IntObjParam(c->Name, c->Index, 0, err, v);
    if (err != 0) HostError(err);
    return v;
  }
  void WriteInt(TZadCell* c, int64_t v) {
    c->IntValue = v;
    if (!c->IsObject) return;
    int err = 0;
    if (owner.IntObjParam) owner.IntObjParam(c->Name, c->Index, 1, err, v);
    if (err != 0) HostError(err);
  }

  void RunList(LazyList& list);
  void RunStmt(LazyStmt& s);
  void Split(LazyList& list);
  StmtPtr ParseStatement(uint32_t b, uint32_t e);
  void Tokenize();
  void ExecuteProgram();
  int64_t ExecProgram(const std::string& path, const std::string& cmdline, int64_t wait);
};

namespace {

using Impl = TDazuDavore::Impl;

struct DepthGuard {
  explicit DepthGuard(Impl& x) : x(x) {
    if (++x.depth > kMaxNesting) {
      --x.depth;
      Fail(kMsgTooDeep);
    }
  }
  ~DepthGuard() { --x.depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
  Impl& x;
};

struct Expr {
  explicit Expr(TZadType t) : type(t) {}
  virtual ~Expr() = default;
  virtual int64_t I(Impl&) { throw std::logic_error("integer of a non-integer node"); }
  virtual double R(Impl&) { throw std::logic_error("real of a non-real node"); }
  virtual void S(Impl&, std::string&) { throw std::logic_error("string of a non-string node"); }
  // Evaluates for the side effects only.
  void Drop(Impl& x, std::string& scratch) {
    switch (type) {
      case ztInteger:
        I(x);
        break;
      case ztReal:
        R(x);
        break;
      case ztString:
        S(x, scratch);
        break;
    }
  }
  TZadType type;
};

struct Stmt {
  virtual ~Stmt() = default;
  virtual void Exec(Impl&) = 0;
};

// A parse error kept in place: it is raised when evaluation reaches it, after everything to
// its left has been evaluated.
struct ErrorExpr : Expr {
  ErrorExpr(TZadType t, std::string m) : Expr(t), message(std::move(m)) {}
  int64_t I(Impl&) override { Fail(message); }
  double R(Impl&) override { Fail(message); }
  void S(Impl&, std::string&) override { Fail(message); }
  std::string message;
};

// Evaluates the parts that parsed, then raises the error found after them.
struct PartsThenFail : Expr {
  PartsThenFail(TZadType t, std::vector<ExprPtr> p, std::string m)
      : Expr(t), parts(std::move(p)), message(std::move(m)) {}
  [[noreturn]] void Run(Impl& x) {
    std::string scratch;
    for (auto& p : parts)
      p->Drop(x, scratch);
    Fail(message);
  }
  int64_t I(Impl& x) override { Run(x); }
  double R(Impl& x) override { Run(x); }
  void S(Impl& x, std::string&) override { Run(x); }
  std::vector<ExprPtr> parts;
  std::string message;
};

// --- constants and variables

struct IntConst : Expr {
  explicit IntConst(int64_t v) : Expr(ztInteger), value(v) {}
  int64_t I(Impl&) override { return value; }
  int64_t value;
};
struct RealConst : Expr {
  explicit RealConst(double v) : Expr(ztReal), value(v) {}
  double R(Impl&) override { return value; }
  double value;
};
struct StrConst : Expr {
  explicit StrConst(std::string v) : Expr(ztString), value(std::move(v)) {}
  void S(Impl&, std::string& out) override { out.assign(value); }
  std::string value;
};

struct IntVar : Expr {
  explicit IntVar(TZadCell* c) : Expr(ztInteger), cell(c) {}
  int64_t I(Impl&) override { return cell->IntValue; }
  TZadCell* cell;
};
struct RealVar : Expr {
  explicit RealVar(TZadCell* c) : Expr(ztReal), cell(c) {}
  double R(Impl&) override { return cell->RealValue; }
  TZadCell* cell;
};
struct StrVar : Expr {
  explicit StrVar(TZadCell* c) : Expr(ztString), cell(c) {}
  void S(Impl&, std::string& out) override { out.assign(cell->StrValue); }
  TZadCell* cell;
};

// Every read of an object asks the host; the cell keeps its value.
struct IntObj : Expr {
  explicit IntObj(TZadCell* c) : Expr(ztInteger), cell(c) {}
  int64_t I(Impl& x) override { return x.ReadInt(cell); }
  TZadCell* cell;
};
struct RealObj : Expr {
  explicit RealObj(TZadCell* c) : Expr(ztReal), cell(c) {}
  double R(Impl& x) override {
    double v = cell->RealValue;
    int err = 0;
    if (x.owner.RealObjParam) x.owner.RealObjParam(cell->Name, cell->Index, 0, err, v);
    if (err != 0) x.HostError(err);
    return v;
  }
  TZadCell* cell;
};
struct StrObj : Expr {
  explicit StrObj(TZadCell* c) : Expr(ztString), cell(c) {}
  void S(Impl& x, std::string& out) override {
    std::string v = cell->StrValue;
    int err = 0;
    if (x.owner.StrObjParam) x.owner.StrObjParam(cell->Name, cell->Index, 0, err, v);
    if (err != 0) x.HostError(err);
    out.swap(v);
  }
  TZadCell* cell;
};

// --- conversions

struct IntFromReal : Expr {
  explicit IntFromReal(ExprPtr e) : Expr(ztInteger), inner(std::move(e)) {}
  int64_t I(Impl& x) override {
    int64_t v;
    if (!ZadRealToInteger(inner->R(x), v)) Fail(kMsgInvalidReal);
    return v;
  }
  ExprPtr inner;
};
struct IntFromStr : Expr {
  explicit IntFromStr(ExprPtr e) : Expr(ztInteger), inner(std::move(e)) {}
  int64_t I(Impl& x) override {
    inner->S(x, scratch);
    return ZadParseInteger(scratch).value_or(-1);
  }
  ExprPtr inner;
  std::string scratch;
};
struct RealFromInt : Expr {
  explicit RealFromInt(ExprPtr e) : Expr(ztReal), inner(std::move(e)) {}
  double R(Impl& x) override { return static_cast<double>(inner->I(x)); }
  ExprPtr inner;
};
struct RealFromIntVar : Expr {
  explicit RealFromIntVar(TZadCell* c) : Expr(ztReal), cell(c) {}
  double R(Impl&) override { return static_cast<double>(cell->IntValue); }
  TZadCell* cell;
};
struct RealFromStr : Expr {
  explicit RealFromStr(ExprPtr e) : Expr(ztReal), inner(std::move(e)) {}
  double R(Impl& x) override {
    inner->S(x, scratch);
    return ZadParseReal(scratch).value_or(0.0);
  }
  ExprPtr inner;
  std::string scratch;
};

// --- integer operators (64-bit, wrapping)

enum BinOp : uint8_t {
  bAdd,
  bSub,
  bMul,
  bDiv,
  bMod,
  bAnd,
  bOr,
  bXor,
  bShl,
  bShr,
  bEq,
  bNe,
  bLt,
  bLe,
  bGt,
  bGe,
  bRDiv,
};

template <BinOp O>
inline int64_t IntApply(int64_t a, int64_t b) {
  const auto ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
  if constexpr (O == bAdd) return static_cast<int64_t>(ua + ub);
  if constexpr (O == bSub) return static_cast<int64_t>(ua - ub);
  if constexpr (O == bMul) return static_cast<int64_t>(ua * ub);
  if constexpr (O == bDiv) {
    if (b == 0) Fail(kMsgIntDivZero);
    if (b == -1) return static_cast<int64_t>(0 - ua);
    return a / b;
  }
  if constexpr (O == bMod) {
    if (b == 0) Fail(kMsgIntDivZero);
    if (b == -1) return 0;
    return a % b;
  }
  if constexpr (O == bAnd) return a & b;
  if constexpr (O == bOr) return a | b;
  if constexpr (O == bXor) return a ^ b;
  if constexpr (O == bShl) return ub >= 64 ? 0 : static_cast<int64_t>(ua << ub);
  if constexpr (O == bShr) return ub >= 64 ? 0 : static_cast<int64_t>(ua >> ub);
  if constexpr (O == bEq) return a == b ? -1 : 0;
  if constexpr (O == bNe) return a != b ? -1 : 0;
  if constexpr (O == bLt) return a < b ? -1 : 0;
  if constexpr (O == bLe) return a <= b ? -1 : 0;
  if constexpr (O == bGt) return a > b ? -1 : 0;
  if constexpr (O == bGe) return a >= b ? -1 : 0;
  return 0;
}

template <BinOp O>
struct IntBin : Expr {
  IntBin(ExprPtr l, ExprPtr r) : Expr(ztInteger), a(std::move(l)), b(std::move(r)) {}
  int64_t I(Impl& x) override {
    int64_t l = a->I(x);
    return IntApply<O>(l, b->I(x));
  }
  ExprPtr a, b;
};

// The frequent "expression op constant" without a second virtual call.
template <BinOp O>
struct IntBinConst : Expr {
  IntBinConst(ExprPtr l, int64_t r) : Expr(ztInteger), a(std::move(l)), b(r) {}
  int64_t I(Impl& x) override { return IntApply<O>(a->I(x), b); }
  ExprPtr a;
  int64_t b;
};

// "variable op constant" and "variable op variable" read their cells directly.
template <BinOp O>
struct IntVarConst : Expr {
  IntVarConst(TZadCell* c, int64_t r) : Expr(ztInteger), cell(c), b(r) {}
  int64_t I(Impl&) override { return IntApply<O>(cell->IntValue, b); }
  TZadCell* cell;
  int64_t b;
};
template <BinOp O>
struct IntVarVar : Expr {
  IntVarVar(TZadCell* l, TZadCell* r) : Expr(ztInteger), a(l), b(r) {}
  int64_t I(Impl&) override { return IntApply<O>(a->IntValue, b->IntValue); }
  TZadCell* a;
  TZadCell* b;
};

template <BinOp O>
ExprPtr MakeIntBinT(ExprPtr l, ExprPtr r) {
  auto* lv = dynamic_cast<IntVar*>(l.get());
  if (auto* c = dynamic_cast<IntConst*>(r.get())) {
    if constexpr (O == bDiv || O == bMod) {
      if (c->value == 0) return std::make_unique<IntBin<O>>(std::move(l), std::move(r));
    }
    if (lv) return std::make_unique<IntVarConst<O>>(lv->cell, c->value);
    return std::make_unique<IntBinConst<O>>(std::move(l), c->value);
  }
  if (auto* rv = dynamic_cast<IntVar*>(r.get()); rv && lv)
    return std::make_unique<IntVarVar<O>>(lv->cell, rv->cell);
  return std::make_unique<IntBin<O>>(std::move(l), std::move(r));
}

ExprPtr MakeIntBin(BinOp op, ExprPtr l, ExprPtr r) {
  switch (op) {
    case bAdd:
      return MakeIntBinT<bAdd>(std::move(l), std::move(r));
    case bSub:
      return MakeIntBinT<bSub>(std::move(l), std::move(r));
    case bMul:
      return MakeIntBinT<bMul>(std::move(l), std::move(r));
    case bDiv:
      return MakeIntBinT<bDiv>(std::move(l), std::move(r));
    case bMod:
      return MakeIntBinT<bMod>(std::move(l), std::move(r));
    case bAnd:
      return MakeIntBinT<bAnd>(std::move(l), std::move(r));
    case bOr:
      return MakeIntBinT<bOr>(std::move(l), std::move(r));
    case bXor:
      return MakeIntBinT<bXor>(std::move(l), std::move(r));
    case bShl:
      return MakeIntBinT<bShl>(std::move(l), std::move(r));
    case bShr:
      return MakeIntBinT<bShr>(std::move(l), std::move(r));
    case bEq:
      return MakeIntBinT<bEq>(std::move(l), std::move(r));
    case bNe:
      return MakeIntBinT<bNe>(std::move(l), std::move(r));
    case bLt:
      return MakeIntBinT<bLt>(std::move(l), std::move(r));
    case bLe:
      return MakeIntBinT<bLe>(std::move(l), std::move(r));
    case bGt:
      return MakeIntBinT<bGt>(std::move(l), std::move(r));
    case bGe:
      return MakeIntBinT<bGe>(std::move(l), std::move(r));
    default:
      break;
  }
  throw std::logic_error("integer operator");
}

struct IntNeg : Expr {
  explicit IntNeg(ExprPtr e) : Expr(ztInteger), inner(std::move(e)) {}
  int64_t I(Impl& x) override {
    return static_cast<int64_t>(0 - static_cast<uint64_t>(inner->I(x)));
  }
  ExprPtr inner;
};
struct IntNot : Expr {
  explicit IntNot(ExprPtr e) : Expr(ztInteger), inner(std::move(e)) {}
  int64_t I(Impl& x) override { return ~inner->I(x); }
  ExprPtr inner;
};

// --- real operators

template <BinOp O>
struct RealBin : Expr {
  RealBin(ExprPtr l, ExprPtr r) : Expr(ztReal), a(std::move(l)), b(std::move(r)) {}
  double R(Impl& x) override {
    double l = a->R(x);
    double r = b->R(x);
    if constexpr (O == bAdd) return l + r;
    if constexpr (O == bSub) return l - r;
    if constexpr (O == bMul) return l * r;
    if constexpr (O == bRDiv) {
      if (r == 0) Fail(kMsgRealDivZero);
      return l / r;
    }
    if constexpr (O == bEq) return l == r ? -1.0 : 0.0;
    if constexpr (O == bNe) return l != r ? -1.0 : 0.0;
    if constexpr (O == bLt) return l < r ? -1.0 : 0.0;
    if constexpr (O == bLe) return l <= r ? -1.0 : 0.0;
    if constexpr (O == bGt) return l > r ? -1.0 : 0.0;
    if constexpr (O == bGe) return l >= r ? -1.0 : 0.0;
    return 0;
  }
  ExprPtr a, b;
};

// "expression op constant"; a division by a constant that is not 0 cannot fail.
template <BinOp O>
struct RealBinConst : Expr {
  RealBinConst(ExprPtr l, double r) : Expr(ztReal), a(std::move(l)), b(r) {}
  double R(Impl& x) override {
    double l = a->R(x);
    if constexpr (O == bAdd) return l + b;
    if constexpr (O == bSub) return l - b;
    if constexpr (O == bMul) return l * b;
    if constexpr (O == bRDiv) return l / b;
    return 0;
  }
  ExprPtr a;
  double b;
};

ExprPtr MakeRealBin(BinOp op, ExprPtr l, ExprPtr r) {
  if (auto* c = dynamic_cast<RealConst*>(r.get())) {
    double v = c->value;
    switch (op) {
      case bAdd:
        return std::make_unique<RealBinConst<bAdd>>(std::move(l), v);
      case bSub:
        return std::make_unique<RealBinConst<bSub>>(std::move(l), v);
      case bMul:
        return std::make_unique<RealBinConst<bMul>>(std::move(l), v);
      case bRDiv:
        if (v != 0) return std::make_unique<RealBinConst<bRDiv>>(std::move(l), v);
        break;
      default:
        break;
    }
  }
  switch (op) {
    case bAdd:
      return std::make_unique<RealBin<bAdd>>(std::move(l), std::move(r));
    case bSub:
      return std::make_unique<RealBin<bSub>>(std::move(l), std::move(r));
    case bMul:
      return std::make_unique<RealBin<bMul>>(std::move(l), std::move(r));
    case bRDiv:
      return std::make_unique<RealBin<bRDiv>>(std::move(l), std::move(r));
    case bEq:
      return std::make_unique<RealBin<bEq>>(std::move(l), std::move(r));
    case bNe:
      return std::make_unique<RealBin<bNe>>(std::move(l), std::move(r));
    case bLt:
      return std::make_unique<RealBin<bLt>>(std::move(l), std::move(r));
    case bLe:
      return std::make_unique<RealBin<bLe>>(std::move(l), std::move(r));
    case bGt:
      return std::make_unique<RealBin<bGt>>(std::move(l), std::move(r));
    case bGe:
      return std::make_unique<RealBin<bGe>>(std::move(l), std::move(r));
    default:
      break;
  }
  throw std::logic_error("real operator");
}

struct RealNeg : Expr {
  explicit RealNeg(ExprPtr e) : Expr(ztReal), inner(std::move(e)) {}
  double R(Impl& x) override { return -inner->R(x); }
  ExprPtr inner;
};

// --- string operators

struct StrConcat : Expr {
  StrConcat() : Expr(ztString) {}
  void S(Impl& x, std::string& out) override {
    parts[0]->S(x, out);
    for (std::size_t i = 1; i < parts.size(); ++i) {
      if (auto* c = consts[i]) {
        x.CheckStringLength(out.size() + c->value.size());
        out.append(c->value);
      } else {
        parts[i]->S(x, scratch);
        x.CheckStringLength(out.size() + scratch.size());
        out.append(scratch);
      }
    }
  }
  std::vector<ExprPtr> parts;
  std::vector<StrConst*> consts;  // parts that are literals, else null
  std::string scratch;
};

struct StrRel : Expr {
  StrRel(BinOp o, ExprPtr l, ExprPtr r) : Expr(ztString), op(o), a(std::move(l)), b(std::move(r)) {}
  void S(Impl& x, std::string& out) override {
    a->S(x, left);
    b->S(x, right);
    int c = left.compare(right);  // byte by byte, unsigned
    bool v = false;
    switch (op) {
      case bEq:
        v = c == 0;
        break;
      case bNe:
        v = c != 0;
        break;
      case bLt:
        v = c < 0;
        break;
      case bLe:
        v = c <= 0;
        break;
      case bGt:
        v = c > 0;
        break;
      default:
        v = c >= 0;
        break;
    }
    out.assign(v ? "-1" : "0");
  }
  BinOp op;
  ExprPtr a, b;
  std::string left, right;
};

// --- calls

// One slot per argument: the frame of this call site. A call site is never re-entered while
// its arguments are evaluated, so nested calls cannot overwrite each other's arguments.
struct Slot {
  int64_t i = 0;
  double r = 0;
  std::string s;
};

struct CallBase {
  std::vector<ExprPtr> args;
  std::vector<Slot> slots;
  void EvalArgs(Impl& x) {
    for (std::size_t k = 0; k < args.size(); ++k) {
      Expr& a = *args[k];
      switch (a.type) {
        case ztInteger:
          slots[k].i = a.I(x);
          break;
        case ztReal:
          slots[k].r = a.R(x);
          break;
        case ztString:
          a.S(x, slots[k].s);
          break;
      }
    }
  }
};

enum BuiltinIndex : int32_t {
  biProcessMessages = 0x0001,
  biSleep = 0x0002,
  biPause = 0x0003,
  biCopy = 0x1001,
  biDelete = 0x1002,
  biInputBox = 0x1003,
  biInsert = 0x1004,
  biIntToStr = 0x1005,
  biLowerCase = 0x1006,
  biTrim = 0x1007,
  biTrimLeft = 0x1008,
  biTrimRight = 0x1009,
  biUpperCase = 0x100A,
  biFloatToStr = 0x100B,
  biCompareStr = 0x2001,
  biExec = 0x2002,
  biLength = 0x2003,
  biMessageBox = 0x2004,
  biPos = 0x2005,
  biShell = 0x2006,
  biStrToInt = 0x2007,
  biIsDefine = 0x2008,
  biTrunc = 0x2009,
  biRound = 0x200A,
  biFrac = 0x3001,
  biInt = 0x3002,
  biStrToFloat = 0x3003,
};

// The parameter types ("I", "R", "S") and result type ('P' for a procedure) each built-in
// index expects; a routine declared otherwise is not recognised.
bool BuiltinSignature(int32_t index, std::string_view& params, char& result) {
  struct Sig {
    int32_t index;
    const char* params;
    char result;
  };
  static constexpr Sig kSigs[] = {
      {biProcessMessages, "", 'P'}, {biSleep, "I", 'P'},      {biPause, "", 'P'},
      {biCopy, "SII", 'S'},         {biDelete, "SII", 'S'},   {biInputBox, "SSS", 'S'},
      {biInsert, "SSI", 'S'},       {biIntToStr, "I", 'S'},   {biLowerCase, "S", 'S'},
      {biTrim, "S", 'S'},           {biTrimLeft, "S", 'S'},   {biTrimRight, "S", 'S'},
      {biUpperCase, "S", 'S'},      {biFloatToStr, "R", 'S'}, {biCompareStr, "SS", 'I'},
      {biExec, "SSI", 'I'},         {biLength, "S", 'I'},     {biMessageBox, "SSI", 'I'},
      {biPos, "SS", 'I'},           {biShell, "SS", 'I'},     {biStrToInt, "S", 'I'},
      {biIsDefine, "S", 'I'},       {biTrunc, "R", 'I'},      {biRound, "R", 'I'},
      {biFrac, "R", 'R'},           {biInt, "R", 'R'},        {biStrToFloat, "S", 'R'},
  };
  for (const Sig& s : kSigs) {
    if (s.index == index) {
      params = s.params;
      result = s.result;
      return true;
    }
  }
  return false;
}

bool IsKnownBuiltin(const TZadRoutine& r) {
  std::string_view params;
  char result;
  if (!BuiltinSignature(r.Index, params, result)) return false;
  constexpr char kTypeChar[] = {'I', 'R', 'S'};
  if (params.size() != r.Parameters.size()) return false;
  for (std::size_t i = 0; i < params.size(); ++i)
    if (kTypeChar[r.Parameters[i].Type] != params[i]) return false;
  return r.IsFunction ? kTypeChar[r.ResultType] == result : result == 'P';
}

struct BuiltinStrCall : Expr, CallBase {
  explicit BuiltinStrCall(int32_t i) : Expr(ztString), index(i) {}
  void S(Impl& x, std::string& out) override {
    EvalArgs(x);
    switch (index) {
      case biCopy:
        ZadCopy(slots[0].s, slots[1].i, slots[2].i, out);
        break;
      case biDelete:
        ZadDelete(slots[0].s, slots[1].i, slots[2].i, out);
        break;
      case biInputBox:
        out =
            x.owner.Host ? x.owner.Host->InputBox(slots[0].s, slots[1].s, slots[2].s) : slots[2].s;
        break;
      case biInsert:
        x.CheckStringLength(slots[0].s.size() + slots[1].s.size());
        ZadInsert(slots[0].s, slots[1].s, slots[2].i, out);
        break;
      case biIntToStr: {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, slots[0].i);
        out.assign(buf, r.ptr);
        break;
      }
      case biLowerCase:
        ZadLowerCase(slots[0].s, out);
        break;
      case biTrim:
        out.assign(ZadTrim(slots[0].s));
        break;
      case biTrimLeft:
        out.assign(ZadTrimLeft(slots[0].s));
        break;
      case biTrimRight:
        out.assign(ZadTrimRight(slots[0].s));
        break;
      case biUpperCase:
        ZadUpperCase(slots[0].s, out);
        break;
      case biFloatToStr:
        out = ZadFloatToStr(slots[0].r);
        break;
      default:
        break;
    }
  }
  int32_t index;
};

struct BuiltinIntCall : Expr, CallBase {
  explicit BuiltinIntCall(int32_t i) : Expr(ztInteger), index(i) {}
  int64_t I(Impl& x) override {
    EvalArgs(x);
    switch (index) {
      case biCompareStr:
        return ZadCompareStr(slots[0].s, slots[1].s);
      case biExec:
        return x.ExecProgram(slots[0].s, slots[1].s, slots[2].i);
      case biLength:
        return static_cast<int64_t>(slots[0].s.size());
      case biMessageBox:
        return x.owner.Host ? x.owner.Host->MessageBox(slots[0].s, slots[1].s, slots[2].i) : 1;
      case biPos:
        return ZadPos(slots[0].s, slots[1].s);
      case biShell:
        return x.owner.Host ? x.owner.Host->Shell(slots[0].s, slots[1].s) : 0;
      case biStrToInt:
        return ZadParseInteger(slots[0].s).value_or(0);
      case biIsDefine:
        for (const std::string& d : x.owner.Define)
          if (ZadSameText(d, slots[0].s)) return -1;
        return 0;
      case biTrunc: {
        int64_t v;
        if (!ZadRealToInteger(slots[0].r, v)) Fail(kMsgInvalidReal);
        return v;
      }
      case biRound: {
        int64_t v;
        if (!ZadRoundToInteger(slots[0].r, v)) Fail(kMsgInvalidReal);
        return v;
      }
      default:
        return 0;
    }
  }
  int32_t index;
};

struct BuiltinRealCall : Expr, CallBase {
  explicit BuiltinRealCall(int32_t i) : Expr(ztReal), index(i) {}
  double R(Impl& x) override {
    EvalArgs(x);
    switch (index) {
      case biFrac:
        return slots[0].r - std::trunc(slots[0].r);
      case biInt:
        return std::trunc(slots[0].r);
      case biStrToFloat:
        return ZadParseReal(slots[0].s).value_or(0.0);
      default:
        return 0;
    }
  }
  int32_t index;
};

// Built-in procedures are integer nodes whose value is dropped.
struct BuiltinProcCall : Expr, CallBase {
  explicit BuiltinProcCall(int32_t i) : Expr(ztInteger), index(i) {}
  int64_t I(Impl& x) override {
    EvalArgs(x);
    switch (index) {
      case biProcessMessages:
        x.Poll();
        break;
      case biSleep:
        // A negative time waits nothing; a long one waits in slices.
        if (slots[0].i > 0) x.Wait(slots[0].i);
        break;
      case biPause:
        x.paused = true;
        if (x.owner.PauseProc) x.owner.PauseProc();
        while (x.paused && !(x.flags & kStopped))
          x.Wait(10);
        break;
      default:
        break;
    }
    return 0;
  }
  int32_t index;
};

// A host routine: the arguments go into this call site's copy of the parameter list.
struct HostCall : Expr {
  HostCall(TZadType t, const TZadRoutine* r) : Expr(t), routine(r), frame(r->Parameters) {}
  void EvalArgs(Impl& x) {
    for (std::size_t k = 0; k < args.size(); ++k) {
      Expr& a = *args[k];
      switch (a.type) {
        case ztInteger:
          frame[k].IntValue = a.I(x);
          break;
        case ztReal:
          frame[k].RealValue = a.R(x);
          break;
        case ztString:
          a.S(x, frame[k].StrValue);
          break;
      }
    }
  }
  void Release() {
    for (auto& p : frame)
      if (p.Type == ztString) std::string().swap(p.StrValue);
  }
  void Done(Impl& x, int err) {
    Release();
    if (err != 0) x.HostError(err);
  }
  int64_t I(Impl& x) override {
    EvalArgs(x);
    int err = 0;
    int64_t result = 0;
    if (!routine->IsFunction) {
      if (x.owner.ProcParam) x.owner.ProcParam(routine->Name, routine->Index, frame, err);
    } else if (x.owner.IntFuncParam) {
      x.owner.IntFuncParam(routine->Name, routine->Index, frame, err, result);
    }
    Done(x, err);
    return result;
  }
  double R(Impl& x) override {
    EvalArgs(x);
    int err = 0;
    double result = 0;
    if (x.owner.RealFuncParam)
      x.owner.RealFuncParam(routine->Name, routine->Index, frame, err, result);
    Done(x, err);
    return result;
  }
  void S(Impl& x, std::string& out) override {
    EvalArgs(x);
    int err = 0;
    std::string result;
    if (x.owner.StrFuncParam)
      x.owner.StrFuncParam(routine->Name, routine->Index, frame, err, result);
    Done(x, err);
    out.swap(result);
  }
  const TZadRoutine* routine;
  TZadArguments frame;
  std::vector<ExprPtr> args;
};

// ---------------------------------------------------------------------------------------------
// Statements

struct NopStmt : Stmt {
  void Exec(Impl&) override {}
};

struct ErrorStmt : Stmt {
  explicit ErrorStmt(std::string m) : message(std::move(m)) {}
  void Exec(Impl&) override { Fail(message); }
  std::string message;
};

struct DropStmt : Stmt {
  explicit DropStmt(ExprPtr e) : expr(std::move(e)) {}
  void Exec(Impl& x) override { expr->Drop(x, scratch); }
  ExprPtr expr;
  std::string scratch;
};

struct AssignInt : Stmt {
  AssignInt(TZadCell* c, ExprPtr e) : cell(c), expr(std::move(e)) {}
  void Exec(Impl& x) override { cell->IntValue = expr->I(x); }
  TZadCell* cell;
  ExprPtr expr;
};
struct AssignReal : Stmt {
  AssignReal(TZadCell* c, ExprPtr e) : cell(c), expr(std::move(e)) {}
  void Exec(Impl& x) override { cell->RealValue = expr->R(x); }
  TZadCell* cell;
  ExprPtr expr;
};
struct AssignStr : Stmt {
  AssignStr(TZadCell* c, ExprPtr e) : cell(c), expr(std::move(e)) {}
  void Exec(Impl& x) override {
    // Evaluated aside first: the expression may read the variable it assigns.
    expr->S(x, scratch);
    cell->StrValue.swap(scratch);
  }
  TZadCell* cell;
  ExprPtr expr;
  std::string scratch;
};
struct AssignObject : Stmt {
  AssignObject(TZadCell* c, ExprPtr e) : cell(c), expr(std::move(e)) {}
  std::string scratch;
  void Exec(Impl& x) override {
    int err = 0;
    auto& o = x.owner;
    switch (cell->Type) {
      case ztInteger:
        x.WriteInt(cell, expr->I(x));
        return;
      case ztReal: {
        double v = cell->RealValue = expr->R(x);
        if (o.RealObjParam) o.RealObjParam(cell->Name, cell->Index, 1, err, v);
        break;
      }
      case ztString: {
        expr->S(x, scratch);
        cell->StrValue = scratch;
        std::string v = scratch;
        if (o.StrObjParam) o.StrObjParam(cell->Name, cell->Index, 1, err, v);
        break;
      }
    }
    if (err != 0) x.HostError(err);
  }
  TZadCell* cell;
  ExprPtr expr;
};

struct BlockStmt : Stmt {
  void Exec(Impl& x) override { x.RunList(list); }
  LazyList list;
};

struct FlagStmt : Stmt {
  explicit FlagStmt(uint8_t f) : flag(f) {}
  void Exec(Impl& x) override { x.flags |= flag; }
  uint8_t flag;
};

struct IfStmt : Stmt {
  void Exec(Impl& x) override {
    if (cond->I(x) != 0) {
      x.RunStmt(then_s);
    } else if (has_else) {
      x.RunStmt(else_s);
    }
  }
  ExprPtr cond;
  LazyStmt then_s, else_s;
  bool has_else = false;
};

struct ForStmt : Stmt {
  void Exec(Impl& x) override {
    start->Exec(x);
    const int64_t first = x.ReadInt(var);
    const int64_t limit = last->I(x);
    if (down ? first >= limit : first <= limit) {
      for (int64_t i = first;; down ? --i : ++i) {
        x.Tick();
        x.WriteInt(var, i);
        x.flags &= static_cast<uint8_t>(~kContinue);
        x.RunStmt(body);
        if (x.flags & (kStopped | kBreak | kExit)) break;
        if (i == limit) break;  // exact, so the largest integer ends the loop too
      }
    }
    x.flags &= static_cast<uint8_t>(~(kBreak | kContinue));
  }
  TZadCell* var = nullptr;
  StmtPtr start;
  ExprPtr last;
  bool down = false;
  LazyStmt body;
};

struct WhileStmt : Stmt {
  void Exec(Impl& x) override {
    while (!(x.flags & kStopped)) {
      x.Tick();
      if (cond->I(x) == 0) break;
      x.flags &= static_cast<uint8_t>(~kContinue);
      x.RunStmt(body);
      if (x.flags & (kBreak | kExit)) break;
    }
    x.flags &= static_cast<uint8_t>(~(kBreak | kContinue));
  }
  ExprPtr cond;
  LazyStmt body;
};

struct RepeatStmt : Stmt {
  void Exec(Impl& x) override {
    while (!(x.flags & kStopped)) {
      x.Tick();
      x.flags &= static_cast<uint8_t>(~kContinue);
      x.RunList(body);
      if (x.flags & (kStopped | kBreak | kExit)) break;
      if (cond->I(x) != 0) break;
    }
    x.flags &= static_cast<uint8_t>(~(kBreak | kContinue));
  }
  LazyList body;
  ExprPtr cond;
};

struct CaseLabel {
  ExprPtr lo, hi;  // hi null for a single value
};
struct CaseBranch {
  std::vector<CaseLabel> labels;
  LazyStmt stmt;
  std::string error;  // a branch that does not parse
};

struct CaseStmt : Stmt {
  void Exec(Impl& x) override {
    const int64_t sel = selector->I(x);
    bool matched = false;
    for (CaseBranch& br : branches) {
      if (!br.error.empty()) Fail(br.error);
      bool hit = false;
      for (CaseLabel& l : br.labels) {  // every label is evaluated, in order
        int64_t lo = l.lo->I(x);
        if (l.hi) {
          int64_t hi = l.hi->I(x);
          if (lo <= sel && sel <= hi) hit = true;
        } else if (lo == sel) {
          hit = true;
        }
      }
      if (hit) {
        matched = true;
        x.RunStmt(br.stmt);
        if (x.flags) return;
      }
    }
    if (has_else && !matched) x.RunList(else_list);
  }
  ExprPtr selector;
  std::vector<CaseBranch> branches;
  bool has_else = false;
  LazyList else_list;
};

// ---------------------------------------------------------------------------------------------
// Parser: statements and expressions over a token range [pos, end).

class Parser {
 public:
  Parser(Impl& x, uint32_t b, uint32_t e) : x_(x), pos_(b), end_(e) {}

  const Token& Tok() const { return pos_ < end_ ? x_.toks[pos_] : eof_; }
  const Token& TokAt(uint32_t i) const { return i < end_ ? x_.toks[i] : eof_; }
  std::string_view Text(const Token& t) const { return x_.TextOf(t); }
  static bool IsSym(const Token& t, char c) {
    return t.kind == ptSymbol && t.op == static_cast<uint8_t>(c);
  }
  bool failed() const { return failed_; }

  // Reads a binary operator.
  void TakeOperator() {
    ++pos_;
    if (++x_.operators > kMaxOperators) Fail(kMsgTooDeep);
  }

  // --- expressions

  ExprPtr Fault(TZadType t, std::string message) {
    failed_ = true;
    return std::make_unique<ErrorExpr>(t, std::move(message));
  }
  ExprPtr SyntaxFault(TZadType t) { return Fault(t, Msg(kMsgSyntax, Text(Tok()))); }

  // The type an open context takes from its first token.
  TZadType OpenType() {
    const Token& t = Tok();
    switch (t.kind) {
      case ptString:
        return ztString;
      case ptReal:
        return ztReal;
      case ptIdentifier: {
        std::string upper = ZadUpper(Text(t));
        if (TZadCell* c = x_.FindVar(upper)) return c->Type;
        if (TZadRoutine* f = x_.FindFunc(upper)) return f->ResultType;
        return ztInteger;
      }
      default:
        return ztInteger;
    }
  }

  ExprPtr Open() { return Typed(OpenType()); }

  ExprPtr Typed(TZadType t) {
    switch (t) {
      case ztInteger:
        return IntRelation();
      case ztReal:
        return RealRelation();
      case ztString:
        return StrRelation();
    }
    return IntRelation();
  }

  ExprPtr Convert(ExprPtr e, TZadType to) {
    if (e->type == to) return e;
    if (auto* err = dynamic_cast<ErrorExpr*>(e.get())) {
      err->type = to;
      return e;
    }
    switch (to) {
      case ztInteger:
        if (e->type == ztReal) return std::make_unique<IntFromReal>(std::move(e));
        return std::make_unique<IntFromStr>(std::move(e));
      case ztReal:
        if (auto* v = dynamic_cast<IntVar*>(e.get()))
          return std::make_unique<RealFromIntVar>(v->cell);
        if (e->type == ztInteger) return std::make_unique<RealFromInt>(std::move(e));
        return std::make_unique<RealFromStr>(std::move(e));
      case ztString: {
        // There is no conversion from numbers to strings.
        std::vector<ExprPtr> parts;
        parts.push_back(std::move(e));
        failed_ = true;
        return std::make_unique<PartsThenFail>(ztString, std::move(parts), Msg(kMsgSyntax, ""));
      }
    }
    return e;
  }

  int RelOp(const Token& t) const {
    if (t.kind == ptSymbol) {
      if (t.op == '=') return bEq;
      if (t.op == '<') return bLt;
      if (t.op == '>') return bGt;
    } else if (t.kind == ptOperator2) {
      if (t.op == opLe) return bLe;
      if (t.op == opNe) return bNe;
      if (t.op == opGe) return bGe;
    }
    return -1;
  }

  ExprPtr IntRelation() {
    ExprPtr l = IntSum();
    while (!failed_) {
      int op = RelOp(Tok());
      if (op < 0) break;
      TakeOperator();
      l = MakeIntBin(static_cast<BinOp>(op), std::move(l), IntSum());
    }
    return l;
  }

  ExprPtr IntSum() {
    ExprPtr l = IntTerm();
    while (!failed_) {
      const Token& t = Tok();
      BinOp op;
      if (IsSym(t, '+')) {
        op = bAdd;
      } else if (IsSym(t, '-')) {
        op = bSub;
      } else if (t.kw == kwOr) {
        op = bOr;
      } else if (t.kw == kwXor) {
        op = bXor;
      } else {
        break;
      }
      TakeOperator();
      l = MakeIntBin(op, std::move(l), IntTerm());
    }
    return l;
  }

  ExprPtr IntTerm() {
    bool negate = false;
    if (Tok().kw == kwNot) {
      negate = true;
      ++pos_;
    }
    ExprPtr l = IntFactor();
    if (negate) l = std::make_unique<IntNot>(std::move(l));
    while (!failed_) {
      const Token& t = Tok();
      BinOp op;
      if (t.kind == ptSymbol && t.op == '*') {
        op = bMul;
      } else if (t.kw == kwDiv) {
        op = bDiv;
      } else if (t.kw == kwMod) {
        op = bMod;
      } else if (t.kw == kwAnd) {
        op = bAnd;
      } else if (t.kw == kwShl) {
        op = bShl;
      } else if (t.kw == kwShr) {
        op = bShr;
      } else {
        break;
      }
      TakeOperator();
      l = MakeIntBin(op, std::move(l), IntFactor());
    }
    return l;
  }

  // "(" expression ")": an open context; its value is converted to the enclosing type.
  ExprPtr Parenthesised(TZadType to) {
    ++pos_;
    ExprPtr inner = Convert(to == ztString ? StrRelation() : Open(), to);
    if (failed_) return inner;
    if (!(Tok().kind == ptSymbol && Tok().op == ')')) {
      std::vector<ExprPtr> parts;
      parts.push_back(std::move(inner));
      failed_ = true;
      return std::make_unique<PartsThenFail>(to, std::move(parts), kMsgNoRightParen);
    }
    ++pos_;
    return inner;
  }

  ExprPtr IntFactor() {
    DepthGuard guard(x_);
    const Token& t = Tok();
    if (t.kind == ptSymbol) {
      if (t.op == ')') return SyntaxFault(ztInteger);
      if (t.op == '(') return Parenthesised(ztInteger);
      if (t.op == '+') {
        ++pos_;
        return IntTerm();
      }
      if (t.op == '-') {
        ++pos_;
        ExprPtr e = IntTerm();
        if (auto* c = dynamic_cast<IntConst*>(e.get()))
          return std::make_unique<IntConst>(
              static_cast<int64_t>(0 - static_cast<uint64_t>(c->value)));
        return std::make_unique<IntNeg>(std::move(e));
      }
    }
    return Primary(ztInteger);
  }

  ExprPtr RealRelation() {
    ExprPtr l = RealSum();
    while (!failed_) {
      int op = RelOp(Tok());
      if (op < 0) break;
      TakeOperator();
      l = MakeRealBin(static_cast<BinOp>(op), std::move(l), RealSum());
    }
    return l;
  }

  ExprPtr RealSum() {
    ExprPtr l = RealTerm();
    while (!failed_) {
      const Token& t = Tok();
      if (t.kind != ptSymbol || (t.op != '+' && t.op != '-')) break;
      BinOp op = t.op == '+' ? bAdd : bSub;
      TakeOperator();
      l = MakeRealBin(op, std::move(l), RealTerm());
    }
    return l;
  }

  ExprPtr RealTerm() {
    ExprPtr l = RealFactor();
    while (!failed_) {
      const Token& t = Tok();
      if (t.kind != ptSymbol || (t.op != '*' && t.op != '/')) break;
      BinOp op = t.op == '*' ? bMul : bRDiv;
      TakeOperator();
      l = MakeRealBin(op, std::move(l), RealFactor());
    }
    return l;
  }

  ExprPtr RealFactor() {
    DepthGuard guard(x_);
    const Token& t = Tok();
    if (t.kind == ptSymbol) {
      if (t.op == ')') return SyntaxFault(ztReal);
      if (t.op == '(') return Parenthesised(ztReal);
      if (t.op == '+') {
        ++pos_;
        return RealTerm();
      }
      if (t.op == '-') {
        ++pos_;
        return std::make_unique<RealNeg>(RealTerm());
      }
    }
    return Primary(ztReal);
  }

  ExprPtr StrRelation() {
    ExprPtr l = StrConcatenation();
    while (!failed_) {
      int op = RelOp(Tok());
      if (op < 0) break;
      TakeOperator();
      l = std::make_unique<StrRel>(static_cast<BinOp>(op), std::move(l), StrConcatenation());
    }
    return l;
  }

  ExprPtr StrConcatenation() {
    std::vector<ExprPtr> parts;
    parts.push_back(StrPiece());
    while (!failed_) {
      const Token& t = Tok();
      if (t.kind == ptSymbol && t.op == '+') {
        TakeOperator();
        parts.push_back(StrPiece());
      } else if (t.kind == ptString) {  // a literal right after a piece joins without "+"
        parts.push_back(StrPiece());
      } else {
        break;
      }
    }
    // Adjacent literals are one value.
    std::vector<ExprPtr> merged;
    for (auto& p : parts) {
      auto* c = dynamic_cast<StrConst*>(p.get());
      auto* prev = merged.empty() ? nullptr : dynamic_cast<StrConst*>(merged.back().get());
      if (c && prev) {
        prev->value.append(c->value);
      } else {
        merged.push_back(std::move(p));
      }
    }
    if (merged.size() == 1) return std::move(merged[0]);
    auto cat = std::make_unique<StrConcat>();
    for (auto& p : merged)
      cat->consts.push_back(dynamic_cast<StrConst*>(p.get()));
    cat->parts = std::move(merged);
    return cat;
  }

  ExprPtr StrPiece() {
    DepthGuard guard(x_);
    const Token& t = Tok();
    if (t.kind == ptSymbol && t.op == ')') return SyntaxFault(ztString);
    if (t.kind == ptSymbol && t.op == '(') return Parenthesised(ztString);
    return Primary(ztString);
  }

  // A literal, variable or function call, in an expression of type `want`.
  ExprPtr Primary(TZadType want) {
    const Token& t = Tok();
    switch (t.kind) {
      case ptInteger:
        if (want == ztString) return SyntaxFault(want);
        ++pos_;
        if (want == ztReal)
          return std::make_unique<RealConst>(static_cast<double>(ZadIntegerLiteral(Text(t))));
        return std::make_unique<IntConst>(ZadIntegerLiteral(Text(t)));
      case ptReal: {
        if (want == ztString) return SyntaxFault(want);
        ++pos_;
        double v = ZadRealLiteral(Text(t));
        if (want == ztReal) return std::make_unique<RealConst>(v);
        return Convert(std::make_unique<RealConst>(v), ztInteger);
      }
      case ptString:
        if (want != ztString) return SyntaxFault(want);
        ++pos_;
        return std::make_unique<StrConst>(ZadStringLiteral(Text(t)));
      case ptIdentifier:
        break;
      default:
        return SyntaxFault(want);
    }
    std::string_view name = Text(t);
    std::string upper = ZadUpper(name);
    if (TZadCell* c = x_.FindVar(upper)) {
      if ((want == ztString) != (c->Type == ztString)) return Fault(want, Msg(kMsgVarType, name));
      ++pos_;
      ExprPtr e;
      switch (c->Type) {
        case ztInteger:
          e = c->IsObject ? ExprPtr(std::make_unique<IntObj>(c)) : std::make_unique<IntVar>(c);
          break;
        case ztReal:
          e = c->IsObject ? ExprPtr(std::make_unique<RealObj>(c)) : std::make_unique<RealVar>(c);
          break;
        case ztString:
          e = c->IsObject ? ExprPtr(std::make_unique<StrObj>(c)) : std::make_unique<StrVar>(c);
          break;
      }
      return Convert(std::move(e), want);
    }
    if (TZadRoutine* f = x_.FindFunc(upper)) {
      if ((want == ztString) != (f->ResultType == ztString))
        return Fault(want, Msg(kMsgFuncType, name));
      ++pos_;
      return Convert(Call(*f), want);
    }
    return Fault(want, Msg(kMsgUndefined, name));
  }

  // The call of a routine whose name has just been read: "(" arguments ")" when it has
  // parameters. Each argument is the text up to "," or ")" at parenthesis level 0,
  // evaluated as an expression of its parameter's type.
  ExprPtr Call(const TZadRoutine& r) {
    const TZadType type = r.IsFunction ? r.ResultType : ztInteger;
    std::vector<ExprPtr> args;
    std::string error;
    if (!r.Parameters.empty()) {
      if (!IsSym(Tok(), '(')) {
        error = Msg(kMsgSyntax, Text(Tok()));
      } else {
        ++pos_;
        for (std::size_t k = 0; k < r.Parameters.size(); ++k) {
          if (k > 0) {
            if (!(Tok().kind == ptSymbol && Tok().op == ',')) {
              error = Msg(kMsgSyntax, Text(Tok()));
              break;
            }
            ++pos_;
          }
          uint32_t stop = pos_;
          int depth = 0;
          for (; stop < end_; ++stop) {
            const Token& a = x_.toks[stop];
            if (a.kind != ptSymbol) continue;
            if (a.op == '(') {
              ++depth;
            } else if (a.op == ')') {
              if (depth == 0) break;
              --depth;
            } else if (a.op == ',' && depth == 0) {
              break;
            }
          }
          Parser sub(x_, pos_, stop);
          args.push_back(sub.Typed(r.Parameters[k].Type));
          if (sub.failed()) {
            failed_ = true;
            return std::make_unique<PartsThenFail>(type, std::move(args), std::string());
          }
          pos_ = stop;
        }
        if (error.empty()) {
          if (Tok().kind == ptSymbol && Tok().op == ')') {
            ++pos_;
          } else {
            error = Msg(kMsgSyntax, Text(Tok()));
          }
        }
      }
    }
    if (!error.empty()) {
      failed_ = true;
      return std::make_unique<PartsThenFail>(type, std::move(args), error);
    }
    if (r.BuiltIn) {
      if (!IsKnownBuiltin(r)) {
        return std::make_unique<PartsThenFail>(
            type, std::move(args),
            Msg(r.IsFunction ? kMsgUnknownBuiltinFunc : kMsgUnknownBuiltinProc, r.Name));
      }
      auto fill = [&](auto node) -> ExprPtr {
        node->slots.resize(args.size());
        node->args = std::move(args);
        return node;
      };
      if (!r.IsFunction) return fill(std::make_unique<BuiltinProcCall>(r.Index));
      switch (r.ResultType) {
        case ztInteger:
          return fill(std::make_unique<BuiltinIntCall>(r.Index));
        case ztReal:
          return fill(std::make_unique<BuiltinRealCall>(r.Index));
        case ztString:
          return fill(std::make_unique<BuiltinStrCall>(r.Index));
      }
    }
    auto host = std::make_unique<HostCall>(type, &r);
    host->args = std::move(args);
    return host;
  }

  // --- statements

  StmtPtr Error(std::string message) { return std::make_unique<ErrorStmt>(std::move(message)); }
  StmtPtr KeywordError(const char* head, const char* keyword) {
    std::string m(head);
    m.append(keyword);
    m.push_back(']');
    return Error(std::move(m));
  }

  // Where the statement that starts at s ends: a block at its matching END; otherwise at ";"
  // at level 0, or at ELSE when the statement has no IF of its own.
  uint32_t Extent(uint32_t s, uint32_t e) const {
    if (s < e && x_.toks[s].kw == kwBegin) {
      uint32_t m = Matching(s + 1, e, false);
      return m < e ? m + 1 : e;
    }
    int level = 0;
    bool has_if = false;
    for (uint32_t k = s; k < e; ++k) {
      const Token& t = x_.toks[k];
      if (level == 0) {
        if (t.kind == ptSymbol && t.op == ';') return k;
        if (t.kw == kwElse && !has_if) return k;
        if (t.kw == kwIf) has_if = true;
      }
      if (OpensLevel(t)) {
        ++level;
      } else if (ClosesLevel(t)) {
        if (level == 0) return k;
        --level;
      }
    }
    return e;
  }

  // The END (or UNTIL when `until`) that closes a level opened just before s; e when none.
  uint32_t Matching(uint32_t s, uint32_t e, bool until) const {
    int level = 1;
    for (uint32_t k = s; k < e; ++k) {
      const Token& t = x_.toks[k];
      if (OpensLevel(t)) {
        ++level;
      } else if (ClosesLevel(t)) {
        if (--level == 0) return (t.kw == kwUntil) == until ? k : e;
      }
    }
    return e;
  }

  uint32_t Find(uint32_t s, uint32_t e, Kw kw) const {
    for (uint32_t k = s; k < e; ++k)
      if (x_.toks[k].kw == kw) return k;
    return e;
  }

  ExprPtr Condition(uint32_t b, uint32_t e) {
    Parser p(x_, b, e);
    return p.Convert(p.Open(), ztInteger);
  }

  StmtPtr Statement() {
    const uint32_t b = pos_, e = end_;
    if (b >= e) return std::make_unique<NopStmt>();
    const Token& t = x_.toks[b];
    std::string_view name = Text(t);
    if (t.kind != ptIdentifier) return Error(Msg(kMsgSyntax, name));
    std::string upper = ZadUpper(name);
    if (TZadRoutine* r = x_.FindProc(upper)) {
      ++pos_;
      return std::make_unique<DropStmt>(Call(*r));
    }
    if (TZadRoutine* r = x_.FindFunc(upper)) {
      ++pos_;
      return std::make_unique<DropStmt>(Call(*r));
    }
    if (TZadCell* c = x_.FindVar(upper)) return Assignment(c);
    switch (t.kw) {
      case kwBegin: {
        uint32_t m = Matching(b + 1, e, false);
        if (m >= e) return KeywordError(kMsgNoEnd, "begin");
        auto s = std::make_unique<BlockStmt>();
        s->list.b = b + 1;
        s->list.e = m;
        return s;
      }
      case kwBreak:
        return std::make_unique<FlagStmt>(kBreak);
      case kwContinue:
        return std::make_unique<FlagStmt>(kContinue);
      case kwExit:
        return std::make_unique<FlagStmt>(kExit);
      case kwIf:
        return If(b, e);
      case kwFor:
        return For(b, e);
      case kwWhile:
        return While(b, e);
      case kwRepeat:
        return Repeat(b, e);
      case kwCase:
        return Case(b, e);
      default:
        return Error(Msg(kMsgSyntax, name));
    }
  }

  StmtPtr Assignment(TZadCell* c) {
    if (c->ReadOnly) return Error(Msg(kMsgReadOnly, Text(Tok())));
    ++pos_;
    const Token& t = Tok();
    if (!(t.kind == ptOperator2 && t.op == opAssign)) return Error(Msg(kMsgSyntax, Text(t)));
    ++pos_;
    ExprPtr e = Typed(c->Type);
    if (c->IsObject) return std::make_unique<AssignObject>(c, std::move(e));
    switch (c->Type) {
      case ztInteger:
        return std::make_unique<AssignInt>(c, std::move(e));
      case ztReal:
        return std::make_unique<AssignReal>(c, std::move(e));
      case ztString:
        return std::make_unique<AssignStr>(c, std::move(e));
    }
    return nullptr;
  }

  StmtPtr If(uint32_t b, uint32_t e) {
    uint32_t then_at = Find(b + 1, e, kwThen);
    if (then_at >= e) return KeywordError(kMsgSyntax, "if");
    auto s = std::make_unique<IfStmt>();
    s->cond = Condition(b + 1, then_at);
    s->then_s.b = then_at + 1;
    s->then_s.e = Extent(then_at + 1, e);
    if (s->then_s.e < e && x_.toks[s->then_s.e].kw == kwElse) {
      s->has_else = true;
      s->else_s.b = s->then_s.e + 1;
      s->else_s.e = Extent(s->else_s.b, e);
    }
    return s;
  }

  StmtPtr For(uint32_t b, uint32_t e) {
    const Token& v = TokAt(b + 1);
    TZadCell* c = v.kind == ptIdentifier ? x_.FindVar(ZadUpper(Text(v))) : nullptr;
    if (!c || c->ReadOnly || c->Type != ztInteger) return KeywordError(kMsgSyntax, "for");
    const Token& a = TokAt(b + 2);
    if (!(a.kind == ptOperator2 && a.op == opAssign)) return KeywordError(kMsgSyntax, "for");
    uint32_t to_at = b + 3;
    while (to_at < e && x_.toks[to_at].kw != kwTo && x_.toks[to_at].kw != kwDownto)
      ++to_at;
    if (to_at >= e) return KeywordError(kMsgSyntax, "for");
    uint32_t do_at = Find(to_at + 1, e, kwDo);
    if (do_at >= e) return KeywordError(kMsgSyntax, "for");
    auto s = std::make_unique<ForStmt>();
    s->var = c;
    s->down = x_.toks[to_at].kw == kwDownto;
    Parser start(x_, b + 1, to_at);
    s->start = start.Assignment(c);
    Parser limit(x_, to_at + 1, do_at);
    s->last = limit.Typed(ztInteger);
    s->body.b = do_at + 1;
    s->body.e = Extent(do_at + 1, e);
    return s;
  }

  StmtPtr While(uint32_t b, uint32_t e) {
    uint32_t do_at = Find(b + 1, e, kwDo);
    if (do_at >= e) return KeywordError(kMsgSyntax, "while");
    auto s = std::make_unique<WhileStmt>();
    s->cond = Condition(b + 1, do_at);
    s->body.b = do_at + 1;
    s->body.e = Extent(do_at + 1, e);
    return s;
  }

  StmtPtr Repeat(uint32_t b, uint32_t e) {
    uint32_t until_at = Matching(b + 1, e, true);
    if (until_at >= e) return KeywordError(kMsgSyntax, "repeat");
    auto s = std::make_unique<RepeatStmt>();
    s->body.b = b + 1;
    s->body.e = until_at;
    s->cond = Condition(until_at + 1, e);
    return s;
  }

  StmtPtr Case(uint32_t b, uint32_t e) {
    uint32_t of_at = Find(b + 1, e, kwOf);
    if (of_at >= e) return KeywordError(kMsgNoOf, "case");
    uint32_t end_at = Matching(of_at + 1, e, false);
    if (end_at >= e) return KeywordError(kMsgNoEnd, "case");
    auto s = std::make_unique<CaseStmt>();
    s->selector = Condition(b + 1, of_at);
    uint32_t p = of_at + 1;
    while (p < end_at) {
      const Token& t = x_.toks[p];
      if (t.kind == ptSymbol && t.op == ';') {
        ++p;
        continue;
      }
      if (t.kw == kwElse) {
        s->has_else = true;
        s->else_list.b = p + 1;
        s->else_list.e = end_at;
        break;
      }
      // The labels run to ":" at level 0; a ";" first means the branch has none.
      uint32_t colon = end_at;
      int depth = 0, level = 0;
      for (uint32_t k = p; k < end_at; ++k) {
        const Token& u = x_.toks[k];
        if (u.kind == ptSymbol && depth == 0 && level == 0) {
          if (u.op == ':') {
            colon = k;
            break;
          }
          if (u.op == ';') break;
        }
        if (u.kind == ptSymbol && u.op == '(') ++depth;
        if (u.kind == ptSymbol && u.op == ')') --depth;
        if (OpensLevel(u)) ++level;
        if (ClosesLevel(u)) --level;
      }
      CaseBranch br;
      if (colon >= end_at) {
        br.error = std::string(kMsgBadExpr) + "case]";
        s->branches.push_back(std::move(br));
        break;
      }
      Labels(p, colon, br.labels);
      br.stmt.b = colon + 1;
      br.stmt.e = Extent(colon + 1, end_at);
      s->branches.push_back(std::move(br));
      // Anything after the statement up to the next ";" or ELSE is not read.
      int skip_level = 0;
      for (p = s->branches.back().stmt.e; p < end_at; ++p) {
        const Token& u = x_.toks[p];
        if (skip_level == 0 && (IsSym(u, ';') || u.kw == kwElse)) break;
        if (OpensLevel(u)) ++skip_level;
        if (ClosesLevel(u)) --skip_level;
      }
    }
    return s;
  }

  void Labels(uint32_t b, uint32_t e, std::vector<CaseLabel>& out) {
    uint32_t s = b;
    while (true) {
      uint32_t k = s, range = e;
      int depth = 0;
      for (; k < e; ++k) {
        const Token& t = x_.toks[k];
        if (t.kind == ptSymbol && t.op == '(') ++depth;
        if (t.kind == ptSymbol && t.op == ')') --depth;
        if (depth == 0 && t.kind == ptSymbol && t.op == ',') break;
        if (depth == 0 && range == e && t.kind == ptOperator2 && t.op == opRange) range = k;
      }
      CaseLabel l;
      if (range < k) {
        l.lo = Condition(s, range);
        l.hi = Condition(range + 1, k);
      } else {
        l.lo = Condition(s, k);
      }
      out.push_back(std::move(l));
      if (k >= e) break;
      s = k + 1;
    }
  }

 private:
  Impl& x_;
  uint32_t pos_, end_;
  bool failed_ = false;
  Token eof_{ptEOF, kwNone, opNone, 0, 0};
};

// ---------------------------------------------------------------------------------------------
// Prototype lines

std::unique_ptr<TZadRoutine> ParsePrototype(const std::string& line, const Impl& x) {
  std::string text(ZadTrim(ZadUpper(line)));
  auto r = std::make_unique<TZadRoutine>();
  std::string_view rest;
  if (text.rfind("PROCEDURE ", 0) == 0) {
    rest = std::string_view(text).substr(10);
  } else if (text.rfind("FUNCTION ", 0) == 0) {
    r->IsFunction = true;
    rest = std::string_view(text).substr(9);
  } else {
    Fail(kMsgBadPrototype);
  }
  rest = ZadTrim(rest);
  if (rest.empty() || rest.back() != ';') Fail(kMsgBadPrototype);
  rest.remove_suffix(1);
  TPPAParser p(rest);
  if (p.Kind() != ptIdentifier) Fail(kMsgBadPrototype);
  r->Name = std::string(p.Text());
  if (x.procedures.count(r->Name) || x.functions.count(r->Name)) Fail(Msg(kMsgDupRoutine, r->Name));
  p.Next();
  auto type_of = [](std::string_view t, TZadType& out) {
    if (t == "INTEGER")
      out = ztInteger;
    else if (t == "REAL")
      out = ztReal;
    else if (t == "STRING")
      out = ztString;
    else
      return false;
    return true;
  };
  if (p.Kind() == ptSymbol && p.Text() == "(") {
    if (rest.find(')') == std::string_view::npos) Fail(kMsgBadPrototype);
    p.Next();
    while (true) {
      std::vector<std::string> names;
      while (true) {
        if (p.Kind() != ptIdentifier) Fail(Msg(kMsgSyntax, p.Text()));
        std::string n(p.Text());
        for (const auto& q : r->Parameters)
          if (q.Name == n) Fail(Msg(kMsgDupParam, n));
        for (const auto& q : names)
          if (q == n) Fail(Msg(kMsgDupParam, n));
        names.push_back(std::move(n));
        p.Next();
        if (p.Kind() == ptSymbol && p.Text() == ",") {
          p.Next();
          continue;
        }
        break;
      }
      if (!(p.Kind() == ptSymbol && p.Text() == ":")) Fail(Msg(kMsgSyntax, p.Text()));
      p.Next();
      TZadType type;
      if (p.Kind() != ptIdentifier || !type_of(p.Text(), type)) Fail(Msg(kMsgSyntax, p.Text()));
      for (auto& n : names) {
        TParameterCell cell;
        cell.Name = std::move(n);
        cell.Type = type;
        r->Parameters.push_back(std::move(cell));
      }
      p.Next();
      if (p.Kind() == ptSymbol && p.Text() == ";") {
        p.Next();
        continue;
      }
      if (p.Kind() == ptSymbol && p.Text() == ")") {
        p.Next();
        break;
      }
      Fail(Msg(kMsgSyntax, p.Text()));
    }
    if (r->Parameters.size() > 255) Fail(kMsgBadPrototype);
  }
  if (r->IsFunction) {
    if (!(p.Kind() == ptSymbol && p.Text() == ":")) Fail(kMsgBadPrototype);
    p.Next();
    if (p.Kind() != ptIdentifier || !type_of(p.Text(), r->ResultType)) Fail(kMsgBadPrototype);
    p.Next();
  }
  if (p.Kind() == ptSymbol && p.Text() == ";") {
    p.Next();
    if (p.Kind() == ptIdentifier && p.Text() == "INDEX") {
      p.Next();
      if (p.Kind() == ptInteger) r->Index = static_cast<int32_t>(ZadIntegerLiteral(p.Text()));
    }
  }
  return r;
}

constexpr const char* kBuiltinPrototypes[] = {
    "procedure ProcessMessages;Index $0001;",
    "procedure Sleep(Milliseconds:Integer);Index $0002;",
    "procedure Pause;Index $0003;",
    "function Copy(S:String;Start,Length:Integer):String;Index $1001;",
    "function Delete(S:String;Index,Count:Integer):String;Index $1002;",
    "function InputBox(ACaption,APrompt,ADefault:String):String;Index $1003;",
    "function Insert(Source:String;S:String;Index:Integer):String;Index $1004;",
    "function IntToStr(Value:Integer):String;Index $1005;",
    "function LowerCase(S:String):String;Index $1006;",
    "function Trim(S:String):String;Index $1007;",
    "function TrimLeft(S:String):String;Index $1008;",
    "function TrimRight(S:String):String;Index $1009;",
    "function UpperCase(S:String):String;Index $100A;",
    "function FloatToStr(Value:Real):String;Index $100B;",
    "function CompareStr(S1,S2:String):Integer;Index $2001;",
    "function Exec(Path,CmdLine:String;Wait:Integer):Integer;Index $2002;",
    "function Length(S:String):Integer;Index $2003;",
    "function MessageBox(Text,Caption:String;Flags:Integer):Integer;Index $2004;",
    "function Pos(Substr:String;S:String): Integer;Index $2005;",
    "function Shell(Path,CmdLine:String):Integer;Index $2006;",
    "function StrToInt(S: String):Integer;Index $2007;",
    "function IsDefine(S:String):Integer;Index $2008;",
    "function Trunc(X:Real):Integer;Index $2009;",
    "function Round(X:Real):Integer;Index $200A;",
    "function Frac(X:Real):Real;Index $3001;",
    "function Int(X:Real):Real;Index $3002;",
    "function StrToFloat(S:String):Real;Index $3003;",
};

// CP932 text as UTF-8 for the system; nothing when a byte forms no character.
std::optional<std::string> StrictUtf8(const std::string& cp932) {
  std::u32string u = Cp932::DecodeToUtf32(cp932);
  std::string out;
  for (char32_t c : u) {
    if (c == kReplacementChar) return std::nullopt;
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Running

void Impl::Split(LazyList& list) {
  int level = 0;
  uint32_t start = list.b;
  auto add = [&](uint32_t b, uint32_t e) {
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
  add(start, list.e);
  list.split = true;
}

void Impl::RunList(LazyList& list) {
  Poll();
  if (!list.split) Split(list);
  for (LazyStmt& s : list.stmts) {
    if (flags) return;
    RunStmt(s);
  }
}

void Impl::RunStmt(LazyStmt& s) {
  DepthGuard guard(*this);
  if (!s.node) s.node = ParseStatement(s.b, s.e);
  s.node->Exec(*this);
}

StmtPtr Impl::ParseStatement(uint32_t b, uint32_t e) {
  operators = 0;
  Parser p(*this, b, e);
  return p.Statement();
}

void Impl::Tokenize() {
  toks.clear();
  TPPAParser p(text);
  for (; p.Kind() != ptEOF; p.Next()) {
    if (p.Kind() == ptComment) continue;
    Token t;
    t.kind = p.Kind();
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

void Impl::ExecuteProgram() {
  text = RemoveZadComments(owner.Source);
  if (text.size() >= UINT32_MAX) Fail(Msg(kMsgSyntax, ""));
  Tokenize();
  const auto n = static_cast<uint32_t>(toks.size());
  uint32_t body_b = 0, body_e = n;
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
      for (auto& name : names) {
        auto cell = std::make_unique<TZadCell>();
        cell->Name = std::move(name);
        cell->Type = type;
        AddCell(std::move(cell));
      }
    }
    uint32_t last_end = n;
    for (uint32_t k = n; k-- > 0;) {
      if (toks[k].kw == kwEnd) {
        last_end = k;
        break;
      }
    }
    if (last_end == n) Fail(std::string(kMsgNoEnd) + "Block]");
    body_b = p < n ? p + 1 : n;
    body_e = last_end;
    if (body_e < body_b) body_e = body_b;
  }
  body = std::make_unique<LazyList>();
  body->b = body_b;
  body->e = body_e;
  RunList(*body);
}

int64_t Impl::ExecProgram(const std::string& path, const std::string& cmdline, int64_t wait) {
  if (path.find('\0') != std::string::npos || cmdline.find('\0') != std::string::npos) return 0;
  auto path8 = StrictUtf8(path);
  auto cmd8 = StrictUtf8(cmdline);
  if (!path8 || !cmd8 || path8->empty()) return 0;
  std::vector<std::string> argv{*path8};
  for (auto& a : SplitCommandLine(*cmd8))
    argv.push_back(std::move(a));
  pid_t pid = SpawnProcess(argv);
  if (pid <= 0) return 0;
  if (wait != -1) {
    ReapInBackground(pid);
    return -1;
  }
  while (true) {
    int code = 0;
    if (TryWaitProcess(pid, code)) return code;
    try {
      Poll();
    } catch (...) {  // Stop raised in the host: the child is no longer waited for
      ReapInBackground(pid);
      throw;
    }
    if (flags & kStopped) {
      ReapInBackground(pid);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// ---------------------------------------------------------------------------------------------
// TDazuDavore

TDazuDavore::TDazuDavore() : impl_(std::make_unique<Impl>(*this)) {
  DefineInteger("True", true, -1);
  DefineInteger("False", true, 0);
  DefineString("Nil", "", 0, false, true);
  for (const char* line : kBuiltinPrototypes)
    DeclareRoutine(line, true);
}

TDazuDavore::~TDazuDavore() = default;

bool TDazuDavore::Running() const {
  return impl_->running;
}

void TDazuDavore::Execute() {
  Impl& x = *impl_;
  if (x.running) Fail(kMsgAlreadyRunning);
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
  for (auto it = x.variables.begin(); it != x.variables.end();)
    it = it->second->BuiltIn ? std::next(it) : x.variables.erase(it);
  for (auto* table : {&x.procedures, &x.functions})
    for (auto it = table->begin(); it != table->end();)
      it = it->second->BuiltIn ? std::next(it) : table->erase(it);
  for (const std::string& line : DeclarePrototype)
    if (!ZadTrim(line).empty()) DeclareRoutine(std::string(ZadTrim(line)), false);
  x.poll_due.store(false, std::memory_order_relaxed);
  TPollTicker ticker(x.poll_due);
  try {
    x.ExecuteProgram();
  } catch (const std::bad_alloc&) {
    // A macro must never take the editor down: running out of memory ends the run only.
    Fail(kMsgOutOfMemory);
  } catch (const std::length_error&) {
    Fail(kMsgOutOfMemory);
  }
}

void TDazuDavore::Stop() {
  Impl& x = *impl_;
  if (!x.running) return;
  x.paused = false;
  x.flags |= kStopped;
  Fail(kMsgStopped);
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
  auto r = ParsePrototype(PrototypeLine, *impl_);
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
