#pragma once
// Parser of search expressions into a tree of character ranges, and the splitting of those
// ranges into disjoint pieces so that one automaton transition can carry a whole range.

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "search/re_scanner.h"

namespace poro {

enum TREOperation {
  opCharRange = 0,
  opLHead = 1,
  opLTail = 2,
  opConcat = 3,
  opUnion = 4,
  opClosure = 5,
  opEmpty = 6,
};

struct TRENode {
  TREOperation op = opEmpty;
  uint16_t lo = 0;  // opCharRange: the range; opLHead / opLTail: the code of "^" / "$"
  uint16_t hi = 0;
  int left = -1;
  int right = -1;
};

// Nodes and leaves of one parse. A subtree may be referenced twice (the operand of "+"), so the
// tree is a directed acyclic graph; nodes are addressed by index.
class TREParseTree {
 public:
  int MakeInternalNode(TREOperation op, int left, int right);
  int MakeAnchorNode(TREOperation op, uint16_t code);
  // The leaf of lo..hi; an existing leaf of the same range is returned.
  int MakeLeaf(uint16_t lo, uint16_t hi);
  // A node matching any one of the given disjoint ranges (a union of leaves), or a leaf that
  // never matches when the list is empty.
  int MakeRangeUnion(const std::vector<std::pair<uint16_t, uint16_t>>& ranges);

  // Splits every leaf into pieces so that no two leaves overlap; the extra codes (the anchor
  // codes and the literal "^" and "$") become pieces of their own as well. A split leaf turns
  // into a union of its pieces in place, so every parent still sees the same characters.
  void MakeLeavesDisjoint(const std::vector<uint16_t>& extra_codes);

  const TRENode& Node(int i) const { return nodes_[static_cast<size_t>(i)]; }
  size_t NodeCount() const { return nodes_.size(); }
  const std::vector<int>& Leaves() const { return leaves_; }
  int Root = -1;

 private:
  int Add(const TRENode& n);
  std::vector<TRENode> nodes_;
  std::vector<int> leaves_;
  std::map<uint32_t, int> leaf_by_range_;
};

class TREParser {
 public:
  explicit TREParser(std::string_view expression);
  // Parses the whole expression; raises ERegExpParser on a syntax error.
  void Run();
  TREParseTree& ParseTree() { return tree_; }

  // Deepest nesting of groups and classes accepted: the parser and the NFA builder recurse
  // once per level, so the limit keeps deep nesting from overflowing the stack (a worker
  // thread's stack included); no real expression nests this deep.
  static constexpr int kMaxDepth = 200;
  // Most tree nodes accepted: the tree becomes at least as many NFA states, so this stops a
  // huge expression before the NFA's own limits are reached.
  static constexpr size_t kMaxNodes = 200000;

 private:
  int Expression();
  int Term();
  int Factor();
  int Primary();
  int CharClass(bool negated);
  int AnyChar();
  void Next() { scanner_.GetToken(); }
  [[noreturn]] void Fail(const char* message) const;
  void CheckSize() const;

  TREScanner scanner_;
  TREParseTree tree_;
  int depth_ = 0;
};

}  // namespace poro
