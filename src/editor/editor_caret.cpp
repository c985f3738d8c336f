// TEditor: caret rules, movement keys, position conversions and scrolling.
#include <algorithm>

#include "editor/editor.h"
#include "fountain/fountain_parser.h"

namespace poro {

namespace {

// Floor division: pixels left of or above the text give negative cells.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // C++ division truncates toward zero, so when the remainder is nonzero and the signs differ the
  // quotient is one too high. For example, -5 / 4 gives -1 with remainder -1, so q becomes -2,
  // which is the floor of -1.25.
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Reads a cell code at any index, including negative ones or ones past the end of the map, and
// yields '\0' there, so callers can probe neighbouring cells without their own bounds checks.
char CodeAt(const std::string& map, std::int64_t i) {
  return i >= 0 && i < static_cast<std::int64_t>(map.size()) ? map[static_cast<std::size_t>(i)]
                                                             : '\0';
}

// Clears a flag when the scope ends, also when the work in it throws.
class TFlagScope {
 public:
  // Sets the flag for the scope's lifetime; the flag is held by reference and must outlive the
  // scope.
  explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
};

// Wraps CaretBeginUpdate and CaretEndUpdate. Those keep a counter, so nested scopes hide the caret
// once, and it shows again only when the outermost scope ends, including on an early return.
class TCaretScope {
 public:
  explicit TCaretScope(TEditor& e) : e_(e) { e_.CaretBeginUpdate(); }
  ~TCaretScope() { e_.CaretEndUpdate(); }
  TCaretScope(const TCaretScope&) = delete;
  TCaretScope& operator=(const TCaretScope&) = delete;

 private:
  TEditor& e_;
};

// Brackets a block with UnderlineBeginUpdate and UnderlineEndUpdate, so early returns such as the
// one in SetTopRow still end the update.
class TUnderlineScope {
 public:
  explicit TUnderlineScope(TEditor& e) : e_(e) { e_.UnderlineBeginUpdate(); }
  ~TUnderlineScope() { e_.UnderlineEndUpdate(); }
  TUnderlineScope(const TUnderlineScope&) = delete;
  TUnderlineScope& operator=(const TUnderlineScope&) = delete;

 private:
  TEditor& e_;
};

}  // namespace

// ---- rows and conversions ----

std::string_view TEditor::GetRowView(std::int64_t row) const {
  // Rows outside the list give an empty view instead of reaching FList, so callers may pass
  // RowCount() or -1.
  if (row < 0 || row >= RowCount()) return {};
  return FList->GetView(row);
}

std::string TEditor::GetRowText(std::int64_t row) const {
  return std::string(GetRowView(row));
}

int TEditor::GetRowAttribute(std::int64_t row) const {
  // Rows outside the list report raEof, so checks like MoveCaret's Down and WordRight's wrap test
  // treat them as having no following row.
  if (row < 0 || row >= RowCount()) return raEof;
  return FList->GetRowAttribute(row);
}

// These three pass the current CellView, so widths follow the present tab and wrap settings.
std::int64_t TEditor::TextWidth(std::string_view text) const {
  return poro::TextWidth(CellView(), text);
}

std::int64_t TEditor::IndentWidth(std::string_view text) const {
  return poro::IndentWidth(CellView(), text);
}

std::string TEditor::GetCellMap(std::string_view text) const {
  return poro::GetCellMap(CellView(), text);
}

std::int64_t TEditor::RowLength(std::int64_t row) const {
  // The width is in display cells, not bytes: a tab counts up to its tab stop and a double-byte
  // character counts two cells.
  return TextWidth(GetRowView(row));
}

void TEditor::RowCellMap(std::int64_t row, std::int64_t cells, std::string& map) const {
  const TCellView view = CellView();
  const std::string_view s = GetRowView(row);
  if (view.WordWrap) {
    poro::GetCellMap(view, s, map);
    return;
  }
  // Without wrapping a row may be longer than the 1000 cells of the shared cell map: build as
  // far as the caller looks, at least those 1000 cells.
  const auto limit = static_cast<std::size_t>(std::max<std::int64_t>(cells + 2, 1002));
  // Each byte gets one cell, marked as delimiter or word by its table entry. A lead byte with a
  // following byte takes two cells, but a lead byte at the very end of the row is treated as a
  // single byte. A tab's fill is appended whole, so the map may run a few cells past limit.
  const TWordDelimiters& delimiters = FWordDelimiters;
  const int t = view.TabSpaceCount;
  map.clear();
  map.reserve(std::min(limit, s.size() + 8));
  for (std::size_t i = 0; i < s.size() && map.size() < limit;) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (IsLeadByte(b) && i + 1 < s.size()) {
      map += "45";
      i += 2;
      continue;
    }
    map += delimiters[b] ? kCellDelimiter : kCellWord;
    if (b == '\t') {
      // Pads a tab to the next tab stop. With t = 4 and the tab's cell at index 5, c = 1, so 2
      // fill cells follow and the next character starts at cell 8.
      const auto c = static_cast<int>((map.size() - 1) % static_cast<std::size_t>(t));
      map.append(static_cast<std::size_t>(t - c - 1), kCellTabFill);
    }
    ++i;
  }
}

