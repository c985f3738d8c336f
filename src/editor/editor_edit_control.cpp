// TEditor: the edit-control operations as a typed interface with 64-bit positions. A line is a
// screen row; a character index is a character offset from the top of the text.
#include <algorithm>

#include "editor/editor.h"

namespace poro {

bool TEditor::EmCanUndo() const {
  return !FReadOnly && CanUndo();
}

bool TEditor::EmUndo() {
  if (FReadOnly || !CanUndo()) return false;
  Undo();
  return true;
}

// Read-only keeps the undo history as it is.
void TEditor::EmEmptyUndoBuffer() {
  if (!FReadOnly) FList->UndoObj().Clear();
}

void TEditor::EmSetModify(bool value) {
  if (!FReadOnly) Modified = value;
}

std::optional<std::string> TEditor::EmGetLine(std::int64_t row, std::int64_t max_bytes) const {
  // An out-of-range row or a negative limit gives no value. Otherwise the row's bytes, without a
  // line end, are cut to max_bytes.
  if (row < 0 || row >= RowCount() || max_bytes < 0) return std::nullopt;
  const std::string_view s = FList->GetView(row);
  return std::string(s.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(
                                     max_bytes, static_cast<std::int64_t>(s.size())))));
}

std::int64_t TEditor::EmLineIndex(std::int64_t row) const {
  // Row -1 stands for the caret row. Row n, the row after the final line end, is accepted unless
  // the last row is raEof.
  if (row == -1) row = FRow;
  const std::int64_t n = RowCount();
  if (row < 0 || row > n) return -1;
  if (row == n && n > 0 && FList->GetRowAttribute(n - 1) == raEof) return -1;
  return OffsetFromRow(*FList, 0, row, 0);
}

std::int64_t TEditor::EmLineFromChar(std::int64_t index) const {
  // Index -1 gives the selection's start row, or the caret row.
  if (index == -1) return FSel.SelectedOrHit() ? FSel.Text.StartRow : FRow;
  const std::int64_t n = RowCount();
  std::int64_t rest = std::max<std::int64_t>(0, index);
  for (std::int64_t r = 0; r < n; ++r) {
    const int a = FList->GetRowAttribute(r);
    // A row's characters include its line end: 2 for CR LF, 1 for raEof, 0 otherwise. With rows
    // "ab" CR LF and "c" raEof, index 3 lies on row 0 and index 4 on row 1.
    const std::int64_t total = static_cast<std::int64_t>(FList->GetView(r).size()) +
                               (a == raCrlf ? 2 : (a == raEof ? 1 : 0));
    if (rest < total) return r;
    rest -= total;
  }
  // An index past the text falls on the raEof row, if there is one, or else on row n.
  if (n > 0 && FList->GetRowAttribute(n - 1) == raEof) return n - 1;
  return n;
}

std::int64_t TEditor::EmLineLength(std::int64_t index) const {
  if (index == -1) {
    if (FSel.SelectedOrHit()) {
      return static_cast<std::int64_t>(GetRowView(FSel.Text.EndRow).size()) + FSel.Text.StartByte -
             FSel.Text.EndByte - 1;
    }
    return static_cast<std::int64_t>(GetRowView(FRow).size());
  }
  return static_cast<std::int64_t>(GetRowView(EmLineFromChar(index)).size());
}

void TEditor::EmGetSel(std::int64_t& start, std::int64_t& end) const {
  start = SelStart();
  end = start + SelLength();
}

// Start -1 clears the selection, and (0, -1) selects everything. Any other end of -1 means the
// text's end, and a reversed range is put in order.
void TEditor::EmSetSel(std::int64_t start, std::int64_t end) {
  if (start == -1) {
    ClearSelection();
    return;
  }
  if (start == 0 && end == -1) {
    SelectAll();
    return;
  }
  if (end == -1) end = WmGetTextLength();
  const std::int64_t lo = std::min(start, end);
  const std::int64_t hi = std::max(start, end);
  SetSelStart(lo);
  SetSelLength(hi - lo);
}

void TEditor::EmReplaceSel(std::string_view text) {
  if (!FReadOnly) SetSelTextBuf(text);
}

void TEditor::EmScrollCaret() {
  // When the caret is outside the visible rows or columns, the view scrolls so the caret sits a
  // third of the way in.
  if (FRow < FTopRow || FRow >= FTopRow + FVisibleRows) SetTopRow(FRow - FVisibleRows / 3);
  if (FCol < FTopCol || FCol >= FTopCol + FVisibleCols) SetTopCol(FCol - FVisibleCols / 3);
}

bool TEditor::EmCharFromPos(int x, int y, std::int64_t& index, std::int64_t& row) const {
  // Points outside the client area, or a missing host, give false and leave both outputs
  // untouched.
  if (!FHost || x < 0 || y < 0 || x >= FHost->ClientWidth() || y >= FHost->ClientHeight())
    return false;
  std::int64_t col;
  RowColFromPixel(x, y, true, row, col);
  row = std::clamp<std::int64_t>(row, 0, RowCount());
  const std::string_view text = GetRowView(row);
  std::int64_t byte = CaretByte(CellView(), text, col);
  // A column landing on the second byte of a double-byte character moves past that character.
  if (byte > 0 && byte < static_cast<std::int64_t>(text.size()) && IsDBCS2ndByte(text, byte))
    ++byte;
  byte = std::min<std::int64_t>(byte, static_cast<std::int64_t>(text.size()));
  index = OffsetFromRow(*FList, 0, row, byte);
  return true;
}

void TEditor::EmPosFromChar(std::int64_t index, int& x, int& y) const {
  // The caret's cell is derived from the index through its row and the byte within that row,
  // clamped to the row's text.
  const std::int64_t row = EmLineFromChar(std::max<std::int64_t>(0, index));
  const std::int64_t start = OffsetFromRow(*FList, 0, row, 0);
  const std::string_view text = GetRowView(row);
  const std::int64_t bytes =
      std::clamp<std::int64_t>(index - start, 0, static_cast<std::int64_t>(text.size()));
  const std::int64_t col =
      ::poro::TextWidth(CellView(), text.substr(0, static_cast<std::size_t>(bytes)));
  x = static_cast<int>(TextLeft() + (col - FTopCol) * FCharWidth);
  y = static_cast<int>(TextTop() + (row - FTopRow) * FRowHeight);
}

std::string TEditor::WmGetText() const {
  return FLines->GetTextStr();
}

// The length counts 2 for each CR LF and nothing for other row attributes.
std::int64_t TEditor::WmGetTextLength() const {
  const std::int64_t n = RowCount();
  std::int64_t length = 0;
  for (std::int64_t r = 0; r < n; ++r) {
    length += static_cast<std::int64_t>(FList->GetView(r).size());
    if (FList->GetRowAttribute(r) == raCrlf) length += 2;
  }
  return length;
}

void TEditor::WmSetText(std::string_view text) {
  if (FReadOnly) return;
  ClearSelection();
  FLines->SetTextStr(text);
}

void TEditor::WmCut() {
  // With nothing selected, or read-only, the user's clipboard stays as it was.
  CutToClipboard();
}

void TEditor::WmCopy() {
  CopyToClipboard();
}

void TEditor::WmPaste() {
  PasteFromClipboard();
}

void TEditor::WmClear() {
  if (!FReadOnly) DeleteSelection();
}

}  // namespace poro
