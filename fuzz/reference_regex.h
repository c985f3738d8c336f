#pragma once
// A slow reference for the regular-expression engine: its own scanner and parser of the
// expression syntax, and a matcher that tries every way an expression can match a sequence
// of 16-bit codes. It knows nothing of automata.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace poro::fuzz {

class TReferenceRegex {
 public:
  // Nothing when the expression is not valid.
  static std::optional<TReferenceRegex> Parse(std::string_view expression);

  // Whether the whole sequence matches. The line-head anchor reads as `head`, the line-tail
  // anchor as `tail` (0xFFFD and 0xFFFE for TRegularExpression).
  bool Matches(const std::vector<std::uint16_t>& codes, std::uint16_t head,
               std::uint16_t tail) const;

  // A sequence the expression matches, built from `choices` (any bytes); nothing when the
  // walk finds none within its bounds.
  std::optional<std::vector<std::uint16_t>> Sample(std::string_view choices, std::uint16_t head,
                                                   std::uint16_t tail) const;

  struct Node;

 private:
  std::shared_ptr<const Node> root_;
};

}  // namespace poro::fuzz
