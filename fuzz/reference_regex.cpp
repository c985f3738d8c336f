// The slow reference regular-expression matcher: a recursive-descent parser of the syntax and
// a matcher over sets of end positions.
#include "reference_regex.h"

#include <set>
#include <string>

namespace poro::fuzz {

// A node of the expression tree. kRange takes one code, kHead and kTail are the two anchors,
// kConcat is `a` then `b`, kUnion is `a` or `b`, kStar is zero or more of `a`, and kEmpty takes
// nothing.
struct TReferenceRegex::Node {
  enum Kind { kRange, kHead, kTail, kConcat, kUnion, kStar, kEmpty } kind = kEmpty;
  // kRange: one code of any of the ranges.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> ranges;
  // The operands: both of them for kConcat and kUnion, only `a` for kStar. They are shared because
  // "+" builds a node that uses the same operand twice.
  std::shared_ptr<const Node> a, b;
};

namespace {

using NodeP = std::shared_ptr<const TReferenceRegex::Node>;
using Node = TReferenceRegex::Node;

// Thrown at any depth of the parse. Parse catches it and returns nothing.
struct Invalid {};

NodeP Make(Node::Kind k, NodeP a = nullptr, NodeP b = nullptr) {
  auto n = std::make_shared<Node>();
  n->kind = k;
  n->a = std::move(a);
  n->b = std::move(b);
  return n;
}

NodeP Ranges(std::vector<std::pair<std::uint16_t, std::uint16_t>> r) {
  auto n = std::make_shared<Node>();
  n->kind = Node::kRange;
  n->ranges = std::move(r);
  return n;
}

// What "." takes: every code from 1 to 0xFCFC except 0x0A and 0x0D. A negated class is cut from
// these same ranges.
const std::vector<std::pair<std::uint16_t, std::uint16_t>> kAny = {
    {0x0001, 0x0009}, {0x000B, 0x000C}, {0x000E, 0xFCFC}};

// A lead byte and the byte after it form one 16-bit code, lead high: 0x82 0xA0 reads as 0x82A0.
bool IsLead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Token kinds of the syntax.
enum Tok {
  tChar,
  tRange,
  tBar,
  tLPar,
  tRPar,
  tStar,
  tPlus,
  tQMark,
  tLBra,
  tLBraNeg,
  tRBra,
  tDot,
  tHead,
  tTail,
  tEnd
};

class Parser {
 public:
  explicit Parser(std::string_view e) : e_(e) {}

  NodeP Run() {
    Next();
    NodeP n = Expression();
    if (tok_ != tEnd) throw Invalid();
    return n;
  }

 private:
  // One character: a code, or the end.
  bool Get(std::uint16_t& c) {
    if (p_ >= e_.size()) return false;
    auto b = static_cast<unsigned char>(e_[p_]);
    if (IsLead(b)) {
      // A lead byte that is the last byte of the expression makes the whole expression invalid.
      if (p_ + 1 >= e_.size()) throw Invalid();
      c = static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(e_[p_ + 1]));
      p_ += 2;
    } else {
      c = b;
      ++p_;
    }
    return true;
  }

  // Called after a backslash. \x reads up to four hex digits, so "\x12345" gives 0x1234 and leaves
  // "5". Octal reads up to six digits and must fit in 16 bits: "\177777" is 0xFFFF, while
  // "\200000" is refused. Any other character stands for itself, so "\." is a literal '.'.
  std::uint16_t Escape() {
    std::uint16_t c;
    if (!Get(c)) throw Invalid();
    if (c == 'b') return 8;
    if (c == 'n') return 10;
    if (c == 'r') return 13;
    if (c == 't') return 9;
    if (c == 'x') {
      unsigned v = 0;
      int n = 0;
      for (; n < 4 && p_ < e_.size() && std::isxdigit(static_cast<unsigned char>(e_[p_])); ++n) {
        const char d = e_[p_++];
        v = v * 16 + static_cast<unsigned>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
      }
      if (n == 0) throw Invalid();
      return static_cast<std::uint16_t>(v);
    }
    if (c >= '0' && c <= '7') {
      unsigned v = c - '0';
      for (int n = 1; n < 6 && p_ < e_.size() && e_[p_] >= '0' && e_[p_] <= '7'; ++n)
        v = v * 8 + static_cast<unsigned>(e_[p_++] - '0');
      if (v > 0xFFFF) throw Invalid();
      return static_cast<std::uint16_t>(v);
    }
    return c;
  }