// Tab stops are counted in output bytes, which match cells because a double-byte character is two
// bytes. Under word wrap a tab also stops at the wrap boundary: with TabSpaceCount 8, WrapByte 6
// and 5 bytes written, n = min(3, 1) = 1. At least one space is always written.
std::string TEditor::ExpandTabs(std::string_view text) const {
  const TCellView v = CellView();
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (c != '\t') {
      out += c;
      continue;
    }
    const auto l = static_cast<std::int64_t>(out.size());
    std::int64_t n = v.TabSpaceCount - l % v.TabSpaceCount;
    if (v.WordWrap) n = std::min<std::int64_t>(n, v.WrapByte - l % v.WrapByte);
    out.append(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), ' ');
  }
  return out;
}

// Counts bytes from start_row up to (row, col). A raCrlf row adds 2 for its line end, a raEof row
// adds 1, and other rows add none. Rows at or past RowCount() contribute nothing, and a column
// beyond the row's text counts as the row's end.
std::int64_t TEditor::OffsetOf(std::int64_t start_row, std::int64_t row, std::int64_t col) const {
  std::int64_t offset = 0;
  const std::int64_t n = RowCount();
  for (std::int64_t r = std::max<std::int64_t>(0, start_row); r < row && r < n; ++r) {
    const int a = FList->GetRowAttribute(r);
    offset += static_cast<std::int64_t>(FList->GetView(r).size()) +
              (a == raCrlf ? 2 : (a == raEof ? 1 : 0));
  }
  if (row >= 0 && row < n) {
    std::string map;
    RowCellMap(row, col, map);
    const std::string_view s = FList->GetView(row);
    offset += std::min<std::int64_t>(static_cast<std::int64_t>(s.size()),
                                     ColumnToByte(s, map, std::max<std::int64_t>(0, col)));
  }
  return offset;
}

// Walks rows, subtracting each row's bytes plus its line-end count, until the rest falls inside a
// row or the raEof row is reached. For rows "ab" (raCrlf) and "cd" (raEof), offset 5 leaves 1 for
// the second row, giving column 1. An offset inside a line end lands at its row's end; running
// past every row puts the caret at (RowCount(), 0).
void TEditor::SetCaretByOffset(std::int64_t row, std::int64_t offset) {
  const std::int64_t n = RowCount();
  std::int64_t r = std::max<std::int64_t>(0, row);
  std::int64_t rest = std::max<std::int64_t>(0, offset);
  for (; r < n; ++r) {
    const int a = FList->GetRowAttribute(r);
    const std::string_view s = FList->GetView(r);
    const auto len = static_cast<std::int64_t>(s.size());
    const std::int64_t total = len + (a == raCrlf ? 2 : (a == raEof ? 1 : 0));
    if (a == raEof || rest < total) {
      const std::int64_t bytes = std::min(rest, len);
      const std::int64_t col =
          std::min(TextWidth(s.substr(0, static_cast<std::size_t>(bytes))), RowLength(r));
      SetRowCol(r, col);
      return;
    }
    rest -= total;
  }
  SetRowCol(n, 0);
}

// Without wrapping every row is a line; with wrapping FLineIndex counts the line ends before the
// row.
std::int64_t TEditor::LogicalLineOf(std::int64_t row) const {
  if (!WordWrap()) return row;
  return FLineIndex.LineEndsBefore(*FList, row);
}

std::int64_t TEditor::LogicalColumn(std::int64_t row, std::int64_t col) const {
  // Returns a byte index within the logical line, or -1 for an invalid position. Row RowCount() is
  // accepted and reads as an empty row.
  if (row < 0 || row > RowCount() || col < 0) return -1;
  std::string map;
  RowCellMap(row, col, map);
  // Steps back off trail and tab-fill cells so the column names the start of its character.
  while (col > 0 && CodeAt(map, col) == kCellTrail)
    --col;
  while (col > 0 && CodeAt(map, col) == kCellTabFill)
    --col;
  const std::string_view s = GetRowView(row);
  std::int64_t byte =
      std::min<std::int64_t>(static_cast<std::int64_t>(s.size()), ColumnToByte(s, map, col));
  // Adds the bytes of the raWrapped rows directly above, which belong to the same logical line.
  for (std::int64_t r = row - 1; r >= 0 && FList->GetRowAttribute(r) == raWrapped; --r)
    byte += static_cast<std::int64_t>(FList->GetView(r).size());
  return byte;
}

