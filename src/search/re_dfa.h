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

  // The whole automaton is built when the expression is compiled, and subset construction can
  // grow exponentially ("(a|b)*a" then n times "(a|b)" needs 2^(n+1) states): past these an
  // expression is refused as too complex instead of taking the memory and the time.
  // Measured (optimised build, 2-core machine under load): 2^14 states build in 0.34 s within
  // 8 MB; 2^15 states are refused after 0.16 s.
  static constexpr size_t kMaxStates = 20000;
  // The NFA state sets the building keeps (one bit per NFA state each): bounds the memory when
  // the NFA is large and the state count alone would allow gigabytes. Measured as above: a
  // literal of 10,000 characters still compiles (0.7 s, 18 MB); one of 30,000 is refused here
  // after 3.3 s at a peak of 73 MB.
  static constexpr size_t kMaxSetBytes = size_t{64} << 20;

 private:
  void Closure(TRE_NFAStateSet& set, std::vector<int>& members, const TRE_NFA& nfa) const;
  void FindSimpleString();

  std::vector<TRE_DFAState> states_;
};

}  // namespace poro