  void Next() {
    std::uint16_t c;
    // Inside brackets, each token is one item, a single code or a lo-hi range. ']' is tested
    // before escapes, so "\]" is a literal.
    if (in_class_) {
      if (!Get(c)) throw Invalid();
      if (c == ']') {
        in_class_ = false;
        tok_ = tRBra;
        return;
      }
      if (c == '\\') c = Escape();
      // The position after the first code. It is restored when no range follows, so the byte
      // peeked at is read again as the next item.
      const std::size_t back = p_;
      std::uint16_t d;
      if (!Get(d)) throw Invalid();
      if (d == '-') {
        const std::size_t dash_end = p_;
        std::uint16_t hi;
        if (!Get(hi)) throw Invalid();
        // In "a-]" the dash is literal: rewinding to it makes 'a' a tChar. The next call yields
        // '-' and the one after closes the class.
        if (hi == ']') {
          p_ = back;
          (void)dash_end;
        } else {
          if (hi == '\\') hi = Escape();
          // A descending range such as "z-a" is invalid; "a-a" is allowed.
          if (hi < c) throw Invalid();
          tok_ = tRange;
          lo_ = c;
          hi_ = hi;
          return;
        }
      } else {
        p_ = back;
      }
      tok_ = tChar;
      lo_ = hi_ = c;
      return;
    }
    if (!Get(c)) {
      tok_ = tEnd;
      return;
    }
    switch (c) {
      case '|':
        tok_ = tBar;
        return;
      case '(':
        tok_ = tLPar;
        return;
      case ')':
        tok_ = tRPar;
        return;
      case '*':
        tok_ = tStar;
        return;
      case '+':
        tok_ = tPlus;
        return;
      case '?':
        tok_ = tQMark;
        return;
      case '.':
        tok_ = tDot;
        return;
      case '^':
        tok_ = tHead;
        return;
      case '$':
        tok_ = tTail;
        return;
      // Outside brackets ']' becomes tRBra, which Primary refuses, so a stray ']' makes the
      // expression invalid.
      case ']':
        tok_ = tRBra;
        return;
      // "[" alone at the end is invalid. "[]" closes at once with no items, and Primary refuses
      // it.
      case '[': {
        std::uint16_t d;
        const std::size_t back = p_;
        if (!Get(d)) throw Invalid();
        if (d == '^') {
          tok_ = tLBraNeg;
        } else {
          p_ = back;
          tok_ = tLBra;
        }
        in_class_ = true;
        return;
      }
      case '\\':
        // An escaped character is always a literal, so "\*" takes '*'.
        c = Escape();
        break;
      default:
        break;
    }
    tok_ = tChar;
    lo_ = hi_ = c;
  }

  // Expression = Term ('|' Term)*, folded left into kUnion nodes.
  NodeP Expression() {
    NodeP n = Term();
    while (tok_ == tBar) {
      Next();
      n = Make(Node::kUnion, n, Term());
    }
    return n;
  }

  NodeP Term() {
    // An empty alternative, as in "a|" or "()", takes nothing.
    if (tok_ == tBar || tok_ == tRPar || tok_ == tEnd) return Make(Node::kEmpty);
    NodeP n = Factor();
    while (tok_ != tBar && tok_ != tRPar && tok_ != tEnd)
      n = Make(Node::kConcat, n, Factor());
    return n;
  }

  // A Primary takes at most one postfix operator. In "a**" the second '*' reaches Primary, which
  // throws.
  NodeP Factor() {
    NodeP p = Primary();
    if (tok_ == tStar) {
      Next();
      return Make(Node::kStar, p);
    }
    if (tok_ == tPlus) {
      Next();
      // "p+" is built as p followed by p*, and both parts share p.
      return Make(Node::kConcat, p, Make(Node::kStar, p));
    }
    if (tok_ == tQMark) {
      Next();
      return Make(Node::kUnion, p, Make(Node::kEmpty));
    }
    return p;
  }

