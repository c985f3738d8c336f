#pragma once
// The canvas that recorded pages are replayed on: a QPainter on a printer, a PDF file or a
// preview image, with lengths in the page's dots and fonts sized for the page's resolution.

#include <QFont>
#include <QRawFont>
#include <QVector>
#include <vector>

#include "platform/canvas.h"
#include "print/print_layout.h"

class QPainter;

namespace poro {

// The font a print font is drawn with at `resolution` dots per inch (stored Windows names
// become an installed Japanese font, as on screen).
QFont PrintQFont(const TFontSpec& face, int resolution);
// Its metrics in dots. The average width is the cell of a half-width character, wide enough
// for half a full-width character, so text drawn cell by cell never overlaps.
TFixedPrintFontMetrics PrintFontMetrics(const TFontSpec& face, int resolution);

// The glyphs of one print font: the glyph and advance of every character, looked up once, so
// pages after the first cost only their drawing. Kept by whoever draws many pages.
class TPrintGlyphs {
 public:
  // Makes the table ready for font at resolution (a no-op when it already is).
  void SetFont(const TFontSpec& font, int resolution);
  bool HasFont() const { return has_font_; }
  const QFont& Font() const { return font_; }
  const QRawFont& Raw() const { return raw_; }
  double Ascent() const { return ascent_; }
  struct Glyph {
    quint32 index = 0;  // 0: not in the font
    float advance = 0;
  };
  // The glyph of a character (UTF-16 code unit).
  const Glyph& Of(char16_t ch);

 private:
  TFontSpec spec_;
  int resolution_ = 0;
  bool has_font_ = false;
  QFont font_;
  QRawFont raw_;
  double ascent_ = 0;
  std::vector<Glyph> glyphs_;
  std::vector<bool> known_;
};

class TQtPrintCanvas : public Canvas {
 public:
  // glyphs: a table kept across pages; null to use one of the canvas's own.
  TQtPrintCanvas(QPainter& painter, int resolution, TPrintGlyphs* glyphs = nullptr)
      : painter_(painter), resolution_(resolution), glyphs_(glyphs ? *glyphs : own_) {}

  void SetFont(const TFontSpec& font) override;
  void FillRect(const TCanvasRect& rect, TCanvasColor color) override;
  void DrawRowText(const TRowText& row) override;
  void Line(int x1, int y1, int x2, int y2, TCanvasColor color) override;
  void DottedLine(int x1, int y, int x2, TCanvasColor back, TCanvasColor dot) override;

 private:
  QPainter& painter_;
  int resolution_;
  TPrintGlyphs own_;
  TPrintGlyphs& glyphs_;
  QVector<quint32> indexes_;
  QVector<QPointF> positions_;
};

}  // namespace poro
