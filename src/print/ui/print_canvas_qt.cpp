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

QColor ToQColor(TCanvasColor c) {
  return QColor(CanvasRed(c), CanvasGreen(c), CanvasBlue(c));
}

// The installed family that prints a stored font name: the name itself when installed, else a
// Japanese font ("ＭＳ Ｐゴシック" and the other Windows names are never installed here).
QString PrintFamily(const QString& stored) {
  static const QStringList families = QFontDatabase::families();
  if (!stored.isEmpty() && families.contains(stored, Qt::CaseInsensitive)) return stored;
  for (const char* name : {"IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP", "VL Gothic"}) {
    const QString f = QString::fromUtf8(name);
    if (families.contains(f, Qt::CaseInsensitive)) return f;
  }
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

}  // namespace

QFont PrintQFont(const TFontSpec& spec, int resolution) {
  QFont font(PrintFamily(QString::fromStdString(Cp932::DecodeToUtf8(spec.Name))));
  font.setBold(spec.Style & kStyleBold);
  font.setItalic(spec.Style & kStyleItalic);
  font.setKerning(false);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.Size * resolution / 72.0))));
  font.setUnderline(spec.Style & kStyleUnderline);
  font.setStrikeOut(spec.Style & kStyleStrikeOut);
  return font;
}

TFixedPrintFontMetrics PrintFontMetrics(const TFontSpec& spec, int resolution) {
  const QFontMetricsF fm(PrintQFont(spec, resolution));
  const int height = static_cast<int>(std::ceil(fm.ascent()) + std::ceil(fm.descent()));
  const int leading = std::max(0, static_cast<int>(std::lround(fm.leading())));
  const double half =
      std::max(fm.horizontalAdvance(QLatin1Char('0')), fm.horizontalAdvance(QChar(0x3042)) / 2);
  const int cell = std::max(1, static_cast<int>(std::ceil(half - 0.01)));
  return TFixedPrintFontMetrics(height, leading, cell, 2 * cell);
}

void TQtPrintCanvas::SetFont(const TFontSpec& font) {
  if (has_font_ && font == spec_) return;
  spec_ = font;
  font_ = PrintQFont(font, resolution_);
  raw_ = QRawFont::fromFont(font_);
  ascent_ = std::ceil(QFontMetricsF(font_).ascent());
  has_font_ = true;
}

void TQtPrintCanvas::FillRect(const TCanvasRect& rect, TCanvasColor color) {
  if (rect.Empty()) return;
  painter_.fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), ToQColor(color));
}

void TQtPrintCanvas::DrawRowText(const TRowText& row) {
  if (row.Clip.Empty() || row.Text.empty()) return;
  if (!has_font_) SetFont(TFontSpec{});
  painter_.save();
  painter_.setClipRect(QRect(row.Clip.Left, row.Clip.Top, row.Clip.Width(), row.Clip.Height()),
                       painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  const std::string_view text = row.Text;
  for (const TTextSpan& span : row.Spans) {
    const auto begin = static_cast<std::size_t>(std::max(0, span.Start));
    const auto end =
        std::min(text.size(), begin + static_cast<std::size_t>(std::max(0, span.Length)));
    if (span.BkColor != kCanvasTransparent)
      painter_.fillRect(
          QRect(row.X + span.Start * row.CellWidth, row.Y, span.Length * row.CellWidth, row.Height),
          ToQColor(span.BkColor));
    QVector<quint32> glyphs;
    QVector<QPointF> positions;
    painter_.setPen(ToQColor(span.Color));
    painter_.setFont(font_);
    for (std::size_t i = begin; i < end;) {
      const DecodedChar d = Cp932::DecodeOne(text.substr(i, end - i));
      const double x = row.X + static_cast<double>(i) * row.CellWidth;
      const double cells = d.bytes * static_cast<double>(row.CellWidth);
      i += static_cast<std::size_t>(d.bytes);
      if (d.code <= 0x20 || d.code == 0x7F || d.code == 0x3000 || d.code >= 0x10000) continue;
      const QChar ch(static_cast<char16_t>(d.code));
      quint32 glyph = 0;
      int count = 1;
      if (raw_.isValid()) raw_.glyphIndexesForChars(&ch, 1, &glyph, &count);
      if (glyph == 0) {
        // Not in the font: the painter finds one that has it.
        painter_.drawText(QPointF(x, row.Y + ascent_), QString(ch));
        continue;
      }
      const double advance = raw_.advancesForGlyphIndexes(QVector<quint32>{glyph})[0].x();
      glyphs.push_back(glyph);
      positions.push_back(QPointF(x + std::max(0.0, (cells - advance) / 2), row.Y + ascent_));
    }
    if (!glyphs.isEmpty()) {
      QGlyphRun run;
      run.setRawFont(raw_);
      run.setGlyphIndexes(glyphs);
      run.setPositions(positions);
      run.setUnderline(spec_.Style & kStyleUnderline);
      run.setStrikeOut(spec_.Style & kStyleStrikeOut);
      painter_.drawGlyphRun(QPointF(0, 0), run);
    }
  }
  painter_.restore();
}

void TQtPrintCanvas::Line(int x1, int y1, int x2, int y2, TCanvasColor color) {
  painter_.save();
  painter_.setPen(QPen(ToQColor(color), 0));
  painter_.drawLine(x1, y1, x2, y2);
  painter_.restore();
}

void TQtPrintCanvas::DottedLine(int x1, int y, int x2, TCanvasColor back, TCanvasColor dot) {
  painter_.save();
  for (int x = x1; x <= x2; ++x) {
    painter_.setPen(QPen(ToQColor((x - x1) % 2 ? back : dot), 0));
    painter_.drawPoint(x, y);
  }
  painter_.restore();
}

}  // namespace poro
