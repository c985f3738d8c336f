// Replaying recorded pages with a QPainter: glyphs at explicit cell positions, fonts sized in
// the page's dots.
#include "print/ui/print_canvas_qt.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/cp932_codec.h"

namespace poro {

namespace {

// Builds an opaque QColor from the three channel values of a canvas color.
QColor ToQColor(TCanvasColor c) {
  return QColor(CanvasRed(c), CanvasGreen(c), CanvasBlue(c));
}

// The installed family that prints a stored font name: the name itself when installed, else a
// Japanese font ("ＭＳ Ｐゴシック" and the other Windows names are never installed here).
QString PrintFamily(const QString& stored) {
  // The family list is read once per process, so fonts installed after the first call are not
  // seen.
  static const QStringList families = QFontDatabase::families();
  // An empty stored name goes straight to the fallbacks; the match ignores case, and the stored
  // spelling is returned.
  if (!stored.isEmpty() && families.contains(stored, Qt::CaseInsensitive)) return stored;
  // The candidates are tried in this order, and the first installed one wins.
  for (const char* name : {"IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP", "VL Gothic"}) {
    const QString f = QString::fromUtf8(name);
    if (families.contains(f, Qt::CaseInsensitive)) return f;
  }
  // When none of the candidates is installed, the system's fixed-width font family is used.
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

}  // namespace

QFont PrintQFont(const TFontSpec& face, int resolution) {
  // The stored name is code page 932 bytes, so it is decoded to UTF-8 before the family lookup.
  QFont font(PrintFamily(QString::fromStdString(Cp932::DecodeToUtf8(face.Name))));
  font.setBold(face.Style & kStyleBold);
  font.setItalic(face.Style & kStyleItalic);
  font.setKerning(false);
  // The size is in points, so pixels = points × dpi / 72, rounded and at least 1; 10.5 pt at 600
  // dpi gives 87.5, which rounds to 88.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(face.Size * resolution / 72.0))));
  font.setUnderline(face.Style & kStyleUnderline);
  font.setStrikeOut(face.Style & kStyleStrikeOut);
  return font;
}

TFixedPrintFontMetrics PrintFontMetrics(const TFontSpec& face, int resolution) {
  const QFontMetricsF fm(PrintQFont(face, resolution));
  // Ascent and descent are each rounded up, so every glyph fits in the integer row height.
  const int height = static_cast<int>(std::ceil(fm.ascent()) + std::ceil(fm.descent()));
  const int leading = std::max(0, static_cast<int>(std::lround(fm.leading())));
  const double half =
      std::max(fm.horizontalAdvance(QLatin1Char('0')), fm.horizontalAdvance(QChar(0x3042)) / 2);
  // The 0.01 keeps a width such as 50.004 from becoming 51. The full-width cell is always exactly
  // two half-width cells.
  const int cell = std::max(1, static_cast<int>(std::ceil(half - 0.01)));
  return TFixedPrintFontMetrics(height, leading, cell, 2 * cell);
}

void TPrintGlyphs::SetFont(const TFontSpec& font, int resolution) {
  // This returns at once for the same spec and resolution, so it is cheap to call per row.
  // Otherwise the font, raw font and ascent are rebuilt and the whole cache is emptied.
  if (has_font_ && font == spec_ && resolution == resolution_) return;
  spec_ = font;
  resolution_ = resolution;
  font_ = PrintQFont(font, resolution);
  raw_ = QRawFont::fromFont(font_);
  ascent_ = std::ceil(QFontMetricsF(font_).ascent());
  // There is one slot per UTF-16 code unit, so Of indexes directly by char16_t.
  glyphs_.assign(65536, Glyph{});
  known_.assign(65536, false);
  has_font_ = true;
}

const TPrintGlyphs::Glyph& TPrintGlyphs::Of(char16_t ch) {
  Glyph& g = glyphs_[ch];
  // Each entry is filled on its first request. A miss is cached too, as index 0 with advance 0.
  if (!known_[ch]) {
    known_[ch] = true;
    const QChar c(ch);
    int count = 1;
    // An invalid raw font, a failed lookup or glyph index 0 all mark the character as absent.
    if (raw_.isValid() && raw_.glyphIndexesForChars(&c, 1, &g.index, &count) && g.index != 0) {
      g.advance =
          static_cast<float>(raw_.advancesForGlyphIndexes(QVector<quint32>{g.index})[0].x());
    } else {
      g.index = 0;
    }
  }
  return g;
}

void TQtPrintCanvas::SetFont(const TFontSpec& font) {
  glyphs_.SetFont(font, resolution_);
}

void TQtPrintCanvas::FillRect(const TCanvasRect& rect, TCanvasColor color) {
  if (rect.Empty()) return;
  painter_.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), ToQColor(color));
}

