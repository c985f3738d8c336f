// The ZAD parser: statements and expressions over the tokens of a run, parsed into nodes the
// first time they run, and the prototype lines that declare routines.
#include "macro/zad_parser.h"

#include "macro/zad_builtins.h"
#include "macro/zad_nodes.h"

namespace poro::zad {
namespace {

// Statements and expressions over a token range [pos, end).
class Parser {
 public:
  Parser(Impl& x, uint32_t b, uint32_t e) : x_(x), pos_(b), end_(e) {}

  // Past end_ this returns the eof_ sentinel, whose kind, keyword and operator match no test
  // below, so every loop stops at the range's end without reading outside [pos_, end_).
  const Token& Tok() const { return pos_ < end_ ? x_.toks[pos_] : eof_; }
  const Token& TokAt(uint32_t i) const { return i < end_ ? x_.toks[i] : eof_; }
  std::string_view Text(const Token& t) const { return x_.TextOf(t); }
  static bool IsSym(const Token& t, char c) {
    return t.kind == ptSymbol && t.op == static_cast<uint8_t>(c);
  }
  bool failed() const { return failed_; }

  // Reads a binary operator.
  void TakeOperator() {
    // The count lives in the shared state, so sub-parsers for conditions and arguments add to the
    // same total, and ParseStatement resets it for each statement; going over kMaxOperators
    // reports kMsgTooDeep through Fail.
    ++pos_;
    if (++x_.operators > kMaxOperators) Fail(kMsgTooDeep);
  }

  // --- expressions

  ExprPtr Fault(TZadType t, std::string message) {
    // Setting failed_ stops every operator loop above this point; the ErrorExpr carries the
    // expected type, so it can sit in a typed tree in place of an operand.
    failed_ = true;
    return std::make_unique<ErrorExpr>(t, std::move(message));
  }
  ExprPtr SyntaxFault(TZadType t) { return Fault(t, Msg(kMsgSyntax, Text(Tok()))); }

  // The type an open context takes from its first token.
  TZadType OpenType() {
    // Only the first token decides the type. A variable or function gives its own type, and a
    // string or real literal gives its own. Anything else gives integer, including an integer
    // literal, an unknown name and "(". So "1 + 2.5" parses as integer, and 2.5 is converted
    // through IntFromReal in Primary.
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
    // This is reached only for a type value that has no case above.
    return IntRelation();
  }

  // A matching type is returned unchanged. An ErrorExpr is retyped in place rather than wrapped,
  // so its message survives. An integer variable read as real gets RealFromIntVar on the cell
  // itself instead of a wrapper around IntVar.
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

  // Returns the BinOp value as an int, or -1 when the token is not relational. All three relation
  // levels fold left, so "a < b = c" builds (a < b) = c.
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

  // OR and XOR sit at the additive level and AND at the multiplicative one, so "a or b and c"
  // groups as a or (b and c).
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
    // NOT binds to the first factor only, before the multiplicative loop, so "not a and b" builds
    // (not a) and b.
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
    // A string context parses a string relation directly. Other contexts reopen with the type of
    // the first token inside and convert back to `to`. If the ")" is missing, the parsed inner
    // part is kept in the PartsThenFail.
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
      // A ")" where a factor should start is reported by its own text through SyntaxFault.
      if (t.op == ')') return SyntaxFault(ztInteger);
      if (t.op == '(') return Parenthesised(ztInteger);
      if (t.op == '+') {
        ++pos_;
        // A unary sign covers a whole term, so "-a*b" parses as -(a*b).
        return IntTerm();
      }
      if (t.op == '-') {
        ++pos_;
        ExprPtr e = IntTerm();
        // A constant operand is folded to a constant. The negation is done in unsigned arithmetic,
        // so the most negative value wraps to itself and does not overflow: -5 gives IntConst(-5).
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
      // The real levels know only + - * /, and "/" maps to bRDiv. Integer-only words such as DIV
      // or AND end the real expression here.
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
        // Unlike IntFactor, real negation is not folded, even for a constant.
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

  // Pieces join through "+" or by simply standing next to each other when the next piece is a
  // string literal, as in 'ab' 'cd'.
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
    // Runs of constants collapse into the first of them: 'a' + 'b' + s leaves two parts, the
    // constant 'ab' and s.
    for (auto& p : parts) {
      auto* c = dynamic_cast<StrConst*>(p.get());
      auto* prev = merged.empty() ? nullptr : dynamic_cast<StrConst*>(merged.back().get());
      if (c && prev) {
        prev->value.append(c->value);
      } else {
        merged.push_back(std::move(p));
      }
    }
    // A single remaining part, constant or not, is returned as it is and no StrConcat is built.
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
    // String pieces take no unary sign, so a leading "+" or "-" falls through to Primary and fails
    // there.
    if (t.kind == ptSymbol && t.op == ')') return SyntaxFault(ztString);
    if (t.kind == ptSymbol && t.op == '(') return Parenthesised(ztString);
    return Primary(ztString);
  }

