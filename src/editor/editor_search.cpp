// TEditor: search hits and their styles, finding over the document's text as one run, and
// replacing every hit as one edit.
#include <algorithm>
#include <vector>

#include "editor/editor.h"

namespace poro {
namespace {

// The bytes of rows [from, to) as the search sees them: rows joined, CR LF after each row that
// ends its line (folded rows join without a break).
std::string JoinedText(const TEditorScreenStrings& doc, std::int64_t from, std::int64_t to,
                       std::vector<std::int64_t>* row_starts = nullptr) {
  std::size_t size = 0;
  for (std::int64_t r = from; r < to; ++r)
    size += doc.GetView(r).size() + (doc.GetRowAttribute(r) == raCrlf ? 2 : 0);
  std::string text;
  text.reserve(size);
  if (row_starts) row_starts->reserve(static_cast<std::size_t>(to - from + 1));
  for (std::int64_t r = from; r < to; ++r) {
    if (row_starts) row_starts->push_back(static_cast<std::int64_t>(text.size()));
    text.append(doc.GetView(r));
    if (doc.GetRowAttribute(r) == raCrlf) text.append("\r\n");
  }
  if (row_starts) row_starts->push_back(static_cast<std::int64_t>(text.size()));
  return text;
}

std::int64_t RowSpan(const TEditorScreenStrings& doc, std::int64_t row) {
  return static_cast<std::int64_t>(doc.GetView(row).size()) +
         (doc.GetRowAttribute(row) == raCrlf ? 2 : 0);
}

}  // namespace

void TEditor::SetHitLength(std::int64_t length) {
  if (length <= 0 || FHitStyle == hsSelect) {
    SetSelLength(length);
  } else {
    const std::int64_t row = FRow, col = FCol;
    FSel.HitFlag = true;
    SetSelLength(length);
    FSel.HitFlag = false;
    FSel.HitLength = length;
    if (FHitStyle == hsCaret && FHost && FHost->Focused()) {
      // The caret stands on the hit's start and is as wide as the hit.
      SetRowCol(row, col);
      UpdateCaret();
    }
  }
  FSel.HitLength = length;
}

bool TEditor::Search(std::string_view pattern, TSearchOptions options) {
  const std::int64_t n = RowCount();
  if (n == 0 || pattern.empty()) return false;
  const bool down = options.Contains(soDown);
  std::int64_t row = 0, byte = 0;
  if (FSel.SelectedOrHit()) {
    row = down ? FSel.Text.EndRow : FSel.Text.StartRow;
    byte = down ? FSel.Text.EndByte + 1 : FSel.Text.StartByte;
  } else if (FRow >= n) {
    row = n - 1;
    byte = RowSpan(*FList, row);
  } else {
    row = FRow;
    byte = std::min<std::int64_t>(CaretByteOf(FRow, FCol),
                                  static_cast<std::int64_t>(GetRowView(FRow).size()));
  }
  row = std::clamp<std::int64_t>(row, 0, n - 1);
  // One run of text: forwards from the row before the start (so a whole word sees the byte
  // before it) to the end; backwards from the top to the row after the start.
  const std::int64_t first = down ? std::max<std::int64_t>(0, row - 1) : 0;
  const std::int64_t last = down ? n : std::min(n, row + 2);
  const std::string text = JoinedText(*FList, first, last);
  std::int64_t start = byte;
  for (std::int64_t r = first; r < row; ++r)
    start += RowSpan(*FList, r);
  start = std::clamp<std::int64_t>(start, 0, static_cast<std::int64_t>(text.size()));
  std::int64_t length = 0;
  if (!SearchBuffer(text, start, length, pattern, options)) return false;
  CaretBeginUpdate();
  if (FSel.SelectedOrHit()) ClearSelection();
  SetCaretByOffset(first, start);
  SetHitLength(length);
  EmScrollCaret();
  CaretEndUpdate();
  return true;
}

bool TEditor::SelectionIsHit(std::string_view pattern, TSearchOptions options) const {
  if (!FSel.SelectedOrHit() || pattern.empty()) return false;
  // A hit is read as the selection it stands for.
  TEditorSelection sel = FSel;
  sel.State = TSelectState::Selected;
  const std::string text = SelectionText(sel, *FList, CellView());
  std::int64_t start = 0, length = 0;
  return SearchBuffer(text, start, length, pattern, options | TSearchOptions(soDown)) &&
         start == 0 && length == static_cast<std::int64_t>(text.size());
}

std::int64_t TEditor::ReplaceAll(std::string_view pattern, std::string_view replacement,
                                 TSearchOptions options) {
  const std::int64_t n = RowCount();
  if (n == 0 || pattern.empty() || FReadOnly) return 0;
  options |= TSearchOptions(soDown);
  std::vector<std::int64_t> row_starts;
  std::string text = JoinedText(*FList, 0, n, &row_starts);
  struct THit {
    std::int64_t Start, Length;
  };
  std::vector<THit> hits;
  for (std::int64_t start = 0, length = 0; SearchBuffer(text, start, length, pattern, options);
       start += length, length = 0)
    hits.push_back({start, length});
  if (hits.empty()) return 0;
  // The edit covers whole logical lines from the first hit's to the last hit's.
  auto row_of = [&](std::int64_t offset) {
    const auto it = std::upper_bound(row_starts.begin(), row_starts.end() - 1, offset);
    return static_cast<std::int64_t>(it - row_starts.begin()) - 1;
  };
  const std::int64_t first_row = FList->LineStartRow(row_of(hits.front().Start));
  std::int64_t last_row = row_of(hits.back().Start + hits.back().Length - 1);
  while (last_row + 1 < n && FList->GetRowAttribute(last_row) == raWrapped)
    ++last_row;
  const std::int64_t from = row_starts[static_cast<std::size_t>(first_row)];
  const std::int64_t to = row_starts[static_cast<std::size_t>(last_row + 1)];
  std::string out;
  out.reserve(static_cast<std::size_t>(to - from) +
              hits.size() *
                  (replacement.size() > pattern.size() ? replacement.size() - pattern.size() : 0));
  std::int64_t at = from;
  for (const THit& h : hits) {
    out.append(text, static_cast<std::size_t>(at), static_cast<std::size_t>(h.Start - at));
    out.append(replacement);
    at = h.Start + h.Length;
  }
  const std::int64_t caret = static_cast<std::int64_t>(out.size());
  out.append(text, static_cast<std::size_t>(at), static_cast<std::size_t>(to - at));
  std::string().swap(text);
  const auto count = static_cast<std::int64_t>(hits.size());
  std::vector<THit>().swap(hits);
  if (FSel.SelectedOrHit()) ClearSelection();
  ReplaceAndPlace(first_row, last_row - first_row + 1, out, first_row, caret);
  EmScrollCaret();
  return count;
}

}  // namespace poro
