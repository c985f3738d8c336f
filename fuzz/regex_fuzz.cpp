// The regular-expression compiler against a slow reference: both agree on which expressions
// are valid, and the automaton accepts exactly the code sequences the reference matches, for
// sequences sampled from the expression and for sequences made of its own characters.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "reference_regex.h"
#include "search/re_scanner.h"
#include "search/regular_expression.h"

namespace {

using poro::fuzz::Broken;
constexpr std::uint16_t kHead = 0xFFFD, kTail = 0xFFFE;

bool Accepts(const poro::TRegularExpression& re, const std::vector<std::uint16_t>& codes) {
  const poro::TRE_DFA& dfa = re.CurrentDFA();
  int s = dfa.InitialState();
  for (std::uint16_t c : codes) {
    s = dfa.NextState(s, c);
    if (s == poro::TRE_DFA::kNone) return false;
  }
  return dfa.IsFinal(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  poro::fuzz::TFuzzInput in(data, size);
  const std::string expression(in.Until('\0'));
  if (expression.size() > 64) return 0;
  const std::string_view choices = in.Rest();

  const auto reference = poro::fuzz::TReferenceRegex::Parse(expression);
  poro::TRegularExpression re;
  try {
    re.SetRegExp(expression);
  } catch (const poro::ERegExpParser& e) {
    if (std::string(e.what()) == poro::re_msg::kTooComplex) return 0;
    if (reference) Broken("a valid expression is refused");
    if (e.ErrorPos < 1 || e.ErrorPos > static_cast<int>(expression.size()) + 1)
      Broken("an error position outside the expression");
    return 0;
  }
  if (!reference) Broken("an invalid expression is accepted");
  if (re.RegExp() != expression) Broken("RegExp is not the expression set");

  // Sequences the expression matches, steered by the input.
  for (std::size_t k = 0; k + 1 < choices.size() && k < 256; k += 16) {
    const auto sample = reference->Sample(choices.substr(k), kHead, kTail);
    if (!sample) continue;
    if (!reference->Matches(*sample, kHead, kTail)) Broken("the reference rejects its own sample");
    if (!Accepts(re, *sample)) Broken("the automaton rejects a matching sequence");
  }
  // Sequences of the expression's characters, the anchors and a few others, which mostly do
  // not match.
  std::vector<std::uint16_t> alphabet = {kHead, kTail, '^', '$', 0, 10, 13, 'a', 0x82A0, 0xFCFC};
  for (unsigned char c : expression)
    alphabet.push_back(c);
  for (std::size_t k = 0; k < choices.size() && k < 512; k += 8) {
    std::vector<std::uint16_t> codes;
    const std::size_t len = static_cast<unsigned char>(choices[k]) % 8;
    for (std::size_t j = 1; j <= len && k + j < choices.size(); ++j)
      codes.push_back(alphabet[static_cast<unsigned char>(choices[k + j]) % alphabet.size()]);
    if (Accepts(re, codes) != reference->Matches(codes, kHead, kTail))
      Broken("the automaton and the reference disagree");
  }
  return 0;
}