void TEditor::RowColFromPixel(int x, int y, bool nearest, std::int64_t& row,
                              std::int64_t& col) const {
  // With nearest, the point rounds to the closer cell boundary. With FCharWidth 8, TextLeft 0 and
  // FTopCol 0, x = 4 gives dx 7 and column 0, while x = 5 gives dx 8 and column 1. The row is not
  // clamped and may be negative or past the last row.
  const std::int64_t dx =
      nearest ? std::int64_t{x} + FCharWidth / 2 - TextLeft() - 1 : std::int64_t{x} - TextLeft();
  col = std::max<std::int64_t>(0, FloorDiv(dx, FCharWidth) + FTopCol);
  row = FloorDiv(std::int64_t{y} - TextTop(), FRowHeight) + FTopRow;
}

bool TEditor::PosFromPoint(int x, int y, std::int64_t& row, std::int64_t& index) const {
  // Fails when there are no rows, when the character width is zero (which would divide by zero),
  // or when the point is left of or above the text.
  if (RowCount() == 0 || FCharWidth == 0 || x < TextLeft() || y < TextTop()) return false;
  std::int64_t col;
  RowColFromPixel(x, y, false, row, col);
  if (row >= RowCount()) return false;
  std::string map;
  RowCellMap(row, col, map);
  // Points right of a row's mapped cells, beyond its text, are not a position.
  if (col >= static_cast<std::int64_t>(map.size())) return false;
  while (col > 0 && (CodeAt(map, col) == kCellTrail || CodeAt(map, col) == kCellTabFill))
    --col;
  index = ColumnToByte(GetRowView(row), map, col);
  return true;
}

// ---- caret rules ----

void TEditor::AdjustCol(bool vertical, int direction) {
  std::string map;
  // The map must also reach the remembered desired column, since a vertical move may restore it
  // below.
  RowCellMap(FRow, std::max(FCol, FDesiredValid ? FDesiredCol : 0), map);
  const std::int64_t b = RowLength(FRow);
  // Horizontal moves forget the desired column. Vertical moves restore it first, so passing
  // through a short row and on to a long one returns the caret to its earlier column.
  if (!vertical) FDesiredValid = false;
  if (vertical && FDesiredValid) FCol = FDesiredCol;
  // Records the column as it was before a change, only during a vertical move that holds no
  // desired column yet.
  auto remember = [&](std::int64_t c) {
    if (vertical && !FDesiredValid) {
      FDesiredCol = c;
      FDesiredValid = true;
    }
  };
  // The unwrapped map is built only as wide as asked, so it is rebuilt when the restored column
  // lies past it.
  if (FDesiredValid && FCol >= static_cast<std::int64_t>(map.size())) RowCellMap(FRow, FCol, map);
  // Without a free caret, a column past the text snaps to the row's end. FreeRow lets keyboard
  // vertical moves keep the caret beyond it.
  if (!FCaret->FreeCaret && FCol > b) {
    if (FCaret->KeepCaret) remember(FMouseDown ? b : FCol);
    if (!(FCaret->FreeRow && vertical && !FMouseDown)) FCol = b;
  }
  // A caret on the trail cell of a double-byte character moves by direction; SetRow passes -1, so
  // vertical moves land on the character's start.
  if (CodeAt(map, FCol) == kCellTrail) {
    remember(FCol);
    FCol += direction;
  }
  if (!FCaret->InTab && CodeAt(map, FCol) == kCellTabFill) {
    remember(FCol);
    while (CodeAt(map, FCol) == kCellTabFill)
      FCol += direction;
  }
  // Under wrapping, a raWrapped row puts the caret on its last cell, because the next position is
  // the start of the following row. Otherwise a free caret at 90, with wrap_byte 80 and b 10,
  // stops at 79.
  if (WordWrap() && FCol >= b) {
    remember(FCol);
    const int wrap_byte = FList->WrapOption().WrapByte();
    if (GetRowAttribute(FRow) == raWrapped) {
      FCol = b - 1;
    } else if (FCol >= wrap_byte) {
      FCol = std::max<std::int64_t>(b, wrap_byte - 1);
    }
    if (CodeAt(map, FCol) == kCellTrail) --FCol;
    if (!FCaret->InTab) {
      while (CodeAt(map, FCol) == kCellTabFill)
        --FCol;
    }
    FCol = std::max<std::int64_t>(0, FCol);
  }
  // The free caret beyond the text stops at cell 1000 (1001 after a double-byte character
  // that starts at 999); the text itself is reachable however long the row is.
  const std::int64_t limit =
      CodeAt(map, kMaxFreeCol - 1) == kCellLead ? kMaxFreeCol + 1 : kMaxFreeCol;
  // Only columns beyond the text are limited, so long rows stay fully reachable.
  if (FCol > limit && FCol > b) FCol = std::max(b, limit);
  NoteRowWidth(b);
  // SetRowCol holds FCaretLock so the caret is updated once, after both row and column are set.
  if (!FCaretLock) UpdateCaret();
}

