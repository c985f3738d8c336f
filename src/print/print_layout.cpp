// Page layout of printed text: geometry, row cutting, header and footer macros, paging.
#include "print/print_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "text/dbcs.h"
#include "text/strings.h"

namespace poro {

int MillimetresToDots(int mm, int resolution) {
  // Rounds to the nearest dot: 10 mm at 600 dpi is 236.22 dots, giving 236.
  return static_cast<int>(std::lround(mm * static_cast<double>(resolution) / 25.4));
}

// There is one width slot per 16-bit code, with -1 meaning the font has not been asked yet. The
// tab stop is eight average widths, with the average taken as at least 1.
TCharWidths::TCharWidths(const TPrintFontMetrics& font)
    : font_(font), widths_(65536, -1), tab_stop_(8 * std::max(1, font.AverageCharWidth())) {}

int PrintTextWidth(const TCharWidths& widths, std::string_view row) {
  int total = 0;
  // Each call overwrites total with the right edge of the current character, so after the last one
  // it holds the row's drawn width. An empty row gives 0.
  ForEachPrintChar(widths, row, [&](std::size_t, std::size_t, int x, int w) {
    total = x + w;
    return true;
  });
  return total;
}

std::size_t WrapToWidth(const TCharWidths& widths, std::string_view text, int width,
                        bool word_break) {
  std::size_t fit = 0;       // bytes of the longest prefix that fits
  std::size_t first = 0;     // bytes of the first character
  std::size_t at_break = 0;  // bytes up to and with the last space or control byte that fits
  bool ends_at_break = false;
  bool all = true;
  ForEachPrintChar(widths, text, [&](std::size_t off, std::size_t n, int x, int w) {
    // The first character's size (1 or 2 bytes) is kept for the case where not even it fits.
    if (first == 0) first = n;
    // Stops at the first character whose right edge passes width; all stays true only when no
    // character does.
    if (x + w > width) {
      all = false;
      return false;
    }
    fit = off + n;
    // Only single-byte characters at or below space count as break points, so a double-byte
    // character never ends a word.
    ends_at_break = n == 1 && static_cast<unsigned char>(text[off]) <= 0x20;
    if (ends_at_break) at_break = fit;
    return true;
  });
  if (all) return text.size();
  // A column narrower than one character still takes one, so every row makes progress.
  if (fit == 0) return first;
  // With word break the row backs up to the last break point, unless the fitting part already ends
  // on one. Example: "ab cd" with 1-dot characters and width 4 fits "ab c" (fit 4), at_break is 3,
  // so 3 bytes "ab " are returned.
  if (word_break && !ends_at_break && at_break > 0) return at_break;
  return fit;
}

TPrintClock TPrintClock::System() {
  TPrintClock c;
  c.Now = [] {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // The fields are converted from tm's years since 1900 and its 0-based month.
    localtime_r(&t, &tm);
    return TPrintDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                          tm.tm_hour,        tm.tm_min,     tm.tm_sec};
  };
  c.TimeText = [](const TPrintDateTime& d) {
    char buf[32];
    // Minutes and seconds are padded to two digits and the hour is not: 9:05:07.
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", d.Hour, d.Minute, d.Second);
    return std::string(buf);
  };
  return c;
}

