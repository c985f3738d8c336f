#pragma once
// Thompson construction of a nondeterministic automaton from a parse tree whose leaves are
// disjoint. State 0 is the initial state and state 1 the final state.

#include <cstdint>
#include <vector>

#include "search/re_parser.h"

namespace poro {

struct TRE_NFATransition {
  uint16_t lo = 0;
  uint16_t hi = 0;
  bool epsilon = false;  // a separate flag, so that every 16-bit code can still be a label
  int target = 0;
};

// A set of NFA states, one bit per state.
class TRE_NFAStateSet {
 public:
  TRE_NFAStateSet() = default;
  explicit TRE_NFAStateSet(size_t state_count) : bits_(state_count / 64 + 1, 0) {}
  void Include(int s) { bits_[static_cast<size_t>(s) >> 6] |= uint64_t{1} << (s & 63); }
  bool Has(int s) const { return bits_[static_cast<size_t>(s) >> 6] >> (s & 63) & 1; }
  bool operator==(const TRE_NFAStateSet& o) const { return bits_ == o.bits_; }
  const std::vector<uint64_t>& Words() const { return bits_; }
  size_t Bytes() const { return bits_.size() * sizeof(uint64_t); }
  void Clear() { std::vector<uint64_t>().swap(bits_); }

 private:
  std::vector<uint64_t> bits_;
};

class TRE_NFA {
 public:
  TRE_NFA(const TREParseTree& tree, uint16_t line_head_code, uint16_t line_tail_code);

  // Builds the states for the tree's root from state 0 to state 1. Raises ERegExpParser when
  // the automaton would exceed its size limit.
  void GenerateStateList();

  size_t StateCount() const { return states_.size(); }
  const std::vector<TRE_NFATransition>& Transitions(int s) const {
    return states_[static_cast<size_t>(s)];
  }

  bool HeadAnchor = false;  // the expression begins with a line-head anchor
  bool TailAnchor = false;  // the expression ends with a line-tail anchor
  uint16_t LineHeadCode;
  uint16_t LineTailCode;

  // Bounds on the automaton of one expression, so that a pasted or generated expression cannot
  // exhaust memory before the DFA's own limits are reached (each DFA state holds a set of one bit
  // per NFA state). Measured as for TRE_DFA: 5,000 classes in a row compile in 0.1 s.
  static constexpr size_t kMaxStates = 60000;
  static constexpr size_t kMaxTransitions = 600000;

 private:
  int NewState();
  void AddTransition(int from, int to, uint16_t lo, uint16_t hi, bool epsilon);

  const TREParseTree& tree_;
  std::vector<std::vector<TRE_NFATransition>> states_;
  size_t transitions_ = 0;
};

}  // namespace poro