void TEditor::SetCol(std::int64_t col) {
  const std::int64_t b = RowLength(FRow);
  // The step direction comes from the requested column against the old one, so moving right skips
  // trail and fill cells forward and moving left skips them backward.
  col = std::clamp<std::int64_t>(col, 0, std::max<std::int64_t>(kMaxFreeCol + 1, b));
  const std::int64_t old = FCol;
  FCol = col;
  AdjustCol(false, col > old ? 1 : -1);
}

void TEditor::SetRow(std::int64_t row) {
  const std::int64_t n = RowCount();
  // Row RowCount() is re-adjusted even when unchanged, because it may have to fall back to the
  // last row.
  if (row == FRow && FRow != n) return;
  TUnderlineScope underline(*this);
  FRow = std::clamp<std::int64_t>(row, 0, n);
  // The empty row after the last one exists only when the last row ends with a line end; otherwise
  // the caret stays on the last row.
  if (FRow == n && n > 0 && FList->GetRowAttribute(n - 1) != raCrlf) FRow = n - 1;
  AdjustCol(true, -1);
}

void TEditor::SetRowCol(std::int64_t row, std::int64_t col) {
  if (row == FRow && col == FCol) return;
  {
    TFlagScope lock(FCaretLock);
    SetRow(row);
    std::string map;
    RowCellMap(FRow, col, map);
    // Moves the column back onto its character's start before SetCol, whose direction is judged
    // against the current FCol and could otherwise push it forward.
    if (CodeAt(map, col) == kCellTrail) --col;
    if (!FCaret->InTab) {
      while (col > 0 && CodeAt(map, col) == kCellTabFill)
        --col;
    }
    SetCol(col);
  }
  UpdateCaret();
}

void TEditor::SetOverWrite(bool value) {
  if (FOverWrite == value) return;
  FOverWrite = value;
  UpdateCaret();
}

// ---- caret display ----

void TEditor::UpdateCaret() {
  // The order matters: the shape is made first, the view then scrolls, and the position is set
  // against the new top row and column before the caret is shown.
  CreateCaretShape();
  ScrollCaretIntoView();
  SetCaretPosition();
  CaretShow();
}

void TEditor::CreateCaretShape() {
  if (!CaretWanted()) return;
  // A hit caret is as wide as its length times this width, capped at 1 << 15, which is 32768
  // pixels. Overwrite gives a block over one or two cells. Brief style gives a 2-pixel bar under
  // the cells. The default is a 2-pixel-wide caret of full height.
  const int w = std::max(1, FCharWidth - FMargin->Character());
  const int h = FCharHeight;
  std::string map;
  RowCellMap(FRow, FCol, map);
  const int cells = CodeAt(map, FCol) == kCellLead ? 2 : 1;
  int cw = 2, ch = h;
  if (FSel.State == TSelectState::Hit && FHitStyle == hsCaret && FSel.HitLength > 0) {
    // A hit shown by the caret: as wide as the hit's bytes.
    cw = static_cast<int>(std::min<std::int64_t>(FSel.HitLength * w, 1 << 15));
  } else if (FOverWrite) {
    cw = w * cells;
  } else if (FCaret->Style() == csBrief) {
    cw = w * cells;
    ch = 2;
  }
  CaretHide();
  // The caret is destroyed and recreated on every call, since its size can change.
  FHost->DestroyCaret();
  FHost->CreateCaret(cw, ch);
  FCaretCreated = true;
}

void TEditor::CaretPoint(int& x, int& y) const {
  x = static_cast<int>(TextLeft() + (FCol - FTopCol) * FCharWidth);
  y = static_cast<int>(TextTop() + (FRow - FTopRow) * FRowHeight);
  // A brief-style insert caret sits on the bottom 2 pixels of its cell, matching the height given
  // in CreateCaretShape.
  if (FCaret->Style() == csBrief && !FOverWrite) y += FCharHeight - 2;
}

