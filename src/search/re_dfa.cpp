// Subset construction of the deterministic automaton and fixed-string detection.
#include "search/re_dfa.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace poro {

namespace {

// The raw bytes of the bit words serve as the hash key, so two sets give equal keys exactly when
// their words match; every set here is sized from the same NFA state count, so all keys have one
// length.
std::string_view SetKey(const TRE_NFAStateSet& s) {
  return {reinterpret_cast<const char*>(s.Words().data()), s.Bytes()};
}

}  // namespace

// Adds every state reachable from members by epsilon transitions alone, marking it in set and
// appending it to members; callers must already have marked members in set, and the Has check
// pushes each state at most once.
void TRE_DFA::Closure(TRE_NFAStateSet& set, std::vector<int>& members, const TRE_NFA& nfa) const {
  std::vector<int> stack(members);
  while (!stack.empty()) {
    int s = stack.back();
    stack.pop_back();
    for (const auto& t : nfa.Transitions(s)) {
      if (!t.epsilon || set.Has(t.target)) continue;
      set.Include(t.target);
      members.push_back(t.target);
      stack.push_back(t.target);
    }
  }
}

TRE_DFA::TRE_DFA(const TRE_NFA& nfa) : HeadAnchor(nfa.HeadAnchor), TailAnchor(nfa.TailAnchor) {
  const size_t n = nfa.StateCount();
  std::unordered_map<std::string_view, int> index;
  // Member lists of each DFA state's set, kept while building.
  std::vector<std::vector<int>> members;
  size_t set_bytes = 0;

  // Returns the id of an equal set seen before; otherwise appends a new state, final when the set
  // holds NFA state 1, and counts it against both limits, which only new sets can reach.
  auto add_state = [&](TRE_NFAStateSet&& set, std::vector<int>&& m) -> int {
    auto it = index.find(SetKey(set));
    if (it != index.end()) return it->second;
    set_bytes += set.Bytes();
    if (states_.size() >= kMaxStates || set_bytes > kMaxSetBytes)
      throw ERegExpParser(re_msg::kTooComplex, 1);
    TRE_DFAState st;
    st.Final = set.Has(1);
    st.StateSet = std::move(set);
    states_.push_back(std::move(st));
    members.push_back(std::move(m));
    int id = static_cast<int>(states_.size() - 1);
    // The key views the set's storage, which a vector move keeps in place.
    index.emplace(SetKey(states_.back().StateSet), id);
    return id;
  };
  states_.reserve(64);

  {
    // State 0 is the epsilon closure of NFA state 0, which is what InitialState returns.
    TRE_NFAStateSet s0(n);
    s0.Include(0);
    std::vector<int> m{0};
    Closure(s0, m, nfa);
    add_state(std::move(s0), std::move(m));
  }

  struct Edge {
    uint16_t lo, hi;
    int target;
  };
  std::vector<Edge> edges;
  // states_ grows inside this loop as add_state finds new sets, so the loop is a worklist that
  // ends once no processed state yields a set not already indexed.
  for (size_t cur = 0; cur < states_.size(); ++cur) {
    states_[cur].Processed = true;
    edges.clear();
    for (int s : members[cur])
      for (const auto& t : nfa.Transitions(s))
        if (!t.epsilon) edges.push_back({t.lo, t.hi, t.target});
    // Sorting brings equal labels together. Leaf ranges were made disjoint, so equal labels merge
    // into one target set. For example, edges ('a',3), ('a',5) and (b..z,4) become 'a' to the
    // closure of {3,5} and b..z to the closure of {4}, which leaves the transitions sorted by lo.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
      return a.lo != b.lo ? a.lo < b.lo : a.hi != b.hi ? a.hi < b.hi : a.target < b.target;
    });
    std::vector<TRE_DFATransition> out;
    for (size_t i = 0; i < edges.size();) {
      size_t j = i;
      TRE_NFAStateSet set(n);
      std::vector<int> m;
      while (j < edges.size() && edges[j].lo == edges[i].lo && edges[j].hi == edges[i].hi) {
        if (!set.Has(edges[j].target)) {
          set.Include(edges[j].target);
          m.push_back(edges[j].target);
        }
        ++j;
      }
      Closure(set, m, nfa);
      int target = add_state(std::move(set), std::move(m));
      out.push_back({edges[i].lo, edges[i].hi, target});
      i = j;
    }
    // add_state may have grown states_; index afresh.
    states_[cur].Transitions = std::move(out);
    // A state's member list is only read while that state is processed, so it is freed here.
    members[cur].clear();
    members[cur].shrink_to_fit();
  }
  // The sets are only needed for lookup during construction.
  for (auto& st : states_)
    st.StateSet.Clear();
  FindSimpleString();
}

// upper_bound finds the first transition whose lo exceeds c; the one before it is the only
// candidate. With [A-Z] and [a-z], c='b' steps back to [a-z] and matches, while c='[' steps back
// to [A-Z] and fails because it is above 'Z'.
int TRE_DFA::NextState(int s, uint16_t c) const {
  const auto& tr = states_[static_cast<size_t>(s)].Transitions;
  auto it = std::upper_bound(tr.begin(), tr.end(), c,
                             [](uint16_t v, const TRE_DFATransition& t) { return v < t.lo; });
  if (it == tr.begin()) return kNone;
  --it;
  return c <= it->hi ? it->target : kNone;
}

// Walks from the start while each state is non-final with one single-code transition. If the walk
// ends at a final state with no transitions, the expression matches exactly that string. The
// length check ends a walk that loops through a cycle.
void TRE_DFA::FindSimpleString() {
  int s = 0;
  std::string str;
  std::vector<uint16_t> codes;
  while (!states_[static_cast<size_t>(s)].Final &&
         states_[static_cast<size_t>(s)].Transitions.size() == 1 &&
         states_[static_cast<size_t>(s)].Transitions[0].lo ==
             states_[static_cast<size_t>(s)].Transitions[0].hi &&
         codes.size() <= states_.size()) {
    const auto& t = states_[static_cast<size_t>(s)].Transitions[0];
    // A code above 0xFF is written high byte first, so 0x82A0 gives the bytes 0x82, 0xA0.
    if (t.lo > 0xFF) str.push_back(static_cast<char>(t.lo >> 8));
    str.push_back(static_cast<char>(t.lo & 0xFF));
    codes.push_back(t.lo);
    s = t.target;
  }
  const auto& last = states_[static_cast<size_t>(s)];
  if (last.Final && last.Transitions.empty()) {
    IsSimpleString = true;
    SimpleString = std::move(str);
    SimpleCodes = std::move(codes);
  }
}

}  // namespace poro
