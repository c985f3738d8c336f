#pragma once
// The logical line of a screen row, from counts of line ends kept at every few thousand rows.
// A change invalidates the counts from its first row on; the next question counts again only
// from the last count still valid, so a view far down a long folded text finds its line numbers
// without walking from the top each time.

#include <cstdint>
#include <vector>

namespace poro {

class TEditorScreenStrings;

class TLineNumberIndex {
 public:
  static constexpr std::int64_t kBlockRows = 1024;

  // Rows before `row` that end a logical line (every row that is not folded), that is the
  // 0-based logical line of `row` when the text is folded. `row` is clamped to 0..Count().
  std::int64_t LineEndsBefore(const TEditorScreenStrings& doc, std::int64_t row);
  // Forgets every count (a different document).
  void Reset();

 private:
  void Validate(const TEditorScreenStrings& doc);

  const TEditorScreenStrings* doc_ = nullptr;
  std::uint64_t serial_ = 0;
  // counts_[k]: line ends in rows [0, k * kBlockRows); counts_[0] is 0.
  std::vector<std::int64_t> counts_;
};

}  // namespace poro
