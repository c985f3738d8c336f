/*
 * Builds the tree the ZAD interpreter walks: each Expr has a fixed type and answers only the
 * accessor for it (I, R or S), while the other two throw logic_error, and each Stmt runs through
 * Exec against the shared Impl. Leaves read variable cells directly or ask the host through the
 * owner's callbacks, and language errors are raised with Fail. MakeIntBin and MakeRealBin choose,
 * at construction, node forms that skip a virtual call when the right operand is a constant or
 * both are variables. Statements signal stop, break, continue and exit through the bits of
 * x.flags, which loops test after each body and partly clear when they end. Many nodes keep a
 * scratch string as a member so repeated evaluations reuse its storage.
 */
#pragma once
// The ZAD interpreter's nodes: the expressions and statements a parsed statement is made of.

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "macro/zad_functions.h"
#include "macro/zad_runtime.h"

namespace poro::zad {

// type is fixed at construction, and callers must call only the accessor that matches it.
struct Expr {
  explicit Expr(TZadType t) : type(t) {}
  virtual ~Expr() = default;
  virtual int64_t I(Impl&) { throw std::logic_error("integer of a non-integer node"); }
  virtual double R(Impl&) { throw std::logic_error("real of a non-real node"); }
  virtual void S(Impl&, std::string&) { throw std::logic_error("string of a non-string node"); }
  // Evaluates for the side effects only.
  void Drop(Impl& x, std::string& scratch) {
    // The switch calls the one accessor that does not throw for this type; the caller's scratch
    // receives any string result.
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
  // Holds the parse message and raises it through Fail from whichever accessor the caller uses.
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
  // The parts are evaluated left to right and their values dropped, so their side effects happen
  // before the error, as they would in the full expression.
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
  // MakeIntBinT reads value directly to build constant-operand nodes.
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

// Reads the cell without asking the host; MakeIntBinT takes cell from it for the variable forms.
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
    // The host is called with mode 0 and the cell's stored value, and it may replace v; a nonzero
    // err goes to HostError before the value is returned, and without a callback the stored value
    // is returned.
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
    // The swap hands the host's string to out without another copy.
    out.swap(v);
  }
  TZadCell* cell;
};

// --- conversions

struct IntFromReal : Expr {
  explicit IntFromReal(ExprPtr e) : Expr(ztInteger), inner(std::move(e)) {}
  int64_t I(Impl& x) override {
    int64_t v;
    // Truncates toward zero, so 3.9 gives 3 and -3.9 gives -3; out-of-range values fail.
    if (!ZadRealToInteger(inner->R(x), v)) Fail(kMsgInvalidReal);
    return v;
  }
  ExprPtr inner;
};
struct IntFromStr : Expr {
  explicit IntFromStr(ExprPtr e) : Expr(ztInteger), inner(std::move(e)) {}
  int64_t I(Impl& x) override {
    inner->S(x, scratch);
    // A string that is no integer converts to -1, so 'abc' gives -1 here, while the StrToInt
    // built-in gives 0.
    return ZadParseInteger(scratch).value_or(-1);
  }
  ExprPtr inner;
  std::string scratch;
};
struct RealFromInt : Expr {
  explicit RealFromInt(ExprPtr e) : Expr(ztReal), inner(std::move(e)) {}
  // Values above 2^53 in magnitude may round to the nearest double.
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
    // A string that is no real number converts to 0.0.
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
  // Real division only; MakeIntBin has no case for it and throws logic_error.
  bRDiv,
};

template <BinOp O>
inline int64_t IntApply(int64_t a, int64_t b) {
  // Add, subtract and multiply work in uint64_t so overflow wraps instead of being undefined:
  // INT64_MAX + 1 gives INT64_MIN.
  const auto ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
  if constexpr (O == bAdd) return static_cast<int64_t>(ua + ub);
  if constexpr (O == bSub) return static_cast<int64_t>(ua - ub);
  if constexpr (O == bMul) return static_cast<int64_t>(ua * ub);
  if constexpr (O == bDiv) {
    if (b == 0) Fail(kMsgIntDivZero);
    // INT64_MIN div -1 would overflow signed division; negating in unsigned gives INT64_MIN.
    if (b == -1) return static_cast<int64_t>(0 - ua);
    // Division truncates toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
    return a / b;
  }
  if constexpr (O == bMod) {
    if (b == 0) Fail(kMsgIntDivZero);
    // Anything mod -1 is 0, and returning early avoids INT64_MIN % -1.
    if (b == -1) return 0;
    return a % b;
  }
  if constexpr (O == bAnd) return a & b;
  if constexpr (O == bOr) return a | b;
  if constexpr (O == bXor) return a ^ b;
  // The shift count is taken unsigned, so a negative count or one of 64 and above gives 0; shr is
  // logical, so -1 shr 60 gives 15.
  if constexpr (O == bShl) return ub >= 64 ? 0 : static_cast<int64_t>(ua << ub);
  if constexpr (O == bShr) return ub >= 64 ? 0 : static_cast<int64_t>(ua >> ub);
  // True is -1 (all bits set), so and, or, xor and not also work as logical operators on
  // comparison results.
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
    // The left operand is read into l first because the order of function arguments is
    // unspecified; this keeps left-to-right side effects.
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
  // Only the right operand is specialised: a constant gives a variable-constant or
  // expression-constant node, two variables give IntVarVar, and everything else stays IntBin.
  auto* lv = dynamic_cast<IntVar*>(l.get());
  if (auto* c = dynamic_cast<IntConst*>(r.get())) {
    if constexpr (O == bDiv || O == bMod) {
      // A div or mod by a constant 0 stays general, so kMsgIntDivZero is raised only when the node
      // is evaluated.
      if (c->value == 0) return std::make_unique<IntBin<O>>(std::move(l), std::move(r));
    }
    if (lv) return std::make_unique<IntVarConst<O>>(lv->cell, c->value);
    return std::make_unique<IntBinConst<O>>(std::move(l), c->value);
  }
  if (auto* rv = dynamic_cast<IntVar*>(r.get()); rv && lv)
    return std::make_unique<IntVarVar<O>>(lv->cell, rv->cell);
  return std::make_unique<IntBin<O>>(std::move(l), std::move(r));
}

inline ExprPtr MakeIntBin(BinOp op, ExprPtr l, ExprPtr r) {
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
    // Negating in unsigned leaves INT64_MIN unchanged instead of overflowing.
    return static_cast<int64_t>(0 - static_cast<uint64_t>(inner->I(x)));
  }
  ExprPtr inner;
};
struct IntNot : Expr {
  explicit IntNot(ExprPtr e) : Expr(ztInteger), inner(std::move(e)) {}
  // not -1 is 0 and not 0 is -1, so this is also the logical not of a comparison.
  int64_t I(Impl& x) override { return ~inner->I(x); }
  ExprPtr inner;
};