void TEditor::SetCaretPosition() {
  // The ruler mark moves even when no caret is wanted.
  MoveRulerMark();
  if (!CaretWanted()) return;
  int x, y;
  CaretPoint(x, y);
  FHost->SetCaretPos(x, y);
  // While a key auto-repeats, placing the composition window waits until KeyUp.
  if (FAutoRepeat) {
    FDeferComposition = true;
  } else {
    PlaceComposition();
  }
  DoCaretMoved();
}

void TEditor::PlaceComposition() {
  // Clears the deferral first, so KeyUp does not place the window a second time.
  FDeferComposition = false;
  if (!FHost) return;
  const int x = static_cast<int>(TextLeft() + (FCol - FTopCol) * FCharWidth);
  const int y = static_cast<int>(TextTop() + (FRow - FTopRow) * FRowHeight);
  FHost->SetCompositionWindow(x, y, FCharHeight);
}

bool TEditor::CaretOutOfView() const {
  // A caret on the row or column just past the visible count still counts as in view.
  return FRow < FTopRow || FRow > FTopRow + FVisibleRows || FCol < FTopCol ||
         FCol > FTopCol + FVisibleCols;
}

void TEditor::CaretShow() {
  // Does nothing while an update holds the caret hidden, while it is already shown, or while it
  // lies outside the view.
  if (FCaretHideCount != 0 || !CaretWanted() || FCaretShown || CaretOutOfView()) return;
  // FocusOut and EndDropCaret reset FCaretCreated, so the shape is made again here when needed.
  if (!FCaretCreated) CreateCaretShape();
  FHost->ShowCaret();
  FCaretShown = true;
}

void TEditor::CaretHide() {
  if (!FCaretShown) return;
  if (FHost) FHost->HideCaret();
  FCaretShown = false;
}

void TEditor::CaretBeginUpdate() {
  // The first Begin hides the caret and the last End shows it. An End without a Begin is ignored,
  // so the counter never goes below zero.
  if (FCaretHideCount++ == 0) CaretHide();
}

void TEditor::CaretEndUpdate() {
  if (FCaretHideCount == 0) return;
  if (--FCaretHideCount == 0) CaretShow();
}

void TEditor::FocusIn() {
  CreateCaretShape();
  SetCaretPosition();
  CaretShow();
}

void TEditor::FocusOut() {
  CaretHide();
  if (FHost) FHost->DestroyCaret();
  // Makes the next FocusIn or CaretShow create the caret anew. The press and any drag end as well.
  FCaretCreated = false;
  FMouseDown = false;
  CancelDrag();
}

void TEditor::DoCaretMoved() {
  if (OnCaretMoved) OnCaretMoved(*this);
}

void TEditor::DoTopRowChange() {
  if (OnTopRowChange) OnTopRowChange(*this);
}

void TEditor::DoTopColChange() {
  if (OnTopColChange) OnTopColChange(*this);
}

// ---- scrolling ----

void TEditor::ScrollCaretIntoView() {
  if (!CaretWanted()) return;
  // Vertically the view scrolls only as far as needed to bring the caret's row in.
  if (FRow < FTopRow) {
    SetTopRow(FRow);
  } else if (FRow > FTopRow + FVisibleRows - 1) {
    SetTopRow(FRow - FVisibleRows + 1);
  }
  // Horizontally the view jumps by at least a quarter of its width. With 80 visible columns,
  // FTopCol 40 and FCol 35, the left column becomes 20.
  const std::int64_t quarter = FVisibleCols / 4;
  if (FCol < FTopCol) {
    SetTopCol(std::max<std::int64_t>(0, std::min(FCol, FTopCol - quarter)));
  } else if (FCol > FTopCol + FVisibleCols - 1) {
    SetTopCol(std::min(std::max(FCol - FVisibleCols + 1, FTopCol + quarter), MaxTopCol()));
  }
}