void TQtPrintCanvas::DrawRowText(const TRowText& row) {
  if (row.Clip.Empty() || row.Text.empty()) return;
  if (!glyphs_.HasFont()) SetFont(TFontSpec{});
  const std::string_view text = row.Text;
  // Most rows lie inside their clip; a clip path costs time and bytes in a PDF.
  const TCanvasRect extent{row.X, row.Y, row.X + static_cast<int>(text.size()) * row.CellWidth,
                           row.Y + row.Height};
  // The clip is set only when the row's extent (bytes × cell width, by the row height) leaves the
  // clip. With X 100, 80 bytes and 50-dot cells, the right edge is 4100, so a clip ending at 4000
  // is applied.
  const bool clip = extent.Intersected(row.Clip) != extent;
  if (clip) {
    painter_.save();
    painter_.setClipRect(QRect(row.Clip.Left, row.Clip.Top, row.Clip.Width(), row.Clip.Height()),
                         painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  const double baseline = row.Y + glyphs_.Ascent();
  for (const TTextSpan& span : row.Spans) {
    // Negative starts and lengths count as 0, and the end never passes the text.
    const auto begin = static_cast<std::size_t>(std::max(0, span.Start));
    const auto end =
        std::min(text.size(), begin + static_cast<std::size_t>(std::max(0, span.Length)));
    // The background uses the span's own start and length in cells, without that clamping.
    if (span.BkColor != kCanvasTransparent)
      painter_.fillRect(
          QRect(row.X + span.Start * row.CellWidth, row.Y, span.Length * row.CellWidth, row.Height),
          ToQColor(span.BkColor));
    const QColor color = ToQColor(span.Color);
    if (painter_.pen().color() != color) painter_.setPen(color);
    indexes_.clear();
    positions_.clear();
    for (std::size_t i = begin; i < end;) {
      const DecodedChar d = Cp932::DecodeOne(text.substr(i, end - i));
      // x comes from the byte offset, one cell per byte, so characters stay on the cell grid
      // whatever their glyph widths.
      const double x = row.X + static_cast<double>(i) * row.CellWidth;
      const double cells = d.bytes * static_cast<double>(row.CellWidth);
      i += static_cast<std::size_t>(d.bytes);
      // Blanks and control characters draw nothing.
      if (d.code <= 0x20 || d.code == 0x7F || d.code == 0x3000 || d.code >= 0x10000) continue;
      const TPrintGlyphs::Glyph& g = glyphs_.Of(static_cast<char16_t>(d.code));
      if (g.index == 0) {
        // Not in the font: the painter finds one that has it.
        painter_.setFont(glyphs_.Font());
        // This character is drawn alone, while the glyphs found so far still go out in this span's
        // run afterwards.
        painter_.drawText(QPointF(x, baseline), QString(QChar(static_cast<char16_t>(d.code))));
        continue;
      }
      indexes_.push_back(g.index);
      // Each glyph is centred in its cells but never moved left when it is wider. Two 50-dot cells
      // with a 96-dot advance put it at x + 2.
      positions_.push_back(QPointF(x + std::max(0.0, (cells - g.advance) / 2), baseline));
    }
    if (!indexes_.isEmpty()) {
      QGlyphRun run;
      run.setRawFont(glyphs_.Raw());
      run.setGlyphIndexes(indexes_);
      run.setPositions(positions_);
      run.setUnderline(glyphs_.Font().underline());
      run.setStrikeOut(glyphs_.Font().strikeOut());
      // The positions are already absolute, so the run is drawn at the origin.
      painter_.drawGlyphRun(QPointF(0, 0), run);
    }
  }
  if (clip) painter_.restore();
}

void TQtPrintCanvas::Line(int x1, int y1, int x2, int y2, TCanvasColor color) {
  painter_.save();
  // Width 0 is Qt's cosmetic pen, one device pixel wide; save and restore keep the text pen
  // unchanged.
  painter_.setPen(QPen(ToQColor(color), 0));
  painter_.drawLine(x1, y1, x2, y2);
  painter_.restore();
}

void TQtPrintCanvas::DottedLine(int x1, int y, int x2, TCanvasColor back, TCanvasColor dot) {
  painter_.save();
  for (int x = x1; x <= x2; ++x) {
    // Both ends are inclusive: x1 gets the dot colour, x1 + 1 the back colour, and so on
    // alternately.
    painter_.setPen(QPen(ToQColor((x - x1) % 2 ? back : dot), 0));
    painter_.drawPoint(x, y);
  }
  painter_.restore();
}

}  // namespace poro
