#pragma once
// Page layout of printed text without a window: the page geometry from the device, margins and
// font metrics; rows cut to the column width; header and footer macros; pages laid out one at
// a time from a document's logical lines. Lengths are device dots; text stays Shift-JIS.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "print/strings_printer.h"

namespace poro {

class TStrings;

// The printer page as the layout sees it.
struct TPrintDevice {
  int Resolution = 600;  // dots per inch; serves both directions
  int PageWidth = 0;     // the printable page, in dots
  int PageHeight = 0;
  // Where the printable page lies on the paper: the unprintable border on each side.
  int OffsetLeft = 0;
  int OffsetTop = 0;
  int OffsetRight = 0;
  int OffsetBottom = 0;
};

// m millimetres in dots: round(m × resolution ÷ 25.4).
int MillimetresToDots(int mm, int resolution);

// The measures of the print font on the page device, in dots. CharWidth is the advance of one
// character: a single byte (code < 256) or a double-byte character (lead × 256 + trail).
class TPrintFontMetrics {
 public:
  virtual ~TPrintFontMetrics() = default;
  virtual int Height() const = 0;
  virtual int ExternalLeading() const = 0;
  virtual int AverageCharWidth() const = 0;
  virtual int CharWidth(std::uint16_t code) const = 0;
};

// Fixed advances: every single byte one width, every double-byte character another.
class TFixedPrintFontMetrics : public TPrintFontMetrics {
 public:
  TFixedPrintFontMetrics(int height, int leading, int single_width, int double_width)
      : height_(height), leading_(leading), single_(single_width), double_(double_width) {}
  int Height() const override { return height_; }
  int ExternalLeading() const override { return leading_; }
  int AverageCharWidth() const override { return single_; }
  int CharWidth(std::uint16_t code) const override { return code < 256 ? single_ : double_; }

 private:
  int height_, leading_, single_, double_;
};

// Advances looked up once per character: the layout and the painter ask for every character
// of every row.
class TCharWidths {
 public:
  explicit TCharWidths(const TPrintFontMetrics& font);
  int Of(std::uint16_t code) const {
    int& w = widths_[code];
    if (w < 0) w = font_.CharWidth(code);
    return w;
  }
  // Tabs stop every eight average character widths, counted from the row's left edge.
  int TabStop() const { return tab_stop_; }
  const TPrintFontMetrics& Font() const { return font_; }

 private:
  const TPrintFontMetrics& font_;
  mutable std::vector<int> widths_;
  int tab_stop_;
};

// Calls f(offset, bytes, x, width) for each character of a row drawn from x = 0: a lead byte
// and the byte after it are one character, a tab reaches the next tab stop. Stops early when
// f returns false.
template <typename F>
void ForEachPrintChar(const TCharWidths& widths, std::string_view row, F&& f) {
  int x = 0;
  std::size_t i = 0;
  while (i < row.size()) {
    const auto b = static_cast<unsigned char>(row[i]);
    std::size_t n = 1;
    int w;
    if (b == '\t') {
      const int stop = widths.TabStop();
      w = stop - x % stop;
    } else if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < row.size()) {
      n = 2;
      w = widths.Of(static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(row[i + 1])));
    } else {
      w = widths.Of(b);
    }
    if (!f(i, n, x, w)) return;
    x += w;
    i += n;
  }
}

// The width of a row as drawn (tabs expanded).
int PrintTextWidth(const TCharWidths& widths, std::string_view row);

// Bytes of the next row cut from text for a column `width` dots wide: the longest run of whole
// characters whose drawn width is at most `width`, never less than one character. With word
// break a row that would end inside a word ends after the last space or control byte in it
// instead (when it has one). The whole text when it fits.
std::size_t WrapToWidth(const TCharWidths& widths, std::string_view text, int width,
                        bool word_break);

// A moment for the header and footer macros.
struct TPrintDateTime {
  int Year = 2000, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
};
// The clock and the time text of "%t" (Shift-JIS), injected so tests fix them.
struct TPrintClock {
  std::function<TPrintDateTime()> Now;
  std::function<std::string(const TPrintDateTime&)> TimeText;
  // The local time and "H:MM:SS".
  static TPrintClock System();
};

