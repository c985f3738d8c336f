#pragma once
// Subset construction of a deterministic automaton over 16-bit character codes, and the
// detection of expressions that are a fixed string.

#include <cstdint>
#include <string>
#include <vector>

#include "search/re_nfa.h"

namespace poro {

struct TRE_DFATransition {
  uint16_t lo = 0;
  uint16_t hi = 0;
  int target = 0;
};

struct TRE_DFAState {
  TRE_NFAStateSet StateSet;  // released once the automaton is complete
  bool Processed = false;
  bool Final = false;
  std::vector<TRE_DFATransition> Transitions;  // sorted by lo, disjoint
};

class TRE_DFA {
 public:
  // Builds the whole automaton; raises ERegExpParser past the size limit.
  explicit TRE_DFA(const TRE_NFA& nfa);

  static constexpr int kNone = -1;
  int InitialState() const { return 0; }
  // The state after reading code c in state s, or kNone.
  int NextState(int s, uint16_t c) const;
  bool IsFinal(int s) const { return states_[static_cast<size_t>(s)].Final; }
  size_t StateCount() const { return states_.size(); }
  const TRE_DFAState& State(int s) const { return states_[static_cast<size_t>(s)]; }

  bool HeadAnchor = false;
  bool TailAnchor = false;
  bool IsSimpleString = false;
  std::string SimpleString;  // CP932 bytes
  // The codes of SimpleString, one per character.
  std::vector<uint16_t> SimpleCodes;

  static constexpr size_t kMaxStates = 20000;
  static constexpr size_t kMaxSetBytes = size_t{64} << 20;

 private:
  void Closure(TRE_NFAStateSet& set, std::vector<int>& members, const TRE_NFA& nfa) const;
  void FindSimpleString();

  std::vector<TRE_DFAState> states_;
};

}  // namespace poro
