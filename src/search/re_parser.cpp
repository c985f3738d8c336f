// The expression parser and the splitting of character ranges into disjoint pieces.
#include "search/re_parser.h"

#include <algorithm>
#include <stdexcept>

namespace poro {

namespace {

using Range = std::pair<uint16_t, uint16_t>;

// Every code but NUL, LF and CR.
const std::vector<Range>& AnyCharRanges() {
  // The ranges leave out 0x00, 0x0A and 0x0D and stop at 0xFCFC.
  static const std::vector<Range> ranges = {{0x0001, 0x0009}, {0x000B, 0x000C}, {0x000E, 0xFCFC}};
  return ranges;
}

}  // namespace

// Nodes are only appended, so an index stays valid for the life of the tree.
int TREParseTree::Add(const TRENode& n) {
  nodes_.push_back(n);
  return static_cast<int>(nodes_.size() - 1);
}

int TREParseTree::MakeInternalNode(TREOperation op, int left, int right) {
  if (op == opUnion && (left < 0 || right < 0))
    throw std::logic_error("TREParseTree : 致命的エラー");
  TRENode n;
  n.op = op;
  n.left = left;
  n.right = right;
  return Add(n);
}

int TREParseTree::MakeAnchorNode(TREOperation op, uint16_t code) {
  TRENode n;
  n.op = op;
  n.lo = n.hi = code;
  return Add(n);
}

// lo sits in the high 16 bits of the key and hi in the low, e.g. 0x61..0x7A gives 0x0061007A, so
// each range has at most one leaf.
int TREParseTree::MakeLeaf(uint16_t lo, uint16_t hi) {
  uint32_t key = static_cast<uint32_t>(lo) << 16 | hi;
  auto it = leaf_by_range_.find(key);
  if (it != leaf_by_range_.end()) return it->second;
  TRENode n;
  n.op = opCharRange;
  n.lo = lo;
  n.hi = hi;
  int i = Add(n);
  leaves_.push_back(i);
  leaf_by_range_.emplace(key, i);
  return i;
}

int TREParseTree::MakeRangeUnion(const std::vector<Range>& ranges) {
  // Code 0 never occurs in searched text (NUL reads as a space), so its leaf matches nothing.
  if (ranges.empty()) return MakeLeaf(0, 0);
  // A balanced union keeps the tree shallow for long lists.
  std::vector<int> level;
  level.reserve(ranges.size());
  for (const auto& r : ranges)
    level.push_back(MakeLeaf(r.first, r.second));
  // Pairs neighbours level by level; 5 leaves become 3 nodes, then 2, then 1, so depth grows with
  // the logarithm of the count.
  while (level.size() > 1) {
    std::vector<int> up;
    for (size_t i = 0; i + 1 < level.size(); i += 2)
      up.push_back(MakeInternalNode(opUnion, level[i], level[i + 1]));
    if (level.size() % 2) up.push_back(level.back());
    level.swap(up);
  }
  return level[0];
}

void TREParseTree::MakeLeavesDisjoint(const std::vector<uint16_t>& extra_codes) {
  // Piece boundaries: every low end and every high end + 1.
  std::vector<uint32_t> cuts;
  std::vector<int> original = leaves_;
  for (int i : original) {
    cuts.push_back(nodes_[static_cast<size_t>(i)].lo);
    cuts.push_back(static_cast<uint32_t>(nodes_[static_cast<size_t>(i)].hi) + 1);
  }
  for (uint16_t c : extra_codes) {
    cuts.push_back(c);
    cuts.push_back(static_cast<uint32_t>(c) + 1);
  }
  // Example: leaves a-z and 'e' give cuts 0x61, 0x65, 0x66, 0x7B after sorting and removing
  // duplicates.
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  for (int i : original) {
    uint32_t lo = nodes_[static_cast<size_t>(i)].lo;
    uint32_t hi = nodes_[static_cast<size_t>(i)].hi;
    // first..last are the cuts in (lo, hi]. For a-z these are 0x65 and 0x66, giving pieces a-d, e
    // and f-z. For 'e' they coincide, so it is skipped.
    auto first = std::upper_bound(cuts.begin(), cuts.end(), lo);
    auto last = std::upper_bound(cuts.begin(), cuts.end(), hi);
    if (first == last) continue;  // no cut inside: already a piece
    std::vector<Range> pieces;
    uint32_t from = lo;
    for (auto it = first; it != last; ++it) {
      pieces.emplace_back(static_cast<uint16_t>(from), static_cast<uint16_t>(*it - 1));
      from = *it;
    }
    pieces.emplace_back(static_cast<uint16_t>(from), static_cast<uint16_t>(hi));
    // A piece equal to an existing leaf's range reuses that leaf, and new pieces are appended to
    // leaves_ by MakeLeaf.
    int u = MakeRangeUnion(pieces);
    // The leaf becomes the union of its pieces; its range entry now names no leaf.
    leaf_by_range_.erase(lo << 16 | hi);
    // Overwriting index i in place means every parent that refers to i now reaches the union
    // without being edited.
    nodes_[static_cast<size_t>(i)] = nodes_[static_cast<size_t>(u)];
  }
  // Only the overwritten originals stop being opCharRange, so this drops them and keeps every
  // piece.
  leaves_.erase(
      std::remove_if(leaves_.begin(), leaves_.end(),
                     [&](int i) { return nodes_[static_cast<size_t>(i)].op != opCharRange; }),
      leaves_.end());
}

TREParser::TREParser(std::string_view expression) : scanner_(expression) {}

void TREParser::Fail(const char* message) const {
  throw ERegExpParser(message, static_cast<int>(scanner_.TokenStart) + 1);
}

void TREParser::CheckSize() const {
  if (tree_.NodeCount() > kMaxNodes) Fail(re_msg::kTooComplex);
}

void TREParser::Run() {
  // Loads the first token before parsing starts.
  Next();
  tree_.Root = Expression();
  if (scanner_.Token != tkEnd) Fail(re_msg::kExtraChars);
}

int TREParser::Expression() {
  int left = Term();
  // Alternatives join from the left, so "a|b|c" becomes ((a|b)|c).
  while (scanner_.Token == tkUnion) {
    Next();
    int right = Term();
    left = tree_.MakeInternalNode(opUnion, left, right);
  }
  return left;
}

int TREParser::Term() {
  TREToken t = scanner_.Token;
  // An empty alternative, as in "a|" or "()", becomes an opEmpty node.
  if (t == tkUnion || t == tkRPar || t == tkEnd) return tree_.MakeInternalNode(opEmpty, -1, -1);
  int left = Factor();
  while (scanner_.Token != tkUnion && scanner_.Token != tkRPar && scanner_.Token != tkEnd) {
    int right = Factor();
    left = tree_.MakeInternalNode(opConcat, left, right);
  }
  return left;
}

int TREParser::Factor() {
  int p = Primary();
  switch (scanner_.Token) {
    case tkStar:
      Next();
      p = tree_.MakeInternalNode(opClosure, p, -1);
      break;
    case tkPlus:
      Next();
      // "+" is p followed by p*, referring to the same subtree p twice.
      p = tree_.MakeInternalNode(opConcat, p, tree_.MakeInternalNode(opClosure, p, -1));
      break;
    case tkQMark:
      Next();
      p = tree_.MakeInternalNode(opUnion, p, tree_.MakeInternalNode(opEmpty, -1, -1));
      break;
    default:
      break;
  }
  // Checked after each factor, so an oversized expression stops while it is still being parsed.
  CheckSize();
  return p;
}

int TREParser::Primary() {
  int n;
  switch (scanner_.Token) {
    case tkChar:
      n = tree_.MakeLeaf(scanner_.Code, scanner_.Code);
      Next();
      return n;
    case tkLPar:
      // The depth counts nesting of parentheses only.
      if (++depth_ > kMaxDepth) Fail(re_msg::kTooComplex);
      Next();
      n = Expression();
      if (scanner_.Token != tkRPar) Fail(re_msg::kNeedRPar);
      --depth_;
      Next();
      return n;
    case tkLBra:
    case tkLBraNeg: {
      bool negated = scanner_.Token == tkLBraNeg;
      Next();
      n = CharClass(negated);
      if (scanner_.Token != tkRBra) Fail(re_msg::kNeedRBracket);
      Next();
      return n;
    }
    case tkDot:
      Next();
      return AnyChar();
    case tkLHead:
      // The anchor keeps its literal code so that, away from the ends, it matches '^' itself.
      n = tree_.MakeAnchorNode(opLHead, '^');
      Next();
      return n;
    case tkLTail:
      n = tree_.MakeAnchorNode(opLTail, '$');
      Next();
      return n;
    default:
      Fail(re_msg::kNeedPrimary);
  }
}

int TREParser::AnyChar() {
  return tree_.MakeRangeUnion(AnyCharRanges());
}

int TREParser::CharClass(bool negated) {
  std::vector<Range> items;
  while (scanner_.Token == tkChar || scanner_.Token == tkCharRange) {
    uint16_t lo = scanner_.Code;
    uint16_t hi = scanner_.Token == tkCharRange ? scanner_.Code2 : lo;
    items.emplace_back(lo, hi);
    Next();
  }
  if (items.empty()) Fail(re_msg::kBadClass);
  if (!negated) {
    int n = -1;
    for (const auto& r : items) {
      int leaf = tree_.MakeLeaf(r.first, r.second);
      n = n < 0 ? leaf : tree_.MakeInternalNode(opUnion, n, leaf);
    }
    return n;
  }
  // Any character minus the class.
  std::sort(items.begin(), items.end());
  std::vector<Range> rest;
  for (const auto& any : AnyCharRanges()) {
    uint32_t from = any.first;
    for (const auto& r : items) {
      if (r.second < from || r.first > any.second) continue;
      if (r.first > from)
        rest.emplace_back(static_cast<uint16_t>(from), static_cast<uint16_t>(r.first - 1));
      // max keeps from from moving back when one class range lies inside an earlier one.
      from = std::max<uint32_t>(from, static_cast<uint32_t>(r.second) + 1);
    }
    if (from <= any.second) rest.emplace_back(static_cast<uint16_t>(from), any.second);
  }
  return tree_.MakeRangeUnion(rest);
}

}  // namespace poro