// Expands %p %f %F %y %m %d %t; "%" before any other character gives that character, a "%" at
// the end stays. The date is read once, the time at each "%t".
std::string ExpandMacros(std::string_view text, std::int64_t page, std::string_view file_name,
                         const TPrintClock& clock);

struct TPrintRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TPrintRect&) const = default;
};

// Where things go on every page.
struct TPageGeometry {
  TPrintRect Body;
  TPrintRect HeaderBand;  // zero height when no header is printed
  TPrintRect FooterBand;
  int RowHeight = 0;    // text height plus external leading
  int RowGap = 0;       // the line gap below every row
  int NumberWidth = 0;  // width of the line-number area left of each column (0: none)
  int ColumnLeft = 0;   // left edge of the first column's text area
  int ColumnWidth = 0;  // text area width of a column (may be zero or less)
  int ColumnStep = 0;   // from one column's text area to the next
  int TextTop = 0;      // first row's top (below the header band)
};

TPageGeometry ComputePageGeometry(const TStringsPrinter& settings, const TPrintDevice& device,
                                  const TPrintFontMetrics& font, std::int64_t line_count);

struct TPrintRow {
  int Column = 0;  // 0-based
  int Y = 0;       // top of the row
  std::int64_t LineNumber = 0;
  std::string Text;  // Shift-JIS bytes, tabs still tabs
  bool operator==(const TPrintRow&) const = default;
};

struct TPrintPage {
  std::int64_t Index = 0;   // 0-based place in the layout
  std::int64_t Number = 0;  // the number "%p" prints
  std::string Header;       // expanded; empty when none is printed
  std::string Footer;
  std::vector<TPrintRow> Rows;
};

// Lays out pages one at a time. The lines are read one by one as they are needed; nothing of
// a page is kept once the next one is asked for. Positions of page starts can be kept to lay
// out any page again later (the preview does this).
class TPageLayout {
 public:
  // Called before each line with the line index and the line count; returning false cancels.
  using Poll = std::function<bool(std::int64_t line, std::int64_t count)>;

  TPageLayout(const TStringsPrinter& settings, const TStrings& lines, const TPrintDevice& device,
              const TPrintFontMetrics& font, TPrintClock clock);

  const TPageGeometry& Geometry() const { return geometry_; }
  const TCharWidths& Widths() const { return widths_; }

  // Lays out the next page. False when every page has been laid out, or when poll cancelled
  // (then Cancelled() is true).
  bool NextPage(TPrintPage& page, const Poll& poll = nullptr);
  bool Cancelled() const { return cancelled_; }

  // Where the next page starts.
  struct Position {
    std::int64_t line = 0;     // next line to read, or the line being cut
    std::size_t offset = 0;    // bytes of that line already printed
    bool in_line = false;      // the line has rows left
    std::int64_t printed = 0;  // lines counted for the line numbers so far
    std::int64_t page_index = 0;
    bool done = false;
  };
  Position Mark() const { return pos_; }
  void Seek(const Position& p);

  // Lays out every remaining page without keeping them; returns the start of each. Empty when
  // cancelled.
  std::vector<Position> CountPages(const Poll& poll = nullptr);

  // True when the page at 0-based index is to be printed under the page range and odd/even
  // options.
  static bool PagePrinted(const TStringsPrinter& settings, std::int64_t index);
  // The "%p" number of the page at 0-based index.
  static std::int64_t PageNumber(const TStringsPrinter& settings, std::int64_t index);

 private:
  bool LineInRange(std::int64_t k) const;
  // Finds the next line to print from pos_.line; false at the end.
  bool LoadLine(const Poll& poll);

  const TStringsPrinter& settings_;
  const TStrings& lines_;
  TCharWidths widths_;
  TPrintClock clock_;
  TPageGeometry geometry_;
  std::int64_t line_count_;
  Position pos_;
  std::string line_;  // text of pos_.line while in_line
  bool cancelled_ = false;
};

}  // namespace poro
