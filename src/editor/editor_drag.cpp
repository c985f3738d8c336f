// TEditor: dragging a stream selection to move or copy it, and text dropped on the editor from
// its own drags and from other programs, with the drop caret that follows the pointer.
#include <algorithm>

#include "editor/editor.h"

namespace poro {

namespace {

// Bytes from the start of row `from` to (row, byte) in the text RangeText gives for rows from
// `from` on: a folded row adds its length, a row with a line end its length plus 2.
std::int64_t RegionOffset(const TEditorScreenStrings& doc, std::int64_t from, std::int64_t row,
                          std::int64_t byte) {
  std::int64_t at = 0;
  for (std::int64_t r = from; r < row; ++r)
    at += static_cast<std::int64_t>(doc.GetView(r).size()) +
          (doc.GetRowAttribute(r) == raCrlf ? 2 : 0);
  return at + byte;
}

}  // namespace

// ---- moving and copying the selection ----

void TEditor::CopySelectionTo(std::int64_t row, std::int64_t col) {
  if (!CanSelDrag() || IsInSelection(row, col)) {
    ClearSelection();
    return;
  }
  const std::string text = SelText();
  CaretBeginUpdate();
  ClearSelection();
  SetRowCol(row, col);
  SetSelTextBuf(text);
  CaretEndUpdate();
}

void TEditor::MoveSelectionTo(std::int64_t row, std::int64_t col) {
  if (!CanSelDrag() || IsInSelection(row, col)) {
    ClearSelection();
    return;
  }
  const std::int64_t n = RowCount();
  if (n == 0) return;
  const TSelectionTextBounds t = FSel.Text;
  row = std::clamp<std::int64_t>(row, 0, n);
  // The target's byte; a target right of its row's text is reached by spaces.
  std::int64_t pad = 0, target_byte = 0;
  if (row < n) {
    const std::int64_t len = static_cast<std::int64_t>(GetRowView(row).size());
    const std::int64_t b = CaretByteOf(row, col);
    target_byte = std::min(b, len);
    pad = std::max<std::int64_t>(0, b - len);
  }
  const std::int64_t first = std::min(t.StartRow, row);
  const std::int64_t last = std::min(std::max(t.EndRow, row), n - 1);
  const std::string region = FList->RangeText(first, last - first + 1).Text;
  const std::int64_t sel_a = RegionOffset(*FList, first, t.StartRow, t.StartByte);
  const std::int64_t sel_b = RegionOffset(*FList, first, t.EndRow, t.EndByte + 1);
  const std::int64_t target = row < n ? RegionOffset(*FList, first, row, target_byte)
                                      : static_cast<std::int64_t>(region.size());
  if (target >= sel_a && target <= sel_b) {
    // Onto its own edges: the text stays where it is.
    ClearSelection();
    return;
  }
  const std::string_view r = region;
  auto piece = [&](std::int64_t a, std::int64_t b) {
    return r.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
  };
  const std::string_view moved = piece(sel_a, sel_b);
  const std::string spaces(static_cast<std::size_t>(pad), ' ');
  std::string text;
  text.reserve(region.size() + spaces.size());
  std::int64_t caret = 0;  // in the new region, after the moved text
  if (target < sel_a) {
    text.append(piece(0, target));
    text.append(spaces);
    text.append(moved);
    caret = static_cast<std::int64_t>(text.size());
    text.append(piece(target, sel_a));
    text.append(piece(sel_b, static_cast<std::int64_t>(region.size())));
  } else {
    text.append(piece(0, sel_a));
    text.append(piece(sel_b, target));
    text.append(spaces);
    text.append(moved);
    caret = static_cast<std::int64_t>(text.size());
    text.append(piece(target, static_cast<std::int64_t>(region.size())));
  }
  const std::int64_t anchor = OffsetAnchorRow(*FList, first);
  const std::int64_t offset = OffsetFromRow(*FList, anchor, first, 0) + caret;
  ClearSelection();
  ReplaceAndPlace(first, last - first + 1, text, anchor, offset);
}

// ---- the editor's own drag (the press, moves and release of the left button) ----

bool TEditor::DragMouseDown(int x, int y) {
  if (!CanSelDrag() || x < TextLeft() || y < TextTop()) return false;
  std::int64_t row, col;
  RowColFromPixel(x, y, false, row, col);
  if (!IsInSelection(row, col)) return false;
  SaveCaret();
  FPressX = x;
  FPressY = y;
  SetRowCol(row, col);
  // With the window's drag the press goes on until the pointer moves; without it the press
  // ends at once and the editor drags by itself.
  FManualDrag = FCaret->SelDragMode == dmManual;
  if (!FManualDrag) FMouseDown = false;
  FDragState = TDragState::Armed;
  return true;
}

bool TEditor::DragMouseMove(bool ctrl, int x, int y) {
  if (FDragState == TDragState::None) return false;
  if (FDragState == TDragState::Armed) {
    if (std::abs(x - FPressX) < FCharWidth / 2 && std::abs(y - FPressY) < FCharWidth / 2)
      return true;
    if (FManualDrag) {
      // The window runs the drag to wherever it goes; a drop here comes back through
      // DropText. Dragging out never removes the text from this editor.
      FDragState = TDragState::None;
      FMouseDown = false;
      FOwnDragPending = true;
      const bool ran = FHost && FHost->StartDrag(SelText());
      FManualDrag = false;
      if (!ran) {
        FOwnDragPending = false;
        return true;
      }
      if (FOwnDragPending) {
        FOwnDragPending = false;
        EndDropCaret();
        RestoreCaret();
      }
      return true;
    }
    FDragState = TDragState::Dragging;
  }
  SetCursorKind(ctrl ? 5 : 4);
  // The caret shows the drop position (the cell under the pointer; above the text, the row
  // above).
  std::int64_t row, col;
  RowColFromPixel(x, y, false, row, col);
  SetRowCol(std::max<std::int64_t>(0, row), std::max<std::int64_t>(0, col));
  return true;
}

bool TEditor::DragMouseUp(bool ctrl, int x, int y) {
  if (FDragState == TDragState::None) return false;
  const TDragState state = FDragState;
  FDragState = TDragState::None;
  FManualDrag = false;
  if (state == TDragState::Armed) {
    // A click inside the selection without moving: the caret stays where it was pressed.
    ClearSelection();
    SetCursorKind(0);
    return true;
  }
  SetCursorKind(0);
  const bool inside =
      FHost && x >= 0 && y >= 0 && x < FHost->ClientWidth() && y < FHost->ClientHeight();
  if (!inside || IsInSelection(FRow, FCol)) {
    ClearSelection();
    return true;
  }
  if (ctrl) {
    CopySelectionTo(FRow, FCol);
  } else {
    MoveSelectionTo(FRow, FCol);
  }
  return true;
}

bool TEditor::DragKey(TKeyCode key, bool down) {
  if (FDragState != TDragState::Dragging) return false;
  if (key == VK_CONTROL) {
    SetCursorKind(down ? 5 : 4);
  } else if (key == VK_ESCAPE && down) {
    CancelDrag();
  }
  return true;
}

void TEditor::CancelDrag() {
  if (FDragState == TDragState::None) return;
  FDragState = TDragState::None;
  FManualDrag = false;
  SetCursorKind(0, true);
  ClearSelection();
}

// ---- drops ----

void TEditor::SaveCaret() {
  FSavedRow = FRow;
  FSavedCol = FCol;
}

void TEditor::RestoreCaret() {
  SetRowCol(FSavedRow, FSavedCol);
}

void TEditor::DragEnter(bool from_self, int x, int y) {
  if (!from_self) SaveCaret();
  FDropCaret = true;
  UpdateCaret();
  DragOver(x, y);
}

void TEditor::DragOver(int x, int y) {
  if (!FDropCaret) {
    FDropCaret = true;
    UpdateCaret();
  }
  std::int64_t row, col;
  RowColFromPixel(x, y, true, row, col);
  SetRowCol(std::max<std::int64_t>(0, row), std::max<std::int64_t>(0, col));
}

void TEditor::DragLeave() {
  RestoreCaret();
  EndDropCaret();
}

void TEditor::EndDropCaret() {
  if (!FDropCaret) return;
  FDropCaret = false;
  if (FHost && !FHost->Focused()) {
    CaretHide();
    FHost->DestroyCaret();
    FCaretCreated = false;
  }
}

void TEditor::DropText(std::string_view text, bool from_self, int x, int y, bool copy) {
  FOwnDragPending = false;
  EndDropCaret();
  if (!AcceptsDrop()) return;
  std::int64_t row, col;
  RowColFromPixel(x, y, true, row, col);
  row = std::max<std::int64_t>(0, row);
  col = std::max<std::int64_t>(0, col);
  if (IsInSelection(row, col)) {
    ClearSelection();
    SetRowCol(row, col);
    if (!from_self) SetSelTextBuf(text);
    return;
  }
  if (from_self && !copy) {
    MoveSelectionTo(row, col);
    return;
  }
  // Foreign text, or our own copied: the dragged text stays where it was.
  CaretBeginUpdate();
  ClearSelection();
  SetRowCol(row, col);
  SetSelTextBuf(text);
  CaretEndUpdate();
}

}  // namespace poro
