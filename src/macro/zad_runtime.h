#pragma once
// The ZAD interpreter's run (TRun: symbol tables, tokens, flags, host access) with the
// messages, limits and tokens that its parser, nodes and built-ins share.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "macro/dazu_davore.h"
#include "macro/ppa_parser.h"
#include "platform/cp932_codec.h"

namespace poro::zad {

// Messages

inline constexpr const char* kMsgSyntax = "文法エラーです[";
inline constexpr const char* kMsgVarType = "変数の型が違います[";
inline constexpr const char* kMsgFuncType = "関数の戻り値の型が違います[";
inline constexpr const char* kMsgUndefined = "変数または関数は定義されていません[";
inline constexpr const char* kMsgUnknownBuiltinFunc = "未宣言の組み込み関数です[";
inline constexpr const char* kMsgUnknownBuiltinProc = "未宣言の組み込み手続きです[";
inline constexpr const char* kMsgNoRightParen = "右括弧がありません";
inline constexpr const char* kMsgReadOnly = "読取専用オブジェクトには代入できません[";
inline constexpr const char* kMsgBadExpr = "式が不正です[";
inline constexpr const char* kMsgNoEnd = "endがありません[";
inline constexpr const char* kMsgNoOf = "ofがありません[";
inline constexpr const char* kMsgDupVar = "変数/定数名の重複定義[";
inline constexpr const char* kMsgDupParam = "仮引数名の重複定義[";
inline constexpr const char* kMsgBadPrototype = "定義エラーです";
inline constexpr const char* kMsgDupRoutine = "手続き/関数の重複宣言[";
inline constexpr const char* kMsgStopped = "実行を中断しました";
inline constexpr const char* kMsgIntDivZero = "ゼロによる除算";
inline constexpr const char* kMsgRealDivZero = "0 による浮動小数点数除算";
inline constexpr const char* kMsgInvalidReal = "浮動小数点数の無効な演算";
inline constexpr const char* kMsgAlreadyRunning = "ZADプログラムは既に実行中です";
inline constexpr const char* kMsgTooDeep = "入れ子が深すぎます";
inline constexpr const char* kMsgStringTooLong = "文字列が長すぎます";
inline constexpr const char* kMsgOutOfMemory = "メモリが不足しています";

// Limits that keep a pathological program from exhausting the stack: statements and
// expression parts nested one inside the other (each level is a few recursive calls), and
// binary operators in one statement (a chain of them is evaluated recursively). Parentheses
// nested up to kMaxNesting take 640-768 KB of stack in the optimised build (measured with
// ulimit -s), well inside the 8 MB of the main thread; nested blocks take under 128 KB.
constexpr int kMaxNesting = 1000;
constexpr int kMaxOperators = 4096;

// Token text (CP932) for a message (UTF-8).
inline std::string Utf8(std::string_view cp932) {
  for (char c : cp932)
    if (static_cast<unsigned char>(c) >= 0x80) return Cp932::DecodeToUtf8(cp932);
  return std::string(cp932);
}

inline std::string Msg(const char* head, std::string_view token) {
  std::string m(head);
  m.append(Utf8(token));
  m.push_back(']');
  return m;
}

[[noreturn]] inline void Fail(const std::string& message) {
  throw EZadError(message);
}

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

inline bool OpensLevel(const Token& t) {
  return t.kw == kwBegin || t.kw == kwRepeat || t.kw == kwCase;
}
inline bool ClosesLevel(const Token& t) {
  return t.kw == kwEnd || t.kw == kwUntil;
}

constexpr uint8_t kStopped = 1, kBreak = 2, kContinue = 4, kExit = 8;

struct Expr;
struct Stmt;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;

struct LazyStmt {
  uint32_t b = 0, e = 0;
  StmtPtr node;
};

struct LazyList {
  uint32_t b = 0, e = 0;
  bool split = false;
  std::vector<LazyStmt> stmts;
};

struct TRun {
  explicit TRun(TDazuDavore& o) : owner(o) {}
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;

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
  void Tokenize();
  void ExecuteProgram();
};

using Impl = TRun;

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

}  // namespace poro::zad