  NodeP Primary() {
    switch (tok_) {
      case tChar: {
        NodeP n = Ranges({{lo_, hi_}});
        Next();
        return n;
      }
      case tLPar: {
        Next();
        NodeP n = Expression();
        if (tok_ != tRPar) throw Invalid();
        Next();
        return n;
      }
      case tLBra:
      case tLBraNeg: {
        const bool negate = tok_ == tLBraNeg;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> items;
        Next();
        while (tok_ == tChar || tok_ == tRange) {
          items.emplace_back(lo_, hi_);
          Next();
        }
        // An empty class is invalid.
        if (tok_ != tRBra || items.empty()) throw Invalid();
        Next();
        if (!negate) return Ranges(items);
        // Every character of "." that no item covers.
        std::vector<std::pair<std::uint16_t, std::uint16_t>> rest;
        // The complement is found by walking each "." range in runs of equal coverage. For "[^a]"
        // the range 0x0E to 0xFCFC gives 0x0E to 0x60 and 0x62 to 0xFCFC.
        for (auto [lo, hi] : kAny) {
          for (unsigned c = lo; c <= hi;) {
            bool covered = false;
            for (auto [a, b] : items)
              covered = covered || (c >= a && c <= b);
            unsigned e = c;
            while (e + 1 <= hi) {
              bool next_covered = false;
              for (auto [a, b] : items)
                next_covered = next_covered || (e + 1 >= a && e + 1 <= b);
              if (next_covered != covered) break;
              ++e;
            }
            if (!covered)
              rest.emplace_back(static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(e));
            c = e + 1;
          }
        }
        return Ranges(rest);
      }
      case tDot:
        Next();
        return Ranges(kAny);
      // '^' and '$' become anchor nodes anywhere in the expression. Ends and Walk decide by
      // position whether they act as anchors.
      case tHead:
        Next();
        return Make(Node::kHead);
      case tTail:
        Next();
        return Make(Node::kTail);
      default:
        throw Invalid();
    }
  }