void TEditor::SetTopRow(std::int64_t row) {
  if (!FHost) return;
  TCaretScope caret(*this);
  TUnderlineScope underline(*this);
  const std::int64_t n = RowCount();
  // The last row may come up to the top of the window, no further; only a window of one row
  // goes to the empty row after a final line end when the caret stands there.
  std::int64_t max_top = std::max<std::int64_t>(0, n - 1);
  // The row after the last one can become the top row only with a one-row window, and only when
  // the caret stands there.
  if (FVisibleRows <= 1 && FRow >= n && n > 0) max_top = n;
  const std::int64_t top = std::clamp<std::int64_t>(row, 0, max_top);
  const std::int64_t limit = FVisibleRows + 1;
  // The difference is clamped to one more than the window's height, which already exceeds the band
  // and so repaints it whole, keeping d * FRowHeight within int range.
  const std::int64_t d = std::clamp<std::int64_t>(FTopRow - top, -limit, limit);
  if (top == FTopRow) return;
  FTopRow = top;
  NoteVisibleRows();
  // The band starts at TextTop, so anything above the text is not scrolled.
  const TCanvasRect band{0, TextTop(), FHost->ClientWidth(), FHost->ClientHeight()};
  ScrollRect(0, static_cast<int>(d * FRowHeight), &band);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth)
    FHost->SetScrollBar(TScrollBarKind::Vertical, max_top, FVisibleRows, FTopRow);
  if (CaretWanted()) {
    int x, y;
    CaretPoint(x, y);
    // Only the caret's position changes here; its shape and its showing are left to the caret
    // scope.
    FHost->SetCaretPos(x, y);
  }
  if (FAutoRepeat) {
    FDeferComposition = true;
  } else {
    PlaceComposition();
  }
  DoTopRowChange();
}

void TEditor::SetTopCol(std::int64_t col) {
  if (!FHost) return;
  TCaretScope caret(*this);
  const std::int64_t left = std::clamp<std::int64_t>(col, 0, MaxTopCol());
  if (left == FTopCol) return;
  const std::int64_t dx = (FTopCol - left) * FCharWidth;
  FTopCol = left;
  // The clamp on dx keeps the pixel shift within int range; any shift as wide as the band repaints
  // it anyway.
  FScrollPixels = left * FCharWidth;
  // The band starts at TextLeft, so the area left of the text stays in place.
  const TCanvasRect band{TextLeft(), 0, FHost->ClientWidth(), FHost->ClientHeight()};
  ScrollRect(static_cast<int>(std::clamp<std::int64_t>(dx, -1000000, 1000000)), 0, &band);
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
    FHost->SetScrollBar(TScrollBarKind::Horizontal, MaxTopCol(), FVisibleCols, FTopCol);
  if (CaretWanted()) {
    int x, y;
    CaretPoint(x, y);
    FHost->SetCaretPos(x, y);
  }
  if (FAutoRepeat) {
    FDeferComposition = true;
  } else {
    PlaceComposition();
  }
  DoTopColChange();
}

void TEditor::ScrollRect(int dx, int dy, const TCanvasRect* rect) {
  if (!FHost) return;
  TUnderlineScope underline(*this);
  const TCanvasRect all{0, 0, FHost->ClientWidth(), FHost->ClientHeight()};
  const TCanvasRect r = rect ? *rect : all;
  // A shift as large as the area leaves nothing to copy, so the whole area is repainted instead.
  if (std::abs(dx) >= r.Width() || std::abs(dy) >= r.Height()) {
    FHost->Invalidate(r);
  } else {
    FHost->ScrollRect(dx, dy, r);
  }
}

void TEditor::VScroll(TScrollCode code, std::int64_t pos) {
  const std::int64_t max_top = std::max<std::int64_t>(0, RowCount() - 1);
  std::int64_t amount = 0;
  switch (code) {
    case scLineUp:
      amount = -1;
      break;
    case scLineDown:
      amount = 1;
      break;
    case scPageUp:
      amount = -std::max(1, FVisibleRows);
      break;
    case scPageDown:
      amount = std::max(1, FVisibleRows);
      break;
    case scTop:
      amount = -FTopRow;
      break;
    case scBottom:
      amount = max_top - FTopRow;
      break;
    case scPosition:
    case scTrack:
      amount = pos - FTopRow;
      break;
    case scEndScroll:
      return;
  }
  // Limits the step so the top row stays between 0 and the last row, and turns it back into a
  // difference.
  amount = std::clamp<std::int64_t>(FTopRow + amount, 0, max_top) - FTopRow;
  if (amount == 0) return;
  SetTopRow(FTopRow + amount);
  // With LockScroll the caret moves by the same number of rows and keeps its place in the window.
  if (FCaret->LockScroll) SetRow(FRow + amount);
}

void TEditor::HScroll(TScrollCode code, std::int64_t pos) {
  const std::int64_t max_left = MaxTopCol();
  std::int64_t amount = 0;
  switch (code) {
    case scLineUp:
      amount = -1;
      break;
    case scLineDown:
      amount = 1;
      break;
    case scPageUp:
      amount = -std::max(1, FVisibleCols);
      break;
    case scPageDown:
      amount = std::max(1, FVisibleCols);
      break;
    case scTop:
      amount = -FTopCol;
      break;
    case scBottom:
      amount = max_left - FTopCol;
      break;
    case scPosition:
    case scTrack:
      amount = pos - FTopCol;
      break;
    case scEndScroll:
      return;
  }
  // The same clamp as VScroll, bounded by MaxTopCol(). No caret follows here.
  amount = std::clamp<std::int64_t>(FTopCol + amount, 0, max_left) - FTopCol;
  if (amount != 0) SetTopCol(FTopCol + amount);
}