std::string ExpandMacros(std::string_view text, std::int64_t page, std::string_view file_name,
                         const TPrintClock& clock) {
  std::string out;
  // Text without a percent sign is returned unchanged and the clock is not read.
  if (text.find('%') == std::string_view::npos) return std::string(text);
  // The date is read once per call, so every %y, %m and %d in one header agree. Without Now, the
  // TPrintDateTime defaults are used.
  const TPrintDateTime date = clock.Now ? clock.Now() : TPrintDateTime{};
  std::size_t i = 0;
  while (i < text.size()) {
    // n is the byte length of the character at i. A lead byte that is the last byte counts as one.
    const std::size_t n = IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
    // Only a single-byte percent sign with at least one byte after it starts a macro. A trailing
    // percent sign falls through and is copied.
    if (n == 1 && text[i] == '%' && i + 1 < text.size()) {
      const std::size_t m = IsLeadByte(text[i + 1]) && i + 2 < text.size() ? 2 : 1;
      // A double-byte character after the percent sign maps to '\0', lands in default, and is
      // copied whole.
      switch (m == 1 ? text[i + 1] : '\0') {
        case 'p':
          out += std::to_string(page);
          break;
        case 'f':
          out += file_name;
          break;
        case 'F': {
          // '/' is never a trail byte, so a plain search cannot land inside a character.
          const std::size_t slash = file_name.rfind('/');
          out += slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
          break;
        }
        case 'y': {
          char buf[16];
          // The year is padded to four digits; month and day are not padded.
          std::snprintf(buf, sizeof buf, "%04d", date.Year);
          out += buf;
          break;
        }
        case 'm':
          out += std::to_string(date.Month);
          break;
        case 'd':
          out += std::to_string(date.Day);
          break;
        case 't':
          // Each %t reads the clock again. It expands to nothing unless both Now and TimeText are
          // set.
          if (clock.Now && clock.TimeText) out += clock.TimeText(clock.Now());
          break;
        default:
          // Any other character: the percent sign is dropped and that character is copied, so "%%"
          // gives "%".
          out.append(text.substr(i + 1, m));
          break;
      }
      i += 1 + m;
      continue;
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

namespace {

int DecimalDigits(std::int64_t v) {
  // Values below 10, including zero and negatives, give 1.
  int d = 1;
  while (v >= 10) {
    v /= 10;
    ++d;
  }
  return d;
}

bool HeaderShown(TStringsPrinterHeaderAlign align, const std::string& text) {
  return align != TStringsPrinterHeaderAlign::haNone && !text.empty();
}

}  // namespace

TPageGeometry ComputePageGeometry(const TStringsPrinter& s, const TPrintDevice& d,
                                  const TPrintFontMetrics& font, std::int64_t line_count) {
  const int r = d.Resolution;
  TPageGeometry g;
  // Margins are measured from the paper edge, so the unprintable offset is subtracted: 20 mm at
  // 600 dpi is 472 dots, and with an offset of 100 that is 372. A negative result becomes 0.
  g.Body.Left = std::max(0, MillimetresToDots(s.MarginLeft(), r) - d.OffsetLeft);
  g.Body.Top = std::max(0, MillimetresToDots(s.MarginTop(), r) - d.OffsetTop);
  // PageWidth + OffsetRight reaches the paper's right edge in printable-page coordinates. The
  // right margin is taken off that, and the result is capped at the printable width.
  g.Body.Right =
      std::min(d.PageWidth, d.PageWidth + d.OffsetRight - MillimetresToDots(s.MarginRight(), r));
  g.Body.Bottom = std::min(d.PageHeight,
                           d.PageHeight + d.OffsetBottom - MillimetresToDots(s.MarginBottom(), r));
  // Margins wider than the page leave an empty body rather than a negative one.
  g.Body.Right = std::max(g.Body.Right, g.Body.Left);
  g.Body.Bottom = std::max(g.Body.Bottom, g.Body.Top);

  g.RowHeight = std::max(1, font.Height() + font.ExternalLeading());
  // Header and footer bands are one and a half rows tall: a RowHeight of 40 gives 60.
  const int band = g.RowHeight * 3 / 2;
  const int header = HeaderShown(s.HeaderAlign(), s.Header()) ? band : 0;
  const int footer = HeaderShown(s.FooterAlign(), s.Footer()) ? band : 0;
  g.HeaderBand = {g.Body.Left, g.Body.Top, g.Body.Right, g.Body.Top + header};
  g.FooterBand = {g.Body.Left, g.Body.Bottom - footer, g.Body.Right, g.Body.Bottom};
  g.TextTop = g.HeaderBand.Bottom;
  g.RowGap = MillimetresToDots(s.MarginLine(), r);

  // Holds the digits of the line count plus two more cells: 1234 lines at an average width of 50
  // give (4 + 2) × 50 = 300.
  g.NumberWidth = s.LineNumber() ? (DecimalDigits(line_count) + 2) * font.AverageCharWidth() : 0;
  const int gap = MillimetresToDots(s.ColumnSpace(), r);
  const int n = s.ColumnCount();
  g.ColumnLeft = g.Body.Left + g.NumberWidth;
  // Every column after the first also needs a gap and its own number area. Example: body 0 to
  // 4000, NumberWidth 300, gap 100, 2 columns: ColumnLeft 300, width (4000 - 300 - 400) / 2 =
  // 1650, step 2050, so the second column ends at 4000.
  g.ColumnWidth = (g.Body.Right - g.ColumnLeft - (gap + g.NumberWidth) * (n - 1)) / n;
  g.ColumnStep = gap + g.NumberWidth + g.ColumnWidth;
  return g;
}

TPageLayout::TPageLayout(const TStringsPrinter& settings, const TStrings& lines,
                         const TPrintDevice& device, const TPrintFontMetrics& font,
                         TPrintClock clock)
    : settings_(settings),
      lines_(lines),
      widths_(font),
      clock_(std::move(clock)),
      line_count_(lines.Count()) {
  // The geometry is computed once and stays fixed for the layout's life. line_count_ is already
  // initialised here, and the number area is sized from it.
  geometry_ = ComputePageGeometry(settings, device, font, line_count_);
}

std::int64_t TPageLayout::PageNumber(const TStringsPrinter& s, std::int64_t index) {
  std::int64_t first = s.FirstPageNumber();
  // With a limited page range the numbering shifts so the range's first page gets FirstPageNumber.
  // With first 1 and StartPage 3, index 2 gets number 1 and index 0 gets -1.
  if (s.RangeOption() == TStringsPrinterRangeOption::roLimited) first -= s.StartPage() - 1;
  return index + first;
}

bool TPageLayout::PagePrinted(const TStringsPrinter& s, std::int64_t index) {
  // index is 0-based, while StartPage and LastPage are 1-based.
  if (s.RangeOption() == TStringsPrinterRangeOption::roLimited &&
      (index + 1 < s.StartPage() || index + 1 > s.LastPage()))
    return false;
  const std::int64_t number = PageNumber(s, index);
  // Pages numbered below 1 are not printed; this covers pages that the shifted numbering puts
  // before a limited range.
  if (number < 1) return false;
  switch (s.PageOption()) {
    case TStringsPrinterPageOption::poOdd:
      return number % 2 == 1;
    case TStringsPrinterPageOption::poEven:
      return number % 2 == 0;
    case TStringsPrinterPageOption::poBoth:
      break;
  }
  return true;
}

bool TPageLayout::LoadLine(const Poll& poll) {
  const bool limited = settings_.LineRangeOption() == TStringsPrinterRangeOption::roLimited;
  std::int64_t end = line_count_;
  if (limited) {
    // With a limited line range, reading jumps forward to StartLine (1-based) and stops after
    // LastLine. A position already past StartLine stays where it is.
    pos_.line = std::max<std::int64_t>(pos_.line, settings_.StartLine() - 1);
    end = std::min<std::int64_t>(end, settings_.LastLine());
  }
  if (pos_.line >= end) return false;
  // The poll runs before each line is read, with the 0-based index of that line.
  if (poll && !poll(pos_.line, line_count_)) {
    cancelled_ = true;
    return false;
  }
  line_ = lines_.Get(pos_.line);
  pos_.offset = 0;
  pos_.in_line = true;
  // printed counts loaded lines, so the first printed line gets FirstLineNumber even when the
  // range starts later in the document.
  ++pos_.printed;
  return true;
}

void TPageLayout::Seek(const Position& p) {
  pos_ = p;
  cancelled_ = false;
  // The line text is not part of Position, so it is read again when seeking into the middle of a
  // line. Clearing cancelled_ lets layout resume.
  if (pos_.in_line) line_ = lines_.Get(pos_.line);
}

bool TPageLayout::NextPage(TPrintPage& page, const Poll& poll) {
  // A layout that is done or cancelled yields no more pages until Seek.
  if (pos_.done || cancelled_) return false;
  const TPageGeometry& g = geometry_;
  page.Index = pos_.page_index;
  page.Number = PageNumber(settings_, page.Index);
  page.Header = HeaderShown(settings_.HeaderAlign(), settings_.Header())
                    ? ExpandMacros(settings_.Header(), page.Number, settings_.FileName(), clock_)
                    : std::string();
  page.Rows.clear();
  const std::int64_t first_number = static_cast<std::int64_t>(settings_.FirstLineNumber()) - 1;
  const int advance = g.RowHeight + g.RowGap;
  int column = 0;
  int y = g.TextTop;
  bool column_empty = true;
  for (;;) {
    // A line is loaded only after the previous one has been cut completely. At the end of the
    // lines the page is closed and done is set, so an empty document still yields one page without
    // rows.
    if (!pos_.in_line && !LoadLine(poll)) {
      if (cancelled_) return false;
      pos_.done = true;
      break;
    }
    // A row that does not fit goes to the next column or page; the first row of a column is
    // placed even when the column is lower than one row, so every page takes a row.
    if (y + advance > g.FooterBand.Top && !column_empty) {
      // When the last column is full, the page ends with the position kept, and the next page
      // resumes in the middle of the line if needed.
      if (column + 1 >= settings_.ColumnCount()) break;
      ++column;
      y = g.TextTop;
      column_empty = true;
    }
    const std::string_view rest = std::string_view(line_).substr(pos_.offset);
    // An empty line gives n = 0 and one empty row, and the check below then ends it. Otherwise
    // WrapToWidth takes at least one character, so each row consumes bytes.
    const std::size_t n = WrapToWidth(widths_, rest, g.ColumnWidth, true);
    page.Rows.push_back(
        TPrintRow{column, y, first_number + pos_.printed, std::string(rest.substr(0, n))});
    column_empty = false;
    y += advance;
    pos_.offset += n;
    if (pos_.offset >= line_.size()) {
      pos_.in_line = false;
      ++pos_.line;
    }
  }
  page.Footer = HeaderShown(settings_.FooterAlign(), settings_.Footer())
                    ? ExpandMacros(settings_.Footer(), page.Number, settings_.FileName(), clock_)
                    : std::string();
  ++pos_.page_index;
  return true;
}

std::vector<TPageLayout::Position> TPageLayout::CountPages(const Poll& poll) {
  std::vector<Position> starts;
  TPrintPage page;
  for (;;) {
    // The position is taken before each page, so Seek(starts[k]) lays out page k again.
    const Position start = pos_;
    if (!NextPage(page, poll)) break;
    starts.push_back(start);
  }
  // A cancelled count covers only part of the document, so its positions are dropped.
  if (cancelled_) starts.clear();
  return starts;
}

}  // namespace poro
