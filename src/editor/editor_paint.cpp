// TEditor: painting the text area through a Canvas, and what a change repaints.
#include <algorithm>
#include <vector>

#include "editor/editor.h"
#include "fountain/fountain_parser.h"

namespace poro {

namespace {

// Sets the flag for its own lifetime and clears it on every exit from Paint, including the early
// returns. InvalidateRow reads this flag.
class TPaintingScope {
 public:
  explicit TPaintingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TPaintingScope() { flag_ = false; }
  TPaintingScope(const TPaintingScope&) = delete;
  TPaintingScope& operator=(const TPaintingScope&) = delete;

 private:
  bool& flag_;
};

// Spaces for the tabs of `text`, as far as `max_cells` cells (the rest of a long row is not
// drawn). Appends to `out`; `column` is the cell where `text` starts.
void ExpandInto(const TCellView& v, std::string_view text, std::size_t max_cells,
                std::string& out) {
  // Tab positions count from the start of `out`, so appending the next row (as PaintRow does)
  // continues the same columns. Copying stops once `out` reaches `max_cells`, although one tab may
  // pass that limit. With a tab count of 4 and 5 cells already written, a tab adds 3 spaces.
  for (char c : text) {
    if (out.size() >= max_cells) break;
    if (c != '\t') {
      out += c;
      continue;
    }
    const auto l = static_cast<std::int64_t>(out.size());
    std::int64_t n = v.TabSpaceCount - l % v.TabSpaceCount;
    if (v.WordWrap) n = std::min<std::int64_t>(n, v.WrapByte - l % v.WrapByte);
    out.append(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), ' ');
  }
}

}  // namespace

void TEditor::Paint(Canvas& canvas, const TCanvasRect& clip) {
  if (!FHost) return;
  TPaintingScope painting(FPainting);
  const int width = FHost->ClientWidth();
  const int height = FHost->ClientHeight();
  const TCanvasRect client{0, 0, width, height};
  const TCanvasRect area = clip.Intersected(client);
  if (area.Empty()) return;
  canvas.SetFont(FFont->Face());
  // The background erase: everything the rows do not cover keeps the editor's colour.
  canvas.FillRect(area, BackColor());
  PaintBars(canvas, area);

  const TCanvasRect text_area{TextLeft(), TextTop(), width, height};
  const TCanvasRect c = area.Intersected(text_area);
  if (c.Empty()) return;
  // Rows are taken from the clip's pixel band. With TextTop 0, FRowHeight 16 and a clip from 20 to
  // 50, rows FTopRow + 1 through FTopRow + 3 are painted.
  const std::int64_t first = FTopRow + (c.Top - TextTop()) / FRowHeight;
  const std::int64_t last = FTopRow + (c.Bottom - 1 - TextTop()) / FRowHeight;
  // One parser is created per paint and reused for every row.
  std::unique_ptr<TFountainParser> parser = ActiveFountain().CreateParser();
  for (std::int64_t r = first; r <= last; ++r) {
    const int y = static_cast<int>(TextTop() + (r - FTopRow) * FRowHeight);
    const TCanvasRect rect = TCanvasRect{TextLeft(), y, width, y + FCharHeight}.Intersected(c);
    if (r < RowCount()) {
      PaintRow(canvas, *parser, r, rect);
    } else {
      PaintEmptyRow(canvas, r, rect);
    }
  }
  // The caret-row underline is drawn only while no UnderlineBeginUpdate is open and there is no
  // selection or hit.
  if (FMarks->Underline().Visible() && FUnderlineCount == 0 && !HasSelectionOrHit()) {
    const int y = UnderlineY(FRow);
    if (y >= c.Top && y < c.Bottom) {
      canvas.Line(std::max(TextLeft(), c.Left), y, c.Right - 1, y,
                  ResolveColor(FMarks->Underline().Color(), FFont->Color()));
    }
  }
}