  std::string_view e_;
  std::size_t p_ = 0;
  // Set by '[' and cleared by ']'. It switches Next between its class scanner and its main
  // scanner.
  bool in_class_ = false;
  Tok tok_ = tEnd;
  // The code or range of the current tChar or tRange token.
  std::uint16_t lo_ = 0, hi_ = 0;
};

// The set of positions where `n` can end when it starts at `i`. `first` and `last`: whether
// the node stands at the very start or end of the expression, where "^" and "$" are anchors.
std::set<std::size_t> Ends(const Node& n, std::size_t i, bool first, bool last,
                           const std::vector<std::uint16_t>& s, std::uint16_t head,
                           std::uint16_t tail) {
  // At most one end, i + 1, and only when the code at i lies within [lo, hi].
  auto one = [&](std::uint16_t lo, std::uint16_t hi) {
    std::set<std::size_t> r;
    if (i < s.size() && s[i] >= lo && s[i] <= hi) r.insert(i + 1);
    return r;
  };
  switch (n.kind) {
    case Node::kRange: {
      std::set<std::size_t> r;
      for (auto [lo, hi] : n.ranges)
        for (std::size_t e : one(lo, hi))
          r.insert(e);
      return r;
    }
    case Node::kHead:
      // Only a head at the very start takes `head`; anywhere else it takes a literal '^'. kConcat
      // passes `first` only to its left side and kStar clears it, so in "a^" and "(^)*" the '^' is
      // literal.
      return first ? one(head, head) : one('^', '^');
    case Node::kTail:
      return last ? one(tail, tail) : one('$', '$');
    case Node::kEmpty:
      // Empty ends where it starts.
      return {i};
    case Node::kUnion: {
      auto r = Ends(*n.a, i, first, last, s, head, tail);
      for (std::size_t e : Ends(*n.b, i, first, last, s, head, tail))
        r.insert(e);
      return r;
    }
    case Node::kConcat: {
      std::set<std::size_t> r;
      for (std::size_t m : Ends(*n.a, i, first, false, s, head, tail))
        for (std::size_t e : Ends(*n.b, m, false, last, s, head, tail))
          r.insert(e);
      return r;
    }
    case Node::kStar: {
      // Repeats `a` until no new end appears. `frontier` holds only the ends first seen in the
      // last round. Ends never pass the sequence's end, so this stops, even when `a` can take
      // nothing.
      std::set<std::size_t> r{i}, frontier{i};
      while (!frontier.empty()) {
        std::set<std::size_t> next;
        for (std::size_t m : frontier)
          for (std::size_t e : Ends(*n.a, m, false, false, s, head, tail))
            if (r.insert(e).second) next.insert(e);
        frontier = std::move(next);
      }
      return r;
    }
  }
  return {};
}

// Appends to `out` a sequence `n` matches, steered by the choice bytes.
bool Walk(const Node& n, bool first, bool last, std::string_view choices, std::size_t& k,
          std::vector<std::uint16_t>& out, std::uint16_t head, std::uint16_t tail, int depth) {
  // The next choice byte, or 0 once they run out, so a walk is defined for any input.
  auto choice = [&]() -> unsigned {
    return k < choices.size() ? static_cast<unsigned char>(choices[k++]) : 0;
  };
  // Past depth 50, or after more than 24 codes, the walk gives up and Sample returns nothing.
  if (depth > 50 || out.size() > 24) return false;
  switch (n.kind) {
    case Node::kRange: {
      // One byte picks the range, and a 16-bit number taken modulo the span picks the code within
      // it. For 0x0E to 0xFCFC the span is 0xFCEF.
      const auto [lo, hi] = n.ranges[choice() % n.ranges.size()];
      const unsigned span = static_cast<unsigned>(hi - lo) + 1;
      out.push_back(static_cast<std::uint16_t>(lo + (choice() << 8 | choice()) % span));
      return true;
    }
    case Node::kHead:
      out.push_back(first ? head : '^');
      return true;
    case Node::kTail:
      out.push_back(last ? tail : '$');
      return true;
    case Node::kEmpty:
      return true;
    case Node::kUnion:
      // The low bit of a choice takes `b`; otherwise it takes `a`.
      return Walk(choice() & 1 ? *n.b : *n.a, first, last, choices, k, out, head, tail, depth + 1);
    case Node::kConcat:
      return Walk(*n.a, first, false, choices, k, out, head, tail, depth + 1) &&
             Walk(*n.b, false, last, choices, k, out, head, tail, depth + 1);
    case Node::kStar: {
      // A star repeats 0, 1 or 2 times.
      const unsigned times = choice() % 3;
      for (unsigned t = 0; t < times; ++t)
        if (!Walk(*n.a, false, false, choices, k, out, head, tail, depth + 1)) return false;
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<TReferenceRegex> TReferenceRegex::Parse(std::string_view expression) {
  try {
    TReferenceRegex r;
    r.root_ = Parser(expression).Run();
    return r;
  } catch (const Invalid&) {
    return std::nullopt;
  }
}

bool TReferenceRegex::Matches(const std::vector<std::uint16_t>& codes, std::uint16_t head,
                              std::uint16_t tail) const {
  // The whole sequence matches only when some way through it ends exactly at its end.
  return Ends(*root_, 0, true, true, codes, head, tail).count(codes.size()) > 0;
}

std::optional<std::vector<std::uint16_t>> TReferenceRegex::Sample(std::string_view choices,
                                                                  std::uint16_t head,
                                                                  std::uint16_t tail) const {
  std::vector<std::uint16_t> out;
  std::size_t k = 0;
  // Walk passes `first` and `last` the same way Ends does, so anchors come out as `head` and
  // `tail` exactly where Matches reads them so.
  if (!Walk(*root_, true, true, choices, k, out, head, tail, 0)) return std::nullopt;
  return out;
}

}  // namespace poro::fuzz