// --- real operators

template <BinOp O>
struct RealBin : Expr {
  RealBin(ExprPtr l, ExprPtr r) : Expr(ztReal), a(std::move(l)), b(std::move(r)) {}
  double R(Impl& x) override {
    // Both operands are evaluated, left first, before the operator is applied.
    double l = a->R(x);
    double r = b->R(x);
    if constexpr (O == bAdd) return l + r;
    if constexpr (O == bSub) return l - r;
    if constexpr (O == bMul) return l * r;
    if constexpr (O == bRDiv) {
      // r == 0 is also true for -0.0, so 0/0 and division by -0.0 fail too.
      if (r == 0) Fail(kMsgRealDivZero);
      return l / r;
    }
    // Comparisons give -1.0 or 0.0; with a NaN operand every comparison is false except <>.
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

inline ExprPtr MakeRealBin(BinOp op, ExprPtr l, ExprPtr r) {
  // Only add, subtract, multiply, and division by a nonzero constant are specialised; comparisons
  // and division by a literal 0 use RealBin, so that error waits until evaluation.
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
  // parts must hold at least one part, with a consts entry for each; the first part writes
  // straight into out, and CheckStringLength sees each new total before the append.
  void S(Impl& x, std::string& out) override {
    parts[0]->S(x, out);
    for (std::size_t i = 1; i < parts.size(); ++i) {
      // A literal is appended from its stored value without passing through scratch.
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
  // The node is string-typed and yields "-1" or "0" as text.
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
        // The default branch handles bGe.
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
  // Only the member matching the argument's type is written; the others keep older values.
  int64_t i = 0;
  double r = 0;
  std::string s;
};

struct CallBase {
  std::vector<ExprPtr> args;
  std::vector<Slot> slots;
  // slots must have an entry for each argument, and a string slot keeps its capacity between
  // calls.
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

// A host routine: the arguments go into this call site's copy of the parameter list.
struct HostCall : Expr {
  // frame is this call site's own copy of the routine's parameter cells, filled by position from
  // args.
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
  // Swapping with an empty string frees each string argument after the call, so the call site
  // keeps no large text between calls.
  void Release() {
    for (auto& p : frame)
      if (p.Type == ztString) std::string().swap(p.StrValue);
  }
  // Release runs first, so the frame is emptied whatever HostError does.
  void Done(Impl& x, int err) {
    Release();
    if (err != 0) x.HostError(err);
  }
  // Serves both procedures and integer functions; a procedure, or a routine with no callback set,
  // yields 0.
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
    // Without a callback the result is 0.0 and no error is raised.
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
    // The swap hands the host's string to out without a copy.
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
  // scratch receives any string result and keeps its capacity between runs.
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
    // The swap moves the old value into scratch, whose buffer is then reused on the next run.
    cell->StrValue.swap(scratch);
  }
  TZadCell* cell;
  ExprPtr expr;
  std::string scratch;
};
struct AssignObject : Stmt {
  AssignObject(TZadCell* c, ExprPtr e) : cell(c), expr(std::move(e)) {}
  std::string scratch;
  // An integer goes through WriteInt; a real or a string is stored in the cell first and then
  // given to the host with mode 1 as a copy, so changes the host makes to v never reach the cell.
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
    // Only the real and string paths reach this check; the integer path has already returned.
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
  // ORs a control bit into x.flags, which enclosing loops and case statements test.
  void Exec(Impl& x) override { x.flags |= flag; }
  uint8_t flag;
};

struct IfStmt : Stmt {
  void Exec(Impl& x) override {
    // Any nonzero value counts as true, not only -1.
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
    // start assigns the first value, which is read back through ReadInt; limit is evaluated once,
    // so the body cannot change the number of passes, and each pass rewrites var from the local i.
    start->Exec(x);
    const int64_t first = x.ReadInt(var);
    const int64_t limit = last->I(x);
    // for i := 3 to 1 runs no pass, and neither does a downto whose first value lies below its
    // limit.
    if (down ? first >= limit : first <= limit) {
      for (int64_t i = first;; down ? --i : ++i) {
        x.Tick();
        x.WriteInt(var, i);
        // continue is cleared before each pass, so it only cuts the current body short.
        x.flags &= static_cast<uint8_t>(~kContinue);
        x.RunStmt(body);
        if (x.flags & (kStopped | kBreak | kExit)) break;
        // Testing i == limit before stepping means a loop to INT64_MAX stops without overflowing
        // i.
        if (i == limit) break;  // exact, so the largest integer ends the loop too
      }
    }
    // break and continue are used up here; stop and exit stay set for the enclosing code.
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
    // Stop is checked before each pass and the condition after Tick; a break or exit in the body
    // ends the loop at once.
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
    // The body always runs at least once, and the loop ends when the condition becomes nonzero.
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
  // A range label matches when lo <= selector <= hi, so lo greater than hi matches nothing.
  ExprPtr lo, hi;  // hi null for a single value
};
struct CaseBranch {
  std::vector<CaseLabel> labels;
  LazyStmt stmt;
  std::string error;  // a branch that does not parse
};

struct CaseStmt : Stmt {
  void Exec(Impl& x) override {
    // The selector is evaluated once; the labels are evaluated again for each branch reached.
    const int64_t sel = selector->I(x);
    bool matched = false;
    for (CaseBranch& br : branches) {
      // A branch that did not parse raises its error only when reached, so the branches before it
      // have already run.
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
        // After a hit the search continues with the later branches unless a flag is set, so every
        // branch whose labels match runs, in order.
        if (x.flags) return;
      }
    }
    // else runs only when no branch matched.
    if (has_else && !matched) x.RunList(else_list);
  }
  ExprPtr selector;
  std::vector<CaseBranch> branches;
  bool has_else = false;
  LazyList else_list;
};

}  // namespace poro::zad