void TEditor::PaintRow(Canvas& canvas, TFountainParser& parser, std::int64_t row,
                       const TCanvasRect& rect) {
  // Rows below the parsed watermark are coloured when they are first shown.
  if (!FList->IsRowParsed(row)) FList->ReparseFrom(row, false);
  const TCellView view = CellView();
  const std::string_view raw = FList->GetView(row);
  const int x0 = static_cast<int>(TextLeft() - FScrollPixels);
  const int y = rect.Top;
  // Cells as far as the right edge of the window; a long row is not expanded beyond it.
  const auto max_cells = static_cast<std::size_t>(
      FTopCol + (FHost->ClientWidth() - TextLeft()) / std::max(1, FCharWidth) + 3);
  std::string& text = FPaintText;
  text.clear();
  ExpandInto(view, raw, max_cells, text);
  std::size_t row_len = text.size();
  // `whole` means the row ended before the cell limit. Only then is its width recorded and its end
  // mark drawn.
  const bool whole = text.size() < max_cells;
  if (whole) NoteRowWidth(static_cast<std::int64_t>(row_len));
  // A token cut by the fold continues on the next row: parse both, draw this one.
  if (WordWrap() && FList->GetRowAttribute(row) == raWrapped && row + 1 < RowCount())
    ExpandInto(view, FList->GetView(row + 1), row_len + 256, text);

  const TCanvasColor back = BackColor();
  const TCanvasColor fore = FontColor();
  const std::uint8_t font_style = FFont->Face().Style;
  // Text is skipped when the view is scrolled more than five cells past the row's end.
  const bool visible = (static_cast<std::int64_t>(row_len) + 5) * FCharWidth >= FScrollPixels;
  const bool preedit_here = row == FRow && !FPreedit.empty();
  int selected = 0;
  bool drawn = false;
  if (visible && (row_len > 0 || preedit_here)) {
    drawn = true;
    std::vector<TTextSpan>& spans = FPaintSpans;
    spans.clear();
    // Merges a span into the previous one when it touches it and has the same colours and style. A
    // background equal to the editor's background becomes transparent, so the fill done by Paint
    // shows through.
    auto add = [&](std::int64_t start, std::int64_t end, TCanvasColor fg, TCanvasColor bg,
                   std::uint8_t style) {
      if (end <= start) return;
      if (bg == back) bg = kCanvasTransparent;
      if (!spans.empty()) {
        TTextSpan& p = spans.back();
        if (p.Start + p.Length == start && p.Color == fg && p.BkColor == bg && p.Style == style) {
          p.Length = static_cast<std::int32_t>(end - p.Start);
          return;
        }
      }
      spans.push_back({static_cast<std::int32_t>(start), static_cast<std::int32_t>(end - start), fg,
                       bg, style});
    };
    TRowAttributeData data;
    FList->GetRowAttributeData(row, data);
    parser.NewData(text, data);
    std::int64_t at = 0;
    const auto len = static_cast<std::int64_t>(row_len);
    // `at` tracks the end of the last coloured span. The gap from `at` to each token's start gets
    // the default colours. A token that starts at or past the row's end stops the loop.
    while (parser.Next() != toEof) {
      const std::int64_t start = parser.SourcePos();
      if (start >= len) break;
      const std::int64_t end = std::min(len, start + parser.TokenLength());
      add(at, start, fore, back, font_style);
      const TFountainColor* color = parser.TokenToFountainColor();
      TCanvasColor fg = fore, bg = back;
      std::uint8_t style = font_style;
      if (color) {
        fg = ResolveColor(color->Color(), FFont->Color());
        // A token's colours are resolved against the font colour and the editor colour when they
        // are not set.
        bg = ResolveColor(color->BkColor(), FColor);
        style = color->Style().Bits();
      }
      add(start, end, fg, bg, style);
      at = std::max(at, end);
    }
    add(at, len, fore, back, font_style);
    // The preedit is spliced in after the syntax colours and before the selection, so the
    // selection is applied to the row as it is shown.
    ApplyPreedit(row, text, row_len, spans);
    selected = ApplySelection(row, static_cast<std::int64_t>(row_len), spans, canvas, x0, rect);

    TRowText out;
    out.Key = row;
    out.X = x0;
    out.Y = y;
    out.CellWidth = FCharWidth;
    out.Height = FCharHeight;
    out.Clip = rect;
    // The lookahead from the next row is not drawn.
    out.Text = std::string_view(text).substr(0, row_len);
    out.Spans = spans;
    out.Back = back;
    canvas.DrawRowText(out);
    // Underlined text gets a dotted line on the cell's last pixel row; struck-out text a line
    // through its middle.
    for (const TTextSpan& s : spans) {
      if (!(s.Style & (kStyleUnderline | kStyleStrikeOut))) continue;
      const int xa = std::max(rect.Left, x0 + s.Start * FCharWidth);
      const int xb = std::min(rect.Right, x0 + (s.Start + s.Length) * FCharWidth) - 1;
      if (xb < xa) continue;
      if (s.Style & kStyleUnderline) {
        const int uy = y + FCharHeight - 1;
        if (uy >= rect.Top && uy < rect.Bottom)
          canvas.DottedLine(xa, uy, xb, s.BkColor == kCanvasTransparent ? back : s.BkColor,
                            s.Color);
      }
      if (s.Style & kStyleStrikeOut)
        canvas.Line(xa, y + FCharHeight / 2, xb, y + FCharHeight / 2, s.Color);
    }
  }
  // Empty or scrolled-off rows still get selection painting.
  if (!drawn) {
    FPaintSpans.clear();
    selected =
        ApplySelection(row, static_cast<std::int64_t>(row_len), FPaintSpans, canvas, x0, rect);
  }
  if (OnDrawLine)
    RaiseDrawLine(canvas, std::string_view(text).substr(0, row_len), x0, y, row, rect, selected);

  // The end mark, when the row's end is in the window.
  if (!whole) return;
  const int x = x0 + static_cast<int>(row_len) * FCharWidth;
  if (x >= rect.Right || x + FCharWidth <= rect.Left) return;
  const int attribute = FList->GetRowAttribute(row);
  // A mark inside the selection is drawn in the selection's text colour.
  std::int64_t sa = 0, sb = 0;
  // The mark cell at `row_len` counts as selected only when it lies in the row's selected cells,
  // in the range [sa, sb).
  const bool mark_selected = selected != 0 && SelectedCells(FSel.Display, row, sa, sb) &&
                             static_cast<std::int64_t>(row_len) >= sa &&
                             static_cast<std::int64_t>(row_len) < sb;
  TCanvasColor sel_fore = 0, sel_back = 0;
  if (mark_selected) SelectionColors(sel_fore, sel_back);
  auto mark_color = [&](TColor c) {
    return mark_selected ? sel_fore : ResolveColor(c, FFont->Color());
  };
  // The EOF mark goes only on the last row when that row has the EOF attribute. A CRLF row gets
  // the return mark, and a folded row gets the wrap mark.
  if (attribute == raEof && row == RowCount() - 1) {
    if (FMarks->EofMark().Visible()) DrawEofMark(canvas, x, y, rect);
  } else if (attribute == raCrlf) {
    if (FMarks->RetMark().Visible())
      DrawRetMark(canvas, x, y, mark_color(FMarks->RetMark().Color()));
  } else if (attribute == raWrapped) {
    if (FMarks->WrapMark().Visible())
      DrawWrapMark(canvas, x, y, mark_color(FMarks->WrapMark().Color()));
  }
}