void TEditor::ScrollView(std::int64_t rows, std::int64_t cols) {
  if (rows != 0) {
    const std::int64_t max_top = std::max<std::int64_t>(0, RowCount() - 1);
    // SetTopRow clamps again, so this only keeps the request in range beforehand.
    SetTopRow(std::clamp<std::int64_t>(FTopRow + rows, 0, max_top));
  }
  if (cols != 0) SetTopCol(FTopCol + cols);
}

// ---- keys ----

void TEditor::PageMove(std::int64_t delta) {
  // Paging up at the top of the document goes straight to the first row.
  if (FTopRow == 0 && delta < 0) {
    SetRow(0);
    return;
  }
  if (delta > 0 && FTopRow >= RowCount() - 1) return;
  // The caret keeps its distance from the top of the window. Without a host, SetTopRow does
  // nothing, so the caret moves by delta itself.
  const std::int64_t k = FRow - FTopRow;
  TCaretScope caret(*this);
  if (FHost) {
    SetTopRow(std::clamp<std::int64_t>(FTopRow + delta, 0, RowCount()));
    SetRow(FTopRow + k);
  } else {
    SetRow(FRow + delta);
  }
}

void TEditor::MoveCaret(TCaretKey key, bool ctrl, bool auto_repeat) {
  FAutoRepeat = auto_repeat;
  const std::int64_t n = RowCount();
  auto step = [&](bool up) -> std::int64_t {
    if (!auto_repeat) return 1;
    // While auto-repeating on the top or bottom visible row, the caret moves CaretVerticalAc rows
    // per step.
    const bool edge = up ? FRow == FTopRow : FTopRow + FVisibleRows == FRow + 1;
    return edge ? FSpeed->CaretVerticalAc() : 1;
  };
  switch (key) {
    case TCaretKey::Left:
      if (ctrl) {
        WordLeft();
      } else if (FCol > 0) {
        SetCol(FCol - 1);
      } else if (FRow > 0 && (FCaret->NextLine || GetRowAttribute(FRow - 1) == raWrapped)) {
        SetRowCol(FRow - 1, RowLength(FRow - 1));
      }
      break;
    case TCaretKey::Right:
      if (ctrl) {
        WordRight();
      } else {
        const std::int64_t old = FCol;
        SetCol(FCol + 1);
        // An unchanged column means SetCol could go no further, so the caret continues at the
        // start of the next row.
        if (FCol == old && FRow < n && GetRowAttribute(FRow) != raEof &&
            (FCaret->NextLine || GetRowAttribute(FRow) == raWrapped)) {
          SetRowCol(FRow + 1, 0);
        }
      }
      break;
    case TCaretKey::Up: {
      if (FRow <= 0) break;
      const std::int64_t s = step(true);
      if (ctrl) {
        // Ctrl scrolls the view and drags the caret along only when it would fall out of the
        // window.
        SetTopRow(FTopRow - s);
        if (FRow > FTopRow + FVisibleRows - 1) SetRow(FRow - s);
      } else {
        SetRow(FRow - s);
      }
      break;
    }
    case TCaretKey::Down: {
      const std::int64_t s = step(false);
      if (ctrl) {
        SetTopRow(FTopRow + s);
        if (FRow < FTopRow) SetRow(FRow + s);
      } else if (GetRowAttribute(FRow) != raEof) {
        SetRow(FRow + s);
      }
      break;
    }
    case TCaretKey::Home:
      if (ctrl) SetRow(0);
      SetCol(0);
      break;
    case TCaretKey::End:
      if (ctrl) SetRow(n);
      // Ctrl+End asks for row RowCount(), which SetRow may turn into the last row.
      SetCol(FRow >= RowCount() ? 0 : RowLength(FRow));
      break;
    case TCaretKey::PageUp:
    case TCaretKey::PageDown: {
      // At least one row, also when only one or two rows fit.
      const int range = auto_repeat ? FSpeed->PageVerticalRangeAc() : FSpeed->PageVerticalRange();
      // With 21 visible rows and a range of 2, a page is 20 rows; with 2 visible rows it would be
      // 0, so it becomes 1.
      const std::int64_t p = std::max<std::int64_t>(1, (FVisibleRows - 1) / 2 * range);
      PageMove(key == TCaretKey::PageUp ? -p : p);
      break;
    }
  }
}

