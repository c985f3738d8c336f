// TEditor: the areas beside the text (corner, ruler, line-number bar, image bar) and the row
// marks the image bar shows.
#include <algorithm>
#include <array>
#include <cstdint>

#include "editor/editor.h"

namespace poro {

namespace {

// The ruler's digits: 7 glyph rows of 5 pixels each, '#' a stroke. A glyph is written one pixel
// below the ruler's top on a blank row above and below.
constexpr std::array<std::array<const char*, 7>, 10> kDigitGlyphs = {{
    {"..##.", ".#..#", ".#..#", ".#..#", ".#..#", ".#..#", "..##."},
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", "..#.."},
    {"..##.", ".#..#", "....#", "...#.", "..#..", ".#...", ".####"},
    {"..##.", ".#..#", "....#", "...#.", "....#", ".#..#", "..##."},
    {"...#.", "..##.", "..##.", ".#.#.", ".####", "...#.", "...#."},
    {".####", ".#...", ".###.", ".#..#", "....#", ".#..#", "..##."},
    {"..##.", ".#..#", ".#...", ".###.", ".#..#", ".#..#", "..##."},
    {".####", "....#", "...#.", "...#.", "..#..", "..#..", "..#.."},
    {"..##.", ".#..#", ".#..#", "..##.", ".#..#", ".#..#", "..##."},
    {"..##.", ".#..#", ".#..#", "..###", "....#", ".#..#", "..##."},
}};

// Pixels a digit advances: 5, the narrow 1 only 3.
int DigitAdvance(int digit) {
  return digit == 1 ? 3 : 5;
}

void FillClipped(Canvas& canvas, const TCanvasRect& r, const TCanvasRect& clip, TCanvasColor c) {
  const TCanvasRect a = r.Intersected(clip);
  if (!a.Empty()) canvas.FillRect(a, c);
}

// A number written with the ruler's digits at (x, 0): its box (9 pixels high) in `back`, the
// strokes in `fore`. The narrow 1 is cut from the middle of its glyph.
void DrawRulerNumber(Canvas& canvas, int x, std::int64_t number, TCanvasColor fore,
                     TCanvasColor back, const TCanvasRect& clip) {
  const std::string digits = std::to_string(number);
  int width = 0;
  for (char d : digits)
    width += DigitAdvance(d - '0');
  FillClipped(canvas, {x, 0, x + width, 9}, clip, back);
  for (char ch : digits) {
    const int d = ch - '0';
    const int skip = d == 1 ? 1 : 0;  // the 1's glyph starts one column in
    const int advance = DigitAdvance(d);
    for (int gy = 0; gy < 7; ++gy) {
      const char* row = kDigitGlyphs[static_cast<std::size_t>(d)][static_cast<std::size_t>(gy)];
      for (int gx = skip; gx < skip + advance;) {
        if (row[gx] != '#') {
          ++gx;
          continue;
        }
        int end = gx;
        while (end < skip + advance && row[end] == '#')
          ++end;
        FillClipped(canvas, {x + gx - skip, 1 + gy, x + end - skip, 2 + gy}, clip, fore);
        gx = end;
      }
    }
    x += advance;
  }
}

constexpr TCanvasColor kEdgeLight = 0xFFFFFF;
constexpr TCanvasColor kEdgeShadow = 0x808080;

}  // namespace

// ---- painting ----

void TEditor::PaintBars(Canvas& canvas, const TCanvasRect& area) {
  const int width = FHost->ClientWidth();
  const int height = FHost->ClientHeight();
  const TCanvasRect corner{0, 0, TextLeft(), TextTop()};
  if (corner.Intersects(area)) DrawCorner(canvas, corner.Intersected(area));
  if (FRuler->Visible()) {
    const TCanvasRect ruler = TCanvasRect{TextLeft(), 0, width, FRulerHeight}.Intersected(area);
    if (!ruler.Empty()) DrawRuler(canvas, ruler);
  }
  const TCanvasRect bars{0, TextTop(), FImagebarWidth + FLeftbarWidth, height};
  const TCanvasRect c = bars.Intersected(area);
  if (c.Empty()) return;
  const std::int64_t first = FTopRow + (c.Top - TextTop()) / FRowHeight;
  const std::int64_t last = FTopRow + (c.Bottom - 1 - TextTop()) / FRowHeight;
  if (FImagebarWidth > 0 && c.Left < FImagebarWidth) DrawImagebar(canvas, first, last, c);
  if (FLeftbarWidth > 0 && c.Right > FImagebarWidth) DrawLeftbar(canvas, first, last, c);
}

void TEditor::DrawCorner(Canvas& canvas, const TCanvasRect& clip) {
  const TCanvasRect corner = TCanvasRect{0, 0, TextLeft(), TextTop()}.Intersected(clip);
  if (corner.Empty()) return;
  canvas.FillRect(corner, BackColor());
  const int bars = FImagebarWidth + FLeftbarWidth;
  if (FLeftbar->Visible()) {
    const TCanvasColor back = ResolveColor(FLeftbar->BkColor(), FColor);
    // The image bar's part goes with the bars below it.
    FillClipped(canvas, {0, 0, FImagebarWidth, TextTop()}, corner, back);
    if (FLeftbar->Edge()) {
      const int edge = bars - 2;
      FillClipped(canvas, {FImagebarWidth, 0, edge, TextTop()}, corner, back);
      FillClipped(canvas, {edge, 0, edge + 1, TextTop()}, corner, kEdgeLight);
      FillClipped(canvas, {edge + 1, 0, edge + 2, TextTop()}, corner, kEdgeShadow);
    }
  }
  if (FRuler->Visible() && FRuler->Edge()) {
    // Beside the bars the ruler's band runs on to the left, with its edge along the bottom.
    const int left = FLeftbar->Visible() && FLeftbar->Edge() ? bars : FImagebarWidth;
    const TCanvasRect part{left, 0, TextLeft(), FRulerHeight};
    FillClipped(canvas, part, corner, ResolveColor(FRuler->BkColor(), FColor));
    FillClipped(canvas, {left, FRulerHeight - 2, TextLeft(), FRulerHeight - 1}, corner, kEdgeLight);
    FillClipped(canvas, {left, FRulerHeight - 1, TextLeft(), FRulerHeight}, corner, kEdgeShadow);
  }
}

void TEditor::DrawRuler(Canvas& canvas, const TCanvasRect& clip) {
  if (!FHost || !FRuler->Visible()) return;
  const TCanvasRect area =
      TCanvasRect{TextLeft(), 0, FHost->ClientWidth(), FRulerHeight}.Intersected(clip);
  if (area.Empty()) return;
  DrawRulerPart(canvas, area, false);
  // The caret column's cell in the mark colours.
  const TCanvasRect mark = RulerMarkRect(FCol).Intersected(area);
  if (!mark.Empty()) DrawRulerPart(canvas, mark, true);
  FRulerMarkCol = FCol;
}

TCanvasRect TEditor::RulerMarkRect(std::int64_t col) const {
  if (!FRuler->Visible() || col < FTopCol || col > FTopCol + FVisibleCols) return {};
  const int x = static_cast<int>(TextLeft() + (col - FTopCol) * FCharWidth) + 1;
  return {x, 0, x + FCharWidth, FRulerHeight - (FRuler->Edge() ? 2 : 1)};
}

void TEditor::DrawRulerPart(Canvas& canvas, const TCanvasRect& clip, bool mark) {
  const TCanvasColor back = ResolveColor(FRuler->BkColor(), FColor);
  const TCanvasColor fore = ResolveColor(FRuler->Color(), FFont->Color());
  const TCanvasColor mark_back = ResolveColor(FRuler->MarkColor(), FFont->Color());
  const int h = FRulerHeight;
  const int cw = std::max(1, FCharWidth);
  const int gauge = std::max(2, FRuler->GaugeRange());
  canvas.FillRect(clip, mark ? mark_back : back);
  // Ticks down to the bottom line (or the two rows of the edge).
  const int tick_bottom = h - 1 - (FRuler->Edge() ? 2 : 1);
  const std::int64_t first = FTopCol + (clip.Left - TextLeft()) / cw;
  const std::int64_t last = FTopCol + (clip.Right - 1 - TextLeft()) / cw;
  // A unit's number runs right of its tick, into the next columns.
  const std::int64_t from = std::max<std::int64_t>(0, first - gauge);
  for (std::int64_t c = from; c <= last; ++c) {
    if (c > kMaxFreeCol) break;  // nothing right of the unit numbered 1000
    const int x = static_cast<int>(TextLeft() + (c - FTopCol) * cw);
    const std::int64_t u = c % gauge;
    if (c >= first && x >= clip.Left && x < clip.Right) {
      const int top = u == 0 ? 0 : (u == gauge / 2 ? 3 : 6);
      const int y0 = std::max(top, clip.Top), y1 = std::min(tick_bottom, clip.Bottom - 1);
      if (y1 >= y0) canvas.Line(x, y0, x, y1, fore);
    }
    if (u == 0)
      DrawRulerNumber(canvas, x + 1, c, mark ? back : fore, mark ? mark_back : back, clip);
  }
  if (mark) return;
  if (FRuler->Edge()) {
    FillClipped(canvas, {clip.Left, h - 2, clip.Right, h - 1}, clip, kEdgeLight);
    FillClipped(canvas, {clip.Left, h - 1, clip.Right, h}, clip, kEdgeShadow);
  } else {
    FillClipped(canvas, {clip.Left, h - 1, clip.Right, h}, clip, fore);
  }
}

void TEditor::MoveRulerMark() {
  if (!FHost || !FRuler->Visible() || FRulerMarkCol == FCol) return;
  if (FRulerMarkCol >= 0) FHost->Invalidate(RulerMarkRect(FRulerMarkCol));
  FRulerMarkCol = FCol;
  FHost->Invalidate(RulerMarkRect(FCol));
}

std::string TEditor::LeftbarText(std::int64_t row) {
  const bool by_line = FLeftbar->ShowNumberMode() == nmLine && WordWrap();
  return LeftbarTextOf(row, by_line ? FLineIndex.LineEndsBefore(*FList, row) : row);
}

std::string TEditor::LeftbarTextOf(std::int64_t row, std::int64_t line) const {
  if (!FLeftbar->Visible() || !FLeftbar->ShowNumber() || row < 0) return {};
  const std::int64_t n = RowCount();
  // The row after a final line end is numbered; so is the only row of an empty text.
  const bool open_end = n == 0 || FList->GetRowAttribute(n - 1) == raCrlf;
  if (row > n || (row == n && !open_end)) return {};
  const bool by_line = FLeftbar->ShowNumberMode() == nmLine && WordWrap();
  // A row that continues a folded line has no number of its own.
  if (by_line && row > 0 && FList->GetRowAttribute(row - 1) == raWrapped) return {};
  std::int64_t number = by_line ? line : row;
  if (!FLeftbar->ZeroBase()) ++number;
  std::string digits = std::to_string(number);
  const auto field = static_cast<std::size_t>(std::max(1, FLeftbarDigits));
  if (digits.size() < field)
    digits.insert(0, field - digits.size(), FLeftbar->ZeroLead() ? '0' : ' ');
  return digits;
}

void TEditor::DrawLeftbar(Canvas& canvas, std::int64_t from, std::int64_t to,
                          const TCanvasRect& clip) {
  if (!FHost || !FLeftbar->Visible()) return;
  const int left = FImagebarWidth;
  const int edge = FImagebarWidth + FLeftbarWidth - 2;
  const TCanvasColor back = ResolveColor(FLeftbar->BkColor(), FColor);
  const TCanvasColor fore = ResolveColor(FLeftbar->Color(), FFont->Color());
  const int height = FHost->ClientHeight();
  const TCanvasRect area = TCanvasRect{left, TextTop(), edge + 2, height}.Intersected(clip);
  if (area.Empty()) return;
  // The edge: raised (light over shadow) or the bar's colour beside the number colour.
  FillClipped(canvas, {edge, TextTop(), edge + 1, height}, area,
              FLeftbar->Edge() ? kEdgeLight : back);
  FillClipped(canvas, {edge + 1, TextTop(), edge + 2, height}, area,
              FLeftbar->Edge() ? kEdgeShadow : fore);
  canvas.SetFont(FFont->Face());
  // The logical line of the first row comes from the kept counts; the rows below add theirs.
  const bool by_line = FLeftbar->ShowNumberMode() == nmLine && WordWrap();
  const std::int64_t n = RowCount();
  std::int64_t line = by_line ? FLineIndex.LineEndsBefore(*FList, from) : from;
  for (std::int64_t r = from; r <= to; ++r) {
    if (r > from) line += by_line ? (r - 1 < n && FList->GetRowAttribute(r - 1) != raWrapped) : 1;
    const int y = static_cast<int>(TextTop() + (r - FTopRow) * FRowHeight);
    const TCanvasRect cell = TCanvasRect{left, y, edge, y + FRowHeight}.Intersected(area);
    if (cell.Empty()) continue;
    canvas.FillRect(cell, back);
    const std::string number = LeftbarTextOf(r, line);
    if (number.empty()) continue;
    const TTextSpan span{0, static_cast<std::int32_t>(number.size()), fore, back, 0};
    TRowText t;
    // The canvas may keep the number under a key of its screen slot, far above any row index,
    // as a finished picture on the bar's colour, so repaints of the bar copy pixels instead of
    // drawing the digits again.
    t.Key = INT64_MAX - (r - FTopRow);
    t.Back = back;
    t.X = left + FLeftbar->LeftMargin();
    t.Y = y;
    t.CellWidth = FCharWidth;
    t.Height = FCharHeight;
    t.Clip = cell;
    t.Text = number;
    t.Spans = std::span<const TTextSpan>(&span, 1);
    canvas.DrawRowText(t);
  }
}

void TEditor::DrawImagebar(Canvas& canvas, std::int64_t from, std::int64_t to,
                           const TCanvasRect& clip) {
  if (!FHost || FImagebarWidth <= 0) return;
  const TColor bar = FLeftbar->BkColor();
  const TCanvasColor back =
      FLeftbar->Visible() && bar != clNone ? ResolveColor(bar, FColor) : BackColor();
  const std::int64_t n = RowCount();
  for (std::int64_t r = from; r <= to; ++r) {
    const int y = static_cast<int>(TextTop() + (r - FTopRow) * FRowHeight);
    const TCanvasRect cell = TCanvasRect{0, y, FImagebarWidth, y + FRowHeight}.Intersected(clip);
    if (cell.Empty()) continue;
    canvas.FillRect(cell, back);
    if (r >= n) continue;
    const std::uint16_t marks = FList->GetRowMarks(r);
    if (marks == 0) continue;
    // Only the lowest numbered mark and the lowest general mark show.
    for (int m = 0; m < kGeneralMarkFirst; ++m) {
      if (marks & (1u << m)) {
        canvas.DrawImage(FImagebar->LeftMargin(), y + 2, kImageListRowDigits, m);
        break;
      }
    }
    for (int m = kGeneralMarkFirst; m < kMarkCount; ++m) {
      if (marks & (1u << m)) {
        canvas.DrawImage(FImagebar->LeftMargin() + FImagebar->DigitWidth(), y + 2,
                         kImageListRowMarks, m - kGeneralMarkFirst);
        break;
      }
    }
  }
}

void TEditor::InvalidateLeftbar(std::int64_t from, std::int64_t to) {
  if (!FHost || !FLeftbar->Visible()) return;
  from = std::max(from, FTopRow);
  to = std::min<std::int64_t>(to, FTopRow + FVisibleRows);
  if (to < from) return;
  const int top = static_cast<int>(TextTop() + (from - FTopRow) * FRowHeight);
  const int bottom = static_cast<int>(TextTop() + (to - FTopRow + 1) * FRowHeight);
  FHost->Invalidate({FImagebarWidth, top, FImagebarWidth + FLeftbarWidth, bottom});
}

// ---- row marks ----

std::uint16_t TEditor::GetRowMarks(std::int64_t row) const {
  if (row < 0 || row >= RowCount()) return 0;
  return FList->GetRowMarks(row);
}

std::int64_t TEditor::FindRowMark(int mark) const {
  if (mark < 0 || mark >= kMarkCount) return -1;
  const auto bit = static_cast<std::uint16_t>(1u << mark);
  if (!(FList->GetMarkedSet() & bit)) return -1;
  const std::int64_t n = RowCount();
  for (std::int64_t r = 0; r < n; ++r) {
    if (FList->GetRowMarks(r) & bit) return r;
  }
  return -1;
}

void TEditor::SetRowMarks(std::int64_t row, std::uint16_t marks) {
  if (row < 0 || row >= RowCount()) return;
  const std::uint16_t old = FList->GetRowMarks(row);
  if (old == marks) return;
  FList->SetRowMarks(row, marks);
  FList->IncludeMarks(static_cast<std::uint16_t>(marks & ~old));
  // A mark leaves the set in use only when no other row still carries it (general marks may
  // be on many rows).
  const auto gone = static_cast<std::uint16_t>(old & ~marks);
  for (int m = 0; m < kMarkCount; ++m) {
    const auto bit = static_cast<std::uint16_t>(1u << m);
    if ((gone & bit) && FindRowMark(m) < 0) FList->ExcludeMarks(bit);
  }
  // Every view of the text that shows the row repaints its image-bar cell at once.
  for (TEditorView* view : FList->Editors()) {
    auto* editor = dynamic_cast<TEditor*>(view);
    if (!editor || !editor->FHost || editor->FImagebarWidth <= 0) continue;
    if (row < editor->FTopRow || row > editor->FTopRow + editor->FVisibleRows) continue;
    const int y =
        static_cast<int>(editor->TextTop() + (row - editor->FTopRow) * editor->FRowHeight);
    editor->FHost->Invalidate({0, y, editor->FImagebarWidth, y + editor->FRowHeight});
    editor->FHost->UpdateNow();
  }
}

void TEditor::PutRowMark(std::int64_t row, int mark) {
  if (mark < 0 || mark >= kMarkCount) return;
  const auto bit = static_cast<std::uint16_t>(1u << mark);
  if (mark < kGeneralMarkFirst) {
    const std::int64_t old = FindRowMark(mark);
    if (old >= 0 && old != row)
      SetRowMarks(old, static_cast<std::uint16_t>(GetRowMarks(old) & ~bit));
  }
  if (row >= 0 && row < RowCount())
    SetRowMarks(row, static_cast<std::uint16_t>(GetRowMarks(row) | bit));
}

void TEditor::DeleteRowMark(std::int64_t row, int mark) {
  if (mark < 0 || mark >= kMarkCount || row < 0 || row >= RowCount()) return;
  SetRowMarks(row, static_cast<std::uint16_t>(GetRowMarks(row) & ~(1u << mark)));
}

void TEditor::GotoRowMark(int mark) {
  const std::int64_t row = FindRowMark(mark);
  if (row < 0) return;
  CaretBeginUpdate();
  if (row < FTopRow || row >= FTopRow + FVisibleRows) SetTopRow(row - FVisibleRows / 2);
  SetRow(row);
  CaretEndUpdate();
}

}  // namespace poro