void TEditor::PaintEmptyRow(Canvas& canvas, std::int64_t row, const TCanvasRect& rect) {
  const std::int64_t n = RowCount();
  if (row == FRow && !FPreedit.empty()) PaintPreeditRow(canvas, row, rect);
  if (row != n || !FMarks->EofMark().Visible()) return;
  // The EOF mark goes on the row just past the end only when the document is empty or its last row
  // ends with CRLF.
  if (n > 0 && FList->GetRowAttribute(n - 1) != raCrlf) return;
  DrawEofMark(canvas, static_cast<int>(TextLeft() - FScrollPixels), rect.Top, rect);
}

// ---- marks ----

void TEditor::DrawEofMark(Canvas& canvas, int x, int y, const TCanvasRect& clip) {
  static constexpr char kEof[] = "[EOF]";
  // The box is six cells wide for the five characters. It is filled first so that the mark covers
  // whatever lies beneath it.
  const TCanvasRect box = TCanvasRect{x, y, x + 6 * FCharWidth, y + FCharHeight}.Intersected(clip);
  if (box.Empty()) return;
  const TCanvasColor back = BackColor();
  canvas.FillRect(box, back);
  const TTextSpan span{0, 5, ResolveColor(FMarks->EofMark().Color(), FFont->Color()),
                       kCanvasTransparent, 0};
  TRowText t;
  t.X = x;
  t.Y = y;
  t.CellWidth = FCharWidth;
  t.Height = FCharHeight;
  t.Clip = box;
  t.Text = kEof;
  t.Spans = std::span<const TTextSpan>(&span, 1);
  canvas.DrawRowText(t);
}

