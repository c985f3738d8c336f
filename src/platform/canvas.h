#pragma once
// The drawing surface the editor and the printer paint on: fills, one row of text at explicit
// cell positions with its colour spans, lines, dotted lines and images. Coordinates are logical
// pixels; colours are resolved RGB values (no "default" or system colours reach a canvas).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace poro {

// 0x00BBGGRR, the byte order of the settings' colour values.
using TCanvasColor = std::uint32_t;
// A span background that leaves what is under the text as it is.
inline constexpr TCanvasColor kCanvasTransparent = 0xFFFFFFFFu;

inline constexpr int CanvasRed(TCanvasColor c) {
  return static_cast<int>(c & 0xFF);
}
inline constexpr int CanvasGreen(TCanvasColor c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
inline constexpr int CanvasBlue(TCanvasColor c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

// Font style bits, as in the settings' font styles.
inline constexpr std::uint8_t kStyleBold = 1 << 0;
inline constexpr std::uint8_t kStyleItalic = 1 << 1;
inline constexpr std::uint8_t kStyleUnderline = 1 << 2;
inline constexpr std::uint8_t kStyleStrikeOut = 1 << 3;

struct TCanvasRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // Right and Bottom are exclusive

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  TCanvasRect Intersected(const TCanvasRect& o) const {
    TCanvasRect r{Left > o.Left ? Left : o.Left, Top > o.Top ? Top : o.Top,
                  Right < o.Right ? Right : o.Right, Bottom < o.Bottom ? Bottom : o.Bottom};
    return r;
  }
  bool Intersects(const TCanvasRect& o) const { return !Intersected(o).Empty(); }
  bool operator==(const TCanvasRect&) const = default;
};

// A font as stored in the settings. A window may draw it with a substitute (stored names such
// as "ＭＳ ゴシック" or "FixedSys" are replaced by an installed Japanese monospace font).
struct TFontSpec {
  std::string Name = "FixedSys";  // CP932 bytes, as stored
  int Size = 12;                  // points
  std::uint8_t Style = 0;         // kStyle* bits
  bool operator==(const TFontSpec&) const = default;
};

struct TTextMetrics {
  int Height = 0;           // ascent plus descent
  int ExternalLeading = 0;  // space the font asks for between lines
  int AveCharWidth = 0;     // width of a half-width character
  int Ascent = 0;
  bool operator==(const TTextMetrics&) const = default;
};

// One run of a row's text in one colour and style. Spans follow each other without overlap.
struct TTextSpan {
  std::int32_t Start = 0;   // byte index into TRowText::Text
  std::int32_t Length = 0;  // bytes
  TCanvasColor Color = 0;
  TCanvasColor BkColor = kCanvasTransparent;  // filled under the span's cells unless transparent
  std::uint8_t Style = 0;                     // only bold and italic change the glyphs
};

// The text of one row. Every byte is one cell: a single-byte character takes one cell, a
// double-byte character the two cells of its two bytes, whatever the font's own advances (tabs
// are expanded to spaces before they get here). The character of byte i starts at
// X + i * CellWidth. Text bytes are CP932.
struct TRowText {
  // What the canvas may cache the row's glyphs under (the row index), or -1. The canvas checks
  // the text, spans and font of a cached row before it reuses it.
  std::int64_t Key = -1;
  int X = 0, Y = 0;  // top-left of the first cell
  int CellWidth = 8;
  int Height = 16;   // height of a cell (the filled background)
  TCanvasRect Clip;  // nothing is drawn outside it
  std::string_view Text;
  std::span<const TTextSpan> Spans;
  // The colour the row's cells were filled with just before, when the caller knows it: the
  // canvas may then keep the row as a finished picture and copy it on later paints.
  TCanvasColor Back = kCanvasTransparent;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // The font of the text drawn from now on.
  virtual void SetFont(const TFontSpec& font) = 0;
  virtual void FillRect(const TCanvasRect& rect, TCanvasColor color) = 0;
  virtual void DrawRowText(const TRowText& row) = 0;
  // A one-pixel line from (x1, y1) to (x2, y2), both ends included.
  virtual void Line(int x1, int y1, int x2, int y2, TCanvasColor color) = 0;
  // A one-pixel-high line from x1 to x2 inclusive at y: pixels at even offsets from x1 in `dot`,
  // the others in `back`.
  virtual void DottedLine(int x1, int y, int x2, TCanvasColor back, TCanvasColor dot) = 0;
  // Image `index` of the image list `list` (row marks and the like) with its top-left at (x, y).
  virtual void DrawImage(int /*x*/, int /*y*/, int /*list*/, int /*index*/) {}
};

}  // namespace poro
