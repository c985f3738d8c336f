// Thompson construction of the nondeterministic automaton.
#include "search/re_nfa.h"

#include <stdexcept>

namespace poro {

TRE_NFA::TRE_NFA(const TREParseTree& tree, uint16_t line_head_code, uint16_t line_tail_code)
    : LineHeadCode(line_head_code), LineTailCode(line_tail_code), tree_(tree) {}

// Each state is the list of its outgoing transitions; the limit is checked before the list grows.
int TRE_NFA::NewState() {
  if (states_.size() >= kMaxStates) throw ERegExpParser(re_msg::kTooComplex, 1);
  states_.emplace_back();
  return static_cast<int>(states_.size() - 1);
}

void TRE_NFA::AddTransition(int from, int to, uint16_t lo, uint16_t hi, bool epsilon) {
  // transitions_ counts across the whole automaton and is reset by GenerateStateList.
  if (++transitions_ > kMaxTransitions) throw ERegExpParser(re_msg::kTooComplex, 1);
  TRE_NFATransition t;
  t.lo = lo;
  t.hi = hi;
  t.epsilon = epsilon;
  t.target = to;
  states_[static_cast<size_t>(from)].push_back(t);
}

// Each work item asks for the subtree at node to be wired from state from to state to. Because
// node indices can repeat, as in the operand of "+", a shared subtree is built once per reference.
void TRE_NFA::GenerateStateList() {
  states_.clear();
  transitions_ = 0;
  NewState();  // 0: initial
  NewState();  // 1: final
  struct Work {
    int node, from, to;
  };
  // An explicit stack: long concatenations make deep trees.
  std::vector<Work> stack{{tree_.Root, 0, 1}};
  while (!stack.empty()) {
    Work w = stack.back();
    stack.pop_back();
    const TRENode& n = tree_.Node(w.node);
    switch (n.op) {
      case opCharRange:
        AddTransition(w.from, w.to, n.lo, n.hi, false);
        break;
      case opLHead:
        // An anchor only counts at the very start (state 0) or end (state 1); elsewhere it matches
        // its own literal code stored in lo, e.g. '^' inside "a^b".
        if (w.from == 0) {
          HeadAnchor = true;
          AddTransition(w.from, w.to, LineHeadCode, LineHeadCode, false);
        } else {
          AddTransition(w.from, w.to, n.lo, n.lo, false);
        }
        break;
      case opLTail:
        if (w.to == 1) {
          TailAnchor = true;
          AddTransition(w.from, w.to, LineTailCode, LineTailCode, false);
        } else {
          AddTransition(w.from, w.to, n.lo, n.lo, false);
        }
        break;
      case opConcat: {
        // The new state m joins the two halves: left runs from→m and right runs m→to.
        int m = NewState();
        stack.push_back({n.right, m, w.to});
        stack.push_back({n.left, w.from, m});
        break;
      }
      case opUnion:
        stack.push_back({n.right, w.from, w.to});
        stack.push_back({n.left, w.from, w.to});
        break;
      // The body runs c→d, and d loops back to c by epsilon, so from→c→to matches zero repetitions
      // and each pass through d adds one.
      case opClosure: {
        int c = NewState();
        int d = NewState();
        AddTransition(w.from, c, 0, 0, true);
        AddTransition(d, c, 0, 0, true);
        AddTransition(c, w.to, 0, 0, true);
        stack.push_back({n.left, c, d});
        break;
      }
      case opEmpty:
        AddTransition(w.from, w.to, 0, 0, true);
        break;
      default:
        throw std::logic_error("This cannot happen in TRE_NFA.GenerateStateList");
    }
  }
}

}  // namespace poro
