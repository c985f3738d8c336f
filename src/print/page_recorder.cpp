// Recording pages as canvas calls and replaying them; drawing a laid-out page.
#include "print/page_recorder.h"

#include <algorithm>

#include "text/dbcs.h"

namespace poro {

void TRecordedPage::SetFont(const TFontSpec& font) {
  // The call stores only an index: fonts_.size() is read before the push, so index k names the
  // font of the k-th SetFont call.
  calls_.push_back(Call{Kind::kFont, 0, 0, 0, 0, 0, 0, fonts_.size()});
  fonts_.push_back(font);
}

void TRecordedPage::FillRect(const TCanvasRect& rect, TCanvasColor color) {
  calls_.push_back(Call{Kind::kFill, rect.Left, rect.Top, rect.Right, rect.Bottom, color, 0, 0});
}

// Text and Spans of TRowText are views into the caller's memory. The bytes and spans are copied
// into the Row and the views are cleared, so the stored row never points at the caller's buffers.
void TRecordedPage::DrawRowText(const TRowText& row) {
  calls_.push_back(Call{Kind::kText, 0, 0, 0, 0, 0, 0, rows_.size()});
  Row r;
  r.row = row;
  r.text.assign(row.Text);
  r.spans.assign(row.Spans.begin(), row.Spans.end());
  r.row.Text = {};
  r.row.Spans = {};
  rows_.push_back(std::move(r));
}

void TRecordedPage::Line(int x1, int y1, int x2, int y2, TCanvasColor color) {
  calls_.push_back(Call{Kind::kLine, x1, y1, x2, y2, color, 0, 0});
}

void TRecordedPage::DottedLine(int x1, int y, int x2, TCanvasColor back, TCanvasColor dot) {
  calls_.push_back(Call{Kind::kDotted, x1, y, x2, 0, back, dot, 0});
}

void TRecordedPage::DrawImage(int x, int y, int list, int index) {
  calls_.push_back(Call{Kind::kImage, x, y, list, index, 0, 0, 0});
}

// All three vectors are emptied together because calls_ refers into fonts_ and rows_ by position.
void TRecordedPage::Clear() {
  calls_.clear();
  fonts_.clear();
  rows_.clear();
}

// Calls are replayed in the order they were recorded, so a SetFont applies to the text calls that
// follow it.
void TRecordedPage::Replay(Canvas& target) const {
  for (const Call& c : calls_) {
    switch (c.kind) {
      case Kind::kFont:
        target.SetFont(fonts_[c.index]);
        break;
      case Kind::kFill:
        target.FillRect(TCanvasRect{c.a, c.b, c.c, c.d}, c.color);
        break;
      case Kind::kText: {
        const Row& r = rows_[c.index];
        // The views are rebuilt from the owned copies, pointing into rows_, for each replay.
        TRowText row = r.row;
        row.Text = r.text;
        row.Spans = r.spans;
        target.DrawRowText(row);
        break;
      }
      case Kind::kLine:
        target.Line(c.a, c.b, c.c, c.d, c.color);
        break;
      case Kind::kDotted:
        target.DottedLine(c.a, c.b, c.c, c.color, c.color2);
        break;
      case Kind::kImage:
        target.DrawImage(c.a, c.b, c.c, c.d);
        break;
    }
  }
}

namespace {

constexpr TCanvasColor kBlack = 0x000000;
constexpr int kTabCells = 8;

// The row as cells: tabs become spaces up to the next tab stop.
std::string ExpandTabs(std::string_view s) {
  // A row without a tab is returned as is, without the byte-by-byte copy.
  if (s.find('\t') == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size() + kTabCells);
  for (char c : s) {
    // The column is counted in bytes written so far. With 3 bytes in out, a tab appends 8 - 3 = 5
    // spaces and reaches cell 8; at exactly 8 it appends a full 8.
    if (c == '\t')
      out.append(static_cast<std::size_t>(kTabCells - out.size() % kTabCells), ' ');
    else
      out.push_back(c);
  }
  return out;
}

// The longest start of s, in whole characters, of at most `cells` cells.
std::string_view FitCells(std::string_view s, int cells) {
  if (cells <= 0) return {};
  if (s.size() <= static_cast<std::size_t>(cells)) return s;
  std::size_t n = static_cast<std::size_t>(cells);
  // When the byte just past the cut is reported as a trail byte, the cut steps back one byte so a
  // double-byte character is not split.
  if (IsDBCS2ndByte(s, static_cast<std::ptrdiff_t>(n))) --n;
  return s.substr(0, n);
}

void Text(Canvas& canvas, std::string_view text, int x, int y, int cell, int height,
          const TCanvasRect& clip) {
  if (text.empty()) return;
  // The whole text gets one span, black on a transparent background. The span lives in this frame,
  // so DrawRowText has to be done with it before Text returns.
  const TTextSpan span{0, static_cast<std::int32_t>(text.size()), kBlack, kCanvasTransparent, 0};
  TRowText row;
  row.X = x;
  row.Y = y;
  row.CellWidth = cell;
  row.Height = height;
  row.Clip = clip;
  row.Text = text;
  row.Spans = std::span<const TTextSpan>(&span, 1);
  canvas.DrawRowText(row);
}

void Band(Canvas& canvas, const std::string& text, TStringsPrinterHeaderAlign align,
          const TPrintRect& band, int cell, int height) {
  if (text.empty() || align == TStringsPrinterHeaderAlign::haNone || band.Height() <= 0) return;
  const std::string cells = ExpandTabs(text);
  // Text wider than the band is cut to the cells that fit. The cell width is clamped to 1 so the
  // division cannot be by zero.
  const std::string_view shown = FitCells(cells, band.Width() / std::max(1, cell));
  const int w = static_cast<int>(shown.size()) * cell;
  int x = band.Left;
  // Centring example: a band 800 dots wide and 10 cells of 40 dots give w = 400, so x = Left +
  // 200.
  if (align == TStringsPrinterHeaderAlign::haCenter) x += (band.Width() - w) / 2;
  if (align == TStringsPrinterHeaderAlign::haRight) x = band.Right - w;
  Text(canvas, shown, x, band.Top, cell, height,
       TCanvasRect{band.Left, band.Top, band.Right, band.Bottom});
}

}  // namespace

void RecordPage(const TPrintPage& page, const TStringsPrinter& settings, const TPageLayout& layout,
                Canvas& canvas) {
  const TPageGeometry& g = layout.Geometry();
  // The cell width comes from the layout's own font, so drawn positions agree with the widths the
  // layout used for wrapping.
  const int cell = std::max(1, layout.Widths().Font().AverageCharWidth());
  const int height = g.RowHeight;
  const TPrintFontSpec& f = settings.Font();
  // Only the low four style bits are passed on.
  canvas.SetFont(TFontSpec{f.Name, f.Size, static_cast<std::uint8_t>(f.Style & 0x0F)});
  Band(canvas, page.Header, settings.HeaderAlign(), g.HeaderBand, cell, height);
  std::string number;
  for (const TPrintRow& r : page.Rows) {
    // Column k's text area starts at ColumnLeft + k × ColumnStep; the number area ends at that
    // edge.
    const int left = g.ColumnLeft + r.Column * g.ColumnStep;
    if (g.NumberWidth > 0) {
      number = std::to_string(r.LineNumber);
      number += ':';
      const int w = static_cast<int>(number.size()) * cell;
      Text(canvas, number, left - w, r.Y, cell, height,
           TCanvasRect{left - g.NumberWidth, r.Y, left, r.Y + height});
    }
    const std::string cells = ExpandTabs(r.Text);
    // The clip is ColumnWidth wide, widened to the expanded text's own width when that is larger.
    const int w = static_cast<int>(cells.size()) * cell;
    Text(canvas, cells, left, r.Y, cell, height,
         TCanvasRect{left, r.Y, left + std::max(g.ColumnWidth, w), r.Y + height});
  }
  Band(canvas, page.Footer, settings.FooterAlign(), g.FooterBand, cell, height);
}

}  // namespace poro
