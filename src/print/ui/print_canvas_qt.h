#pragma once
// The canvas that recorded pages are replayed on: a QPainter on a printer, a PDF file or a
// preview image, with lengths in the page's dots and fonts sized for the page's resolution.

#include <QFont>
#include <QRawFont>

#include "platform/canvas.h"
#include "print/print_layout.h"

class QPainter;

namespace poro {

// The font a print font is drawn with at `resolution` dots per inch (stored Windows names
// become an installed Japanese font, as on screen).
QFont PrintQFont(const TFontSpec& spec, int resolution);
// Its metrics in dots. The average width is the cell of a half-width character, wide enough
// for half a full-width character, so text drawn cell by cell never overlaps.
TFixedPrintFontMetrics PrintFontMetrics(const TFontSpec& spec, int resolution);

class TQtPrintCanvas : public Canvas {
 public:
  TQtPrintCanvas(QPainter& painter, int resolution) : painter_(painter), resolution_(resolution) {}

  void SetFont(const TFontSpec& font) override;
  void FillRect(const TCanvasRect& rect, TCanvasColor color) override;
  void DrawRowText(const TRowText& row) override;
  void Line(int x1, int y1, int x2, int y2, TCanvasColor color) override;
  void DottedLine(int x1, int y, int x2, TCanvasColor back, TCanvasColor dot) override;

 private:
  QPainter& painter_;
  int resolution_;
  TFontSpec spec_;
  bool has_font_ = false;
  QFont font_;
  QRawFont raw_;
  double ascent_ = 0;
};

}  // namespace poro