void TEditor::DrawRetMark(Canvas& canvas, int x, int y, TCanvasColor color) {
  const int h = FCharHeight, w = FCharWidth;
  // With FCharHeight 16: e is 2, the stroke runs from y + 4 to y + 12, and the arrowhead arms are
  // 3 pixels.
  const int e = std::max(1, h / 8);
  const int xc = x + w / 2;
  const int top = y + 2 * e, bottom = y + h - 2 * e;
  const int head = std::max(e, 3);
  canvas.Line(xc, top, xc, bottom, color);
  canvas.Line(xc, bottom, xc - head, bottom - head, color);
  canvas.Line(xc, bottom, xc + head, bottom - head, color);
}

void TEditor::DrawWrapMark(Canvas& canvas, int x, int y, TCanvasColor color) {
  const int h = FCharHeight, w = FCharWidth;
  // With FCharWidth 8, g is 4: two strokes meet at x + 4, opening toward the cell's right edge.
  const int g = std::max(2, 3 * w / 5);
  const int ym = y + h / 2;
  canvas.Line(x + w, ym - g, x + w - g, ym, color);
  canvas.Line(x + w - g, ym, x + w + 1, ym + g + 1, color);
}

void TEditor::DrawLimitMark(Canvas& canvas, int x, int y, TCanvasColor color) {
  const int h = FCharHeight, w = FCharWidth;
  // This is the same chevron as the wrap mark, but mirrored: its point is at x + w.
  const int g = std::max(2, 3 * w / 5);
  const int ym = y + h / 2;
  canvas.Line(x + w - g, ym - g, x + w, ym, color);
  canvas.Line(x + w, ym, x + w - g - 1, ym + g + 1, color);
}

// ---- the caret-row underline ----

int TEditor::UnderlineY(std::int64_t row) const {
  // Returns -1 for rows outside the window. One row past FVisibleRows still counts, since it may
  // be partly shown.
  if (row < FTopRow || row > FTopRow + FVisibleRows) return -1;
  return static_cast<int>(TextTop() + (row - FTopRow) * FRowHeight + FCharHeight);
}

void TEditor::DrawUnderline(std::int64_t row) {
  if (!FHost || !FMarks->Underline().Visible()) return;
  const int y = UnderlineY(row);
  // This only invalidates the one-pixel band. Paint then decides whether to draw the line, which
  // is why erasing and drawing are the same call.
  if (y >= 0) FHost->Invalidate({TextLeft(), y, FHost->ClientWidth(), y + 1});
}

void TEditor::EraseUnderline(std::int64_t row) {
  DrawUnderline(row);
}

void TEditor::UnderlineBeginUpdate() {
  if (FUnderlineCount++ == 0) EraseUnderline(FRow);
}

void TEditor::UnderlineEndUpdate() {
  if (FUnderlineCount == 0) return;
  if (--FUnderlineCount == 0) DrawUnderline(FRow);
}

// ---- repaints ----

void TEditor::InvalidateRows(std::int64_t from, std::int64_t to) {
  if (!FHost) return;
  from = std::max(from, FTopRow);
  // The range is clamped to the visible rows. The band spans the full client width, so the bars
  // are repainted too.
  to = std::min<std::int64_t>(to, FTopRow + FVisibleRows);
  if (to < from) return;
  const int top = static_cast<int>(TextTop() + (from - FTopRow) * FRowHeight);
  const int bottom = static_cast<int>(TextTop() + (to - FTopRow + 1) * FRowHeight);
  FHost->Invalidate({0, top, FHost->ClientWidth(), bottom});
}

void TEditor::InvalidateRowText(std::int64_t row) {
  if (!FHost || row < FTopRow || row > FTopRow + FVisibleRows) return;
  const int top = static_cast<int>(TextTop() + (row - FTopRow) * FRowHeight);
  // Only the text part of one row, FCharHeight tall, is invalidated.
  FHost->Invalidate({TextLeft(), top, FHost->ClientWidth(), top + FCharHeight});
}

void TEditor::InvalidateRow(std::int64_t row) {
  // Rows coloured while painting are being drawn right now.
  if (FPainting) return;
  InvalidateRowText(row);
}