  // A literal, variable or function call, in an expression of type `want`.
  ExprPtr Primary(TZadType want) {
    const Token& t = Tok();
    switch (t.kind) {
      case ptInteger:
        // Numeric literals are never accepted in a string context. An integer literal in a real
        // context becomes a RealConst, and a real literal in an integer context is converted.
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
    // The lookup uses the upper-cased name, while messages quote the name as written.
    std::string_view name = Text(t);
    std::string upper = ZadUpper(name);
    if (TZadCell* c = x_.FindVar(upper)) {
      // Only the string-ness has to match. A numeric cell in the other numeric type is converted
      // below, but a string cell in a numeric context, or the reverse, is a fault.
      if ((want == ztString) != (c->Type == ztString)) return Fault(want, Msg(kMsgVarType, name));
      ++pos_;
      ExprPtr e;
      switch (c->Type) {
        case ztInteger:
          // Cells flagged IsObject get the *Obj node of their type, and all other cells get the
          // *Var node.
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
    // Only functions are looked up here, so a procedure name inside an expression falls through to
    // kMsgUndefined.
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
    // A procedure call is typed as integer.
    const TZadType type = r.IsFunction ? r.ResultType : ztInteger;
    std::vector<ExprPtr> args;
    std::string error;
    // A routine without parameters reads no parentheses, so a following "(" is left for the
    // caller.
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
          // This scan finds the end of the argument. Example: in "g(1, h(2, 3))" the first
          // argument stops at the first comma, and the second runs from h through its own ")" to
          // the ")" at level 0.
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
          // The sub-parser is limited to the argument's tokens, so the argument's expression
          // cannot read past its "," or ")". Because it shares x_, its operators and nesting count
          // toward the same statement.
          Parser sub(x_, pos_, stop);
          args.push_back(sub.Typed(r.Parameters[k].Type));
          if (sub.failed()) {
            failed_ = true;
            // The empty message here relies on the sub-parser's own ErrorExpr inside args to carry
            // the reason.
            return std::make_unique<PartsThenFail>(type, std::move(args), std::string());
          }
          pos_ = stop;
        }
        if (error.empty()) {
          if (Tok().kind == ptSymbol && Tok().op == ')') {
            ++pos_;
          } else {
            // The argument count must match exactly: an extra argument leaves "," where ")" is
            // expected, and it is reported as a syntax error on ",".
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
      const TZadBuiltin* builtin = FindZadBuiltin(r);
      // An unknown built-in is turned into a PartsThenFail that names the routine, instead of
      // failing the parse here.
      if (!builtin) {
        return std::make_unique<PartsThenFail>(
            type, std::move(args),
            Msg(r.IsFunction ? kMsgUnknownBuiltinFunc : kMsgUnknownBuiltinProc, r.Name));
      }
      return MakeBuiltinCall(r, *builtin, std::move(args));
    }
    auto host = std::make_unique<HostCall>(type, &r);
    host->args = std::move(args);
    return host;
  }

  // --- statements

  StmtPtr Error(std::string message) { return std::make_unique<ErrorStmt>(std::move(message)); }
  // The message is head + keyword + "]", as in kMsgSyntax followed by "if]".
  StmtPtr KeywordError(const char* head, const char* keyword) {
    std::string m(head);
    m.append(keyword);
    m.push_back(']');
    return Error(std::move(m));
  }

  // Where the statement that starts at s ends: a block at its matching END; otherwise at ";"
  // at level 0, or at ELSE when the statement has no IF of its own.
  uint32_t Extent(uint32_t s, uint32_t e) const {
    // A BEGIN block extends through its matching END. Without a match it takes the whole range.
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
        // An ELSE at level 0 ends the statement only if no IF of its own came before it, which
        // gives a dangling ELSE to the nearest IF. In "if a then if b then x else y; z", the
        // Extent after the first THEN passes the ELSE and stops at ";".
        if (t.kw == kwElse && !has_if) return k;
        if (t.kw == kwIf) has_if = true;
      }
      if (OpensLevel(t)) {
        ++level;
      } else if (ClosesLevel(t)) {
        // A closing token at level 0 belongs to an enclosing construct, so the statement ends
        // before it.
        if (level == 0) return k;
        --level;
      }
    }
    return e;
  }

  // The END (or UNTIL when `until`) that closes a level opened just before s; e when none.
  uint32_t Matching(uint32_t s, uint32_t e, bool until) const {
    // The level starts at 1 for the opener just before s. The closer that brings it to 0 counts
    // only if it is of the wanted kind: a BEGIN closed by UNTIL returns e.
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

  // Returns the first occurrence with no regard for nesting, or e when there is none.
  uint32_t Find(uint32_t s, uint32_t e, Kw kw) const {
    for (uint32_t k = s; k < e; ++k)
      if (x_.toks[k].kw == kw) return k;
    return e;
  }

  ExprPtr Condition(uint32_t b, uint32_t e) {
    // The separate parser stops the condition at THEN, DO or OF. The condition opens with the type
    // of its first token and is then converted to integer.
    Parser p(x_, b, e);
    return p.Convert(p.Open(), ztInteger);
  }

  StmtPtr Statement() {
    const uint32_t b = pos_, e = end_;
    // An empty range, as between two ";" or in an empty block, is a no-op.
    if (b >= e) return std::make_unique<NopStmt>();
    const Token& t = x_.toks[b];
    std::string_view name = Text(t);
    if (t.kind != ptIdentifier) return Error(Msg(kMsgSyntax, name));
    std::string upper = ZadUpper(name);
    // Names are looked up before keywords. Keyword tokens are identifiers, so a routine or
    // variable that shares a keyword's spelling is taken as that name. A function called as a
    // statement has its result dropped by DropStmt.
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
        // Only the body's token range is stored; nothing inside the block is parsed here.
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
    // The message names the current token, which is still the variable itself.
    if (c->ReadOnly) return Error(Msg(kMsgReadOnly, Text(Tok())));
    ++pos_;
    const Token& t = Tok();
    if (!(t.kind == ptOperator2 && t.op == opAssign)) return Error(Msg(kMsgSyntax, Text(t)));
    ++pos_;
    ExprPtr e = Typed(c->Type);
    // Object cells take AssignObject whatever their type, and the value is still parsed in that
    // type.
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
    // THEN is the first one after IF. The THEN and ELSE parts are stored as token ranges and are
    // not parsed here.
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
    // The loop variable must be a writable integer variable.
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
    // The start parser covers "v := start", so Assignment checks ":=" and builds the initial
    // store. In "for i := 1 to 10 do", it covers "i := 1" and the limit parser covers "10".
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
    // The body is everything between REPEAT and its matching UNTIL, and the condition runs from
    // after UNTIL to the end of the range.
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
    // The END is matched from after OF, so nested blocks in the branches do not end the CASE.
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
      // ELSE takes every token up to the CASE's END as the else list, and branch reading stops
      // there.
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
      // A branch without a ":" records kMsgBadExpr followed by "case]" and ends branch reading, so
      // later branches are not built.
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

  // Labels split at "," at parenthesis depth 0, and the first ".." at depth 0 splits a label into
  // lo and hi. Each bound is parsed as an integer condition. Example: "1, 3..5" gives {lo 1} and
  // {lo 3, hi 5}.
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
  // The state is shared with the caller and with every sub-parser: tokens, variable and routine
  // lookups, and the operator and depth counts.
  Impl& x_;
  uint32_t pos_, end_;
  bool failed_ = false;
  // The sentinel that Tok and TokAt return outside the range.
  Token eof_{ptEOF, kwNone, opNone, 0, 0};
};

}  // namespace

StmtPtr ParseStatement(TRun& x, uint32_t b, uint32_t e) {
  // Each statement starts a fresh operator count, which its conditions and arguments then share.
  x.operators = 0;
  Parser p(x, b, e);
  return p.Statement();
}

std::unique_ptr<TZadRoutine> ParsePrototype(const std::string& line, const TRun* x) {
  // The whole line is upper-cased, so routine and parameter names are stored upper-case, which is
  // the form the parser's lookups use. Example: "procedure Show(a, b: integer; s: string);" gives
  // SHOW with A and B as integers and S as a string.
  std::string text(ZadTrim(ZadUpper(line)));
  auto r = std::make_unique<TZadRoutine>();
  std::string_view rest;
  // This is a prefix test, and the keyword must be followed by a space.
  if (text.rfind("PROCEDURE ", 0) == 0) {
    rest = std::string_view(text).substr(10);
  } else if (text.rfind("FUNCTION ", 0) == 0) {
    r->IsFunction = true;
    rest = std::string_view(text).substr(9);
  } else {
    Fail(kMsgBadPrototype);
  }
  rest = ZadTrim(rest);
  // The line must end in ";", which is stripped before tokenising.
  if (rest.empty() || rest.back() != ';') Fail(kMsgBadPrototype);
  rest.remove_suffix(1);
  TPPAParser p(rest);
  if (p.Kind() != ptIdentifier) Fail(kMsgBadPrototype);
  r->Name = std::string(p.Text());
  // Duplicates are checked against the run's existing procedures and functions only when a run is
  // given.
  if (x && (x->procedures.count(r->Name) || x->functions.count(r->Name)))
    Fail(Msg(kMsgDupRoutine, r->Name));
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
    // This is only a presence check for some ")" in the text. The loop below checks the actual
    // structure.
    if (rest.find(')') == std::string_view::npos) Fail(kMsgBadPrototype);
    p.Next();
    while (true) {
      std::vector<std::string> names;
      while (true) {
        if (p.Kind() != ptIdentifier) Fail(Msg(kMsgSyntax, p.Text()));
        std::string n(p.Text());
        // A parameter name may not repeat an earlier group or its own group.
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
    // The prototype's own final ";" was stripped, so a ";" here introduces an optional "INDEX n",
    // as in "FUNCTION F: REAL; INDEX 3;". If what follows INDEX is not an integer, it is ignored.
    if (p.Kind() == ptIdentifier && p.Text() == "INDEX") {
      p.Next();
      if (p.Kind() == ptInteger) r->Index = static_cast<int32_t>(ZadIntegerLiteral(p.Text()));
    }
  }
  return r;
}

}  // namespace poro::zad
