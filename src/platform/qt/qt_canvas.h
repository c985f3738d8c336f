#pragma once
// The Canvas on a QPainter, with the glyph cache it draws rows from, and the display fonts that
// stand in for stored font names.

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"

class QPainter;
class QPixmap;

namespace poro {

// The font a stored font is drawn with: stored Windows names ("ＭＳ ゴシック", "FixedSys", ...)
// and names of fonts that are not installed become an installed Japanese monospace font.
QFont DisplayFont(const TFontSpec& face);
// Metrics of the display font; the average character width is that of a half-width character.
TTextMetrics DisplayFontMetrics(const TFontSpec& face);

// An image of the program's resources (":/editor/NAME.png", or NAME@2x.png for a device pixel
// ratio above 1), loaded once; a null pixmap when there is none.
const QPixmap& EditorImage(const QString& name, qreal device_pixel_ratio);

inline QColor ToQColor(TCanvasColor c) {
  return QColor(CanvasRed(c), CanvasGreen(c), CanvasBlue(c));
}

// Glyph runs of rows, kept between paints. A row's entry is used again only while its text,
// spans, cell width and font are the same.
class TGlyphCache {
 public:
  // Drops every entry (the next paint is a cold one).
  void Clear();
  std::size_t Size() const { return rows_.size(); }
  // Gives back the memory of the row pictures; they are made again as rows are painted.
  void DropPictures();
  // Whether rows drawn on a known background are kept as pictures (on by default).
  void SetPictures(bool on) {
    pictures_ = on;
    if (!on) DropPictures();
  }

 private:
  friend class TQtCanvas;
  struct Fallback {
    QString Text;
    QPointF Pos;
    int Span;
  };
  struct Run {
    QGlyphRun Glyphs;
    int Span;  // the span whose colour it takes
  };
  struct Entry {
    std::string Text;
    std::vector<TTextSpan> Spans;
    int CellWidth = 0;
    std::uint64_t FontSerial = 0;
    std::vector<Run> Runs;
    std::vector<Fallback> Fallbacks;
    // The finished row on its background, when the row was drawn with a known one.
    QImage Picture;
    TCanvasColor PictureBack = kCanvasTransparent;
  };
  // The fonts of one stored font, by style (bold, italic).
  struct Fonts {
    TFontSpec Face;
    std::array<QFont, 4> Font;
    std::array<QRawFont, 4> Raw;
    std::array<bool, 4> Made{};
    int Ascent = 0;
  };
  const QRawFont& RawFont(int style);
  void SetFont(const TFontSpec& face);
  void Build(Entry& e, const TRowText& row);

  Fonts fonts_;
  bool has_font_ = false;
  std::uint64_t font_serial_ = 0;
  std::unordered_map<std::int64_t, Entry> rows_;
  std::size_t picture_bytes_ = 0;
  bool pictures_ = true;
  Entry scratch_;
  std::map<std::pair<TCanvasColor, TCanvasColor>, QImage> dots_;
};

class TQtCanvas : public Canvas {
 public:
  TQtCanvas(QPainter& painter, TGlyphCache& cache) : painter_(painter), cache_(cache) {}

  void SetFont(const TFontSpec& font) override;
  void FillRect(const TCanvasRect& rect, TCanvasColor color) override;
  void DrawRowText(const TRowText& row) override;
  void Line(int x1, int y1, int x2, int y2, TCanvasColor color) override;
  void DottedLine(int x1, int y, int x2, TCanvasColor back, TCanvasColor dot) override;
  // Images of the program's resources: list 0 the row-mark digits "DD00".."DD09", list 1 the
  // general marks "DM00".."DM05"; drawn from their double-size form on high-density screens.
  void DrawImage(int x, int y, int list, int index) override;

 private:
  // Span backgrounds and glyphs of a built entry, the row's first cell at `origin`.
  void DrawEntry(QPainter& painter, const TGlyphCache::Entry& e, const TRowText& row,
                 QPointF origin);
  bool PicturesAllowed() const;
  QPainter& painter_;
  TGlyphCache& cache_;
};

}  // namespace poro