void TEditor::KeyUp() {
  FAutoRepeat = false;
  // Places the composition window that auto-repeat deferred.
  if (FDeferComposition) PlaceComposition();
}

// Word movement runs the active fountain's parser over the row with tabs expanded, so token
// starts are display columns; bracket detection is off.
namespace {

template <typename F>
void ForEachWordStart(TFountain& fountain, const std::string& text, F&& f) {
  // A new parser is made on each call. Symbol tokens are skipped, and a false return from f stops
  // the walk.
  std::unique_ptr<TFountainParser> parser = fountain.CreateParser();
  TRowAttributeData data;
  data.BracketIndex = -2;
  parser->NewData(text, data);
  while (parser->Next() != toEof) {
    if (parser->Token() == toSymbol) continue;
    if (!f(parser->SourcePos())) break;
  }
}

}  // namespace

void TEditor::WordRight() {
  const std::int64_t n = RowCount();
  if (FRow < 0 || FRow >= n) return;
  std::int64_t row = FRow, pos = FCol;
  // From the row's end the search moves to the next row with pos -1, so a word at column 0 counts.
  if (pos >= RowLength(row)) {
    ++row;
    pos = -1;
  }
  std::int64_t found = -1;
  ForEachWordStart(ActiveFountain(), ExpandTabs(GetRowView(row)), [&](std::int64_t start) {
    if (start > pos) {
      found = start;
      return false;
    }
    return true;
  });
  std::int64_t col = found;
  if (found < 0) {
    // With no later word, the caret goes to the start of the next row if this row wraps into it;
    // otherwise it goes to this row's end.
    if (GetRowAttribute(row) == raWrapped && row < n) {
      ++row;
      col = 0;
    } else {
      col = RowLength(row);
    }
  }
  if (row != FRow || col != FCol) SetRowCol(row, col);
}

void TEditor::WordLeft() {
  const std::int64_t n = RowCount();
  if (FRow < 0 || FRow >= n) return;
  std::int64_t row = FRow, pos = FCol;
  if (pos <= 0) {
    if (row == 0) return;
    --row;
    pos = RowLength(row);
    // Stepping back over a line end stops at the end of the previous line rather than at its last
    // word.
    if (GetRowAttribute(row) == raCrlf) {
      SetRowCol(row, pos);
      return;
    }
  }
  std::int64_t found = -1;
  ForEachWordStart(ActiveFountain(), ExpandTabs(GetRowView(row)), [&](std::int64_t start) {
    // Keeps the last start before pos, and ends the walk at the first start at or after pos once
    // one is found.
    if (start < pos) {
      found = start;
      return true;
    }
    return found < 0;
  });
  std::int64_t col = found;
  if (found < 0) {
    // With no earlier word on the row, the caret goes to the end of the row above, or to column 0
    // on the first row.
    if (row == 0) {
      col = 0;
    } else {
      --row;
      col = RowLength(row);
    }
  }
  if (row != FRow || col != FCol) SetRowCol(row, col);
}

// ---- mouse ----

void TEditor::MouseDown(TMouseButton button, bool shift, bool /*ctrl*/, int x, int y) {
  // Focus is taken even when the press is then ignored.
  if (FHost && !FHost->Focused()) FHost->SetFocus();
  // Other buttons wait while the left one is held or a selection is dragged.
  if (FMouseDown || FDragState != TDragState::None) return;
  if (button == TMouseButton::Middle) {
    PasteSelectionAt(x, y);
    return;
  }
  if (button != TMouseButton::Left) return;
  FMouseDown = true;
  // A press inside the selection starts a drag unless Shift extends the selection.
  if (!shift && DragMouseDown(x, y)) return;
  SelectionMouseDown(shift, x, y);
}

void TEditor::MouseMove(bool /*shift*/, bool ctrl, int x, int y) {
  // A drag in progress takes every move before hover or selection handling.
  if (DragMouseMove(ctrl, x, y)) return;
  if (!FMouseDown) {
    HoverCursor(x, y);
    return;
  }
  SelectionMouseMove(x, y);
}

void TEditor::MouseUp(TMouseButton button, bool /*shift*/, bool ctrl, int x, int y) {
  if (button != TMouseButton::Left) return;
  // The press ends before DragMouseUp, which decides whether to move or copy the selection.
  FMouseDown = false;
  if (DragMouseUp(ctrl, x, y)) return;
  FSel.RowSelecting = false;
}

}  // namespace poro