void TEditor::UpdateScreen(const TChangeRecord& change) {
  if (!FHost || !change.Changed) return;
  const std::int64_t diff = change.NewRowCount - change.OldRowCount;
  const TCanvasRect below{0, TextTop(), FHost->ClientWidth(), FHost->ClientHeight()};
  // The whole text area is repainted when a full refresh is asked for, when more rows were added
  // or removed than are visible, or when the change starts above the window.
  if (change.FullRefresh || std::abs(diff) > FVisibleRows || change.StartRow < FTopRow) {
    FHost->Invalidate(below);
    return;
  }
  // `h` is the first row after the repainted band. With StartRow 10, NewRowCount 3 and
  // RepaintedRows 5, h is 15.
  const std::int64_t h = change.StartRow + change.NewRowCount +
                         std::max<std::int64_t>(0, change.RepaintedRows - change.NewRowCount);
  if (diff == 0) {
    // The row at `h` is included when it is at or past the end, since that row may hold the EOF
    // mark.
    InvalidateRows(change.StartRow, h >= RowCount() ? h : h - 1);
    return;
  }
  InvalidateRows(change.StartRow, h - 1);
  // The rows from H on keep their text: move their pixels by the row difference (from where
  // they were, that is H rows less the difference).
  if (h - std::max<std::int64_t>(diff, 0) <= FTopRow + FVisibleRows) {
    // When 2 rows are added with h = 13, the rows that followed the change were at 11 = h - 2 and
    // move down 2 rows. When rows are removed, they start at `h`. The shift is clamped to one
    // window plus one row.
    const std::int64_t from = std::max(h - std::max<std::int64_t>(diff, 0), FTopRow);
    const TCanvasRect band{0, static_cast<int>(TextTop() + (from - FTopRow) * FRowHeight),
                           FHost->ClientWidth(), FHost->ClientHeight()};
    const std::int64_t limit = FVisibleRows + 1;
    ScrollRect(0, static_cast<int>(std::clamp<std::int64_t>(diff, -limit, limit) * FRowHeight),
               &band);
  }
  if (h >= RowCount()) InvalidateRows(h, h);
}

void TEditor::UpdateLeftbarAfter(const TChangeRecord& change) {
  if (!FLeftbar->Visible() || !FLeftbar->ShowNumber()) return;
  const std::int64_t diff = change.NewRowCount - change.OldRowCount;
  // This is true when numbers count logical lines while text is folded; joins and splits then
  // change the numbers below even when the row count does not change.
  const bool by_line = FLeftbar->ShowNumberMode() == nmLine && WordWrap();
  // The rows below a change that adds or removes rows are scrolled together with the bar, and
  // per logical line the numbers below move when lines join or split: every visible number
  // from the change down is written again.
  if (!by_line && diff == 0) return;
  InvalidateLeftbar(std::max(change.StartRow, FTopRow), FTopRow + FVisibleRows);
}

void TEditor::DoChange() {
  // The order matters: repaint the screen, then the bar, then measure the bar width, then clamp
  // the top row, then update the scroll bars, and only after all of that raise Modified and
  // OnChange.
  const TChangeRecord change = FList->ChangeRecord;
  if (FHost) {
    UpdateScreen(change);
    if (change.Changed) UpdateLeftbarAfter(change);
    if (FLeftbar->Visible()) {
      // A wider or narrower line-number bar moves the text: repaint all of it.
      const int left = TextLeft();
      UpdateMetrics();
      if (TextLeft() != left) {
        FHost->InvalidateAll();
        UpdateCaret();
      }
    }
    // Never leave the window past the end of the text: after a large deletion the last rows
    // come into view, also in a view that does not have the focus.
    const std::int64_t n = RowCount();
    if (FTopRow > std::max<std::int64_t>(0, n - 1)) {
      // With a trailing CRLF, the row past the end (the EOF row) is treated as the last row. With
      // 100 rows and 30 visible, the top row becomes 71.
      const std::int64_t last = (n > 0 && FList->GetRowAttribute(n - 1) == raCrlf) ? n : n - 1;
      FTopRow = std::max<std::int64_t>(0, last - FVisibleRows + 1);
      FHost->InvalidateAll();
    }
    UpdateScrollBars();
  }
  // Modified is set only for a real change, but OnChange fires every time.
  if (change.Changed) Modified = true;
  if (OnChange) OnChange(*this);
}

}  // namespace poro
