// Counts of line ends at every block of rows, kept across changes from the first changed row.
#include "editor/line_number_index.h"

#include <algorithm>

#include "text/editor_screen_strings.h"

namespace poro {

void TLineNumberIndex::Reset() {
  doc_ = nullptr;
  counts_.clear();
}

void TLineNumberIndex::Validate(const TEditorScreenStrings& doc) {
  if (doc_ != &doc) {
    doc_ = &doc;
    counts_.assign(1, 0);
    serial_ = doc.ChangeSerial();
    return;
  }
  if (serial_ == doc.ChangeSerial()) return;
  const std::optional<TEditorScreenStrings::TChangesSince> since = doc.ChangesSince(serial_);
  serial_ = doc.ChangeSerial();
  // Count k covers rows below k * kBlockRows: still right when the changes start at or after
  // that row. When the log no longer knows, every count is made again.
  const std::int64_t keep = since ? since->FirstRow / kBlockRows + 1 : 1;
  if (static_cast<std::int64_t>(counts_.size()) > keep)
    counts_.resize(static_cast<std::size_t>(keep));
  if (counts_.empty()) counts_.assign(1, 0);
}

std::int64_t TLineNumberIndex::LineEndsBefore(const TEditorScreenStrings& doc, std::int64_t row) {
  Validate(doc);
  row = std::clamp<std::int64_t>(row, 0, doc.Count());
  const auto block = static_cast<std::size_t>(row / kBlockRows);
  while (counts_.size() <= block) {
    const auto k = static_cast<std::int64_t>(counts_.size());
    counts_.push_back(counts_.back() + doc.CountLineEnds((k - 1) * kBlockRows, kBlockRows));
  }
  const std::int64_t start = static_cast<std::int64_t>(block) * kBlockRows;
  return counts_[block] + doc.CountLineEnds(start, row - start);
}

}  // namespace poro
