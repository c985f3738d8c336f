// Page layout tests: rows of each page from text, metrics, margins, columns and macros.
#include "print/print_layout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/editor_screen_strings.h"
#include "text/editor_strings.h"
#include "text/string_list.h"

namespace poro {
namespace {

// At 254 dots per inch a millimetre is exactly ten dots.
constexpr int kRes = 254;

// Now always gives one set date and time. TimeText pads the minute to two digits, so minute 5
// becomes "9:05".
TPrintClock FixedClock() {
  TPrintClock c;
  c.Now = [] { return TPrintDateTime{2026, 3, 7, 9, 5, 30}; };
  c.TimeText = [](const TPrintDateTime& d) {
    return std::to_string(d.Hour) + ":" + (d.Minute < 10 ? "0" : "") + std::to_string(d.Minute);
  };
  return c;
}

// A printable page of w by h dots at kRes, with no unprintable offsets set here.
TPrintDevice Device(int w, int h) {
  TPrintDevice d;
  d.Resolution = kRes;
  d.PageWidth = w;
  d.PageHeight = h;
  return d;
}

// Each page as lines: "H:header", one "column/y/number:text" per row, "F:footer".
using Pages = std::vector<std::vector<std::string>>;

// Lays the text out page by page and flattens each page into strings. One vector comparison then
// checks rows, columns, positions, numbers, header and footer together.
Pages Lay(const TStringsPrinter& s, const std::vector<std::string>& text, const TPrintDevice& d,
          const TPrintFontMetrics& font) {
  TheStringList lines;
  for (const std::string& t : text)
    lines.Add(t);
  TPageLayout layout(s, lines, d, font, FixedClock());
  Pages pages;
  TPrintPage page;
  while (layout.NextPage(page)) {
    std::vector<std::string> p;
    if (!page.Header.empty()) p.push_back("H:" + page.Header);
    for (const TPrintRow& r : page.Rows)
      p.push_back(std::to_string(r.Column) + "/" + std::to_string(r.Y) + "/" +
                  std::to_string(r.LineNumber) + ":" + r.Text);
    if (!page.Footer.empty()) p.push_back("F:" + page.Footer);
    pages.push_back(std::move(p));
    // Stopping after 1001 pages turns a layout that never ends into a failed comparison instead of
    // a hang.
    if (pages.size() > 1000) break;  // a layout that does not end
  }
  return pages;
}

// The baseline every case starts from: lines and pages are numbered from 1.
TStringsPrinter Plain() {
  TStringsPrinter s;
  s.SetFirstLineNumber(1);
  s.SetFirstPageNumber(1);
  return s;
}

// One table row: the text, a setup applied to Plain(), the printable size in dots, and the
// expected pages.
struct LayoutCase {
  const char* name;
  std::vector<std::string> text;
  void (*setup)(TStringsPrinter&);
  int width, height;  // printable page in dots
  Pages expected;
};

// Font: rows 10 dots high, single bytes 10 dots wide, double-byte characters 20; tab stops
// every 80 dots.
const TFixedPrintFontMetrics kFont(8, 2, 10, 20);

// "あいうえ" and "メモ.txt" in Shift-JIS.
const std::string kAiue = "\x82\xA0\x82\xA2\x82\xA4\x82\xA6";
// Each of these is one two-byte character of kAiue, in the same order.
const std::string kA = "\x82\xA0", kI = "\x82\xA2", kU = "\x82\xA4", kE = "\x82\xA6";
const std::string kMemo = "\x83\x81\x83\x82.txt";

// The expected rows follow from kFont. At a height of 50, rows sit at y 0 to 40, so seven lines
// make pages of five and two. With a line gap, rows step by 20 and only two fit.
const LayoutCase kCases[] = {
    {"EmptyTextGivesOnePageWithHeaderAndFooter",
     {},
     [](TStringsPrinter& s) {
       // With no text at all there is still one page, so the header's %p gives 1.
       s.SetHeader("%p");
       s.SetHeaderAlign(TStringsPrinterHeaderAlign::haCenter);
       s.SetFooter("end");
       s.SetFooterAlign(TStringsPrinterHeaderAlign::haLeft);
     },
     100,
     100,
     {{"H:1", "F:end"}}},
    {"RowsFillPageThenNextPage",
     {"1", "2", "3", "4", "5", "6", "7"},
     [](TStringsPrinter&) {},
     100,
     50,
     {{"0/0/1:1", "0/10/2:2", "0/20/3:3", "0/30/4:4", "0/40/5:5"}, {"0/0/6:6", "0/10/7:7"}}},
    {"LineGapAddsBelowEveryRow",
     {"1", "2", "3", "4"},
     [](TStringsPrinter& s) { s.SetMarginLine(1); },
     100,
     50,
     {{"0/0/1:1", "0/20/2:2"}, {"0/0/3:3", "0/20/4:4"}}},
    {"WordBreakEndsRowAfterLastSpace",
     {"abc def ghij"},
     [](TStringsPrinter&) {},
     60,
     100,
     {{"0/0/1:abc ", "0/10/1:def ", "0/20/1:ghij"}}},
    {"LineWithoutSpaceIsCutAtLastWholeCharacter",
     {"abcdefghijklm"},
     [](TStringsPrinter&) {},
     60,
     100,
     {{"0/0/1:abcdef", "0/10/1:ghijkl", "0/20/1:m"}}},
    {"DoubleByteCharacterIsNeverSplit",
     {kAiue},
     [](TStringsPrinter&) {},
     50,
     100,
     {{"0/0/1:" + kA + kI, "0/10/1:" + kU + kE}}},
    {"ColumnNarrowerThanOneDoubleByteCharacterTakesOneCharacterPerRow",
     {kA + "x" + kI},
     [](TStringsPrinter&) {},
     15,
     100,
     {{"0/0/1:" + kA, "0/10/1:x", "0/20/1:" + kI}}},
    {"ColumnOfNoWidthStillEnds",
     {"ab", ""},
     [](TStringsPrinter& s) {
       // Each margin is 80 dots, together 160, more than the 100-dot page, so the column has no
       // width and each row still takes one character.
       s.SetMarginLeft(8);
       s.SetMarginRight(8);
     },
     100,
     100,
     {{"0/0/1:a", "0/10/1:b", "0/20/2:"}}},
    {"TabIsMeasuredExpanded",
     {"a\tb"},
     [](TStringsPrinter&) {},
     85,
     100,
     {{"0/0/1:a\t", "0/10/1:b"}}},
    {"TabWiderThanColumnTakesARowAlone",
     {"a\tb"},
     [](TStringsPrinter&) {},
     60,
     100,
     {{"0/0/1:a", "0/10/1:\t", "0/20/1:b"}}},
    {"EmptyLineIsOneEmptyRow",
     {"", "x"},
     [](TStringsPrinter&) {},
     100,
     100,
     {{"0/0/1:", "0/10/2:x"}}},
    {"WrappedLineRepeatsItsNumber",
     {"aaaa", "bbbbbbbbb"},
     [](TStringsPrinter& s) { s.SetLineNumber(true); },
     70,
     100,
     // one-digit count: the number area is three average widths (30), the text area 40
     {{"0/0/1:aaaa", "0/10/2:bbbb", "0/20/2:bbbb", "0/30/2:b"}}},
    {"SecondColumnFilledBeforeNewPage",
     {"1", "2", "3", "4", "5"},
     [](TStringsPrinter& s) {
       s.SetColumnCount(2);
       s.SetColumnSpace(1);
     },
     210,
     20,
     {{"0/0/1:1", "0/10/2:2", "1/0/3:3", "1/10/4:4"}, {"0/0/5:5"}}},
    {"HeaderAndFooterMacrosWithFixedClock",
     {"1", "2", "3"},
     [](TStringsPrinter& s) {
       // %F gives the name without its folder, %f the full path, %y/%m/%d the date, %t the time,
       // %p the page number and %% one percent sign. "%x" and a trailing "%" stay as typed.
       s.SetFileName("/home/u/" + kMemo);
       s.SetHeader("%F %y/%m/%d %t");
       s.SetHeaderAlign(TStringsPrinterHeaderAlign::haCenter);
       s.SetFooter("%f p%p 100%% %x%");
       s.SetFooterAlign(TStringsPrinterHeaderAlign::haRight);
     },
     300,
     50,
     // bands of 15 dots: rows from 15 while y + 10 <= 35
     {{"H:" + kMemo + " 2026/3/7 9:05", "0/15/1:1", "0/25/2:2",
       "F:/home/u/" + kMemo + " p1 100% x%"},
      {"H:" + kMemo + " 2026/3/7 9:05", "0/15/3:3", "F:/home/u/" + kMemo + " p2 100% x%"}}},
    {"HeaderWithoutAlignmentIsNotPrinted",
     {"1"},
     [](TStringsPrinter& s) {
       // Neither band has an alignment other than none after this setup, so neither header nor
       // footer is printed even though both have text.
       s.SetHeader("%p");
       s.SetFooter("%p");
       s.SetFooterAlign(TStringsPrinterHeaderAlign::haNone);
     },
     100,
     100,
     {{"0/0/1:1"}}},
    {"LimitedLineRangeIsNumberedFromFirstLineNumber",
     {"l1", "l2", "l3", "l4", "l5"},
     [](TStringsPrinter& s) {
       // Only l2 to l4 print, numbered 1 to 3 from the first line number rather than by their
       // place in the text.
       s.SetLineRangeOption(TStringsPrinterRangeOption::roLimited);
       s.SetStartLine(2);
       s.SetLastLine(4);
     },
     100,
     100,
     {{"0/0/1:l2", "0/10/2:l3", "0/20/3:l4"}}},
    {"PageNumbersOfLimitedPageRangeStartAtFirstPageNumber",
     {"1", "2", "3"},
     [](TStringsPrinter& s) {
       // NextPage still gives every page. The range starts at the second page, so that page's
       // footer shows 1 and the page before it shows 0.
       s.SetRangeOption(TStringsPrinterRangeOption::roLimited);
       s.SetStartPage(2);
       s.SetFooter("%p");
       s.SetFooterAlign(TStringsPrinterHeaderAlign::haCenter);
     },
     100,
     25,
     {{"0/0/1:1", "F:0"}, {"0/0/2:2", "F:1"}, {"0/0/3:3", "F:2"}}},
    {"ColumnLowerThanOneRowStillTakesARow",
     {"1", "2"},
     [](TStringsPrinter&) {},
     100,
     5,
     {{"0/0/1:1"}, {"0/0/2:2"}}},
};

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

// Each case starts from Plain(), applies its setup, then lays its text on a device of its size
// with kFont.
TEST_P(LayoutTable, RowsOfEachPage) {
  const LayoutCase& c = GetParam();
  TStringsPrinter s = Plain();
  c.setup(s);
  EXPECT_EQ(Lay(s, c.text, Device(c.width, c.height), kFont), c.expected);
}

// Each instantiated test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Print, LayoutTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageGeometry, MarginsCountFromThePaperEdgeAndNeverLeaveThePrintablePage) {
  TStringsPrinter s = Plain();
  s.SetMarginLeft(5);    // 50 dots from the paper edge; 20 are unprintable
  s.SetMarginTop(1);     // 10 dots: less than the unprintable 30, raised to the edge
  s.SetMarginRight(10);  // 100 dots; 40 unprintable
  s.SetMarginBottom(0);
  TPrintDevice d = Device(1000, 2000);
  d.OffsetLeft = 20;
  d.OffsetTop = 30;
  d.OffsetRight = 40;
  d.OffsetBottom = 50;
  // Left: 50 minus the 20 offset gives 30. Top: 10 is below the 30 offset, so it is raised to 0.
  // Right: 100 minus 40 leaves 60, so the body ends at 940. Bottom: 0 reaches the full 2000.
  TPageGeometry g = ComputePageGeometry(s, d, kFont, 10);
  EXPECT_EQ(g.Body, (TPrintRect{30, 0, 940, 2000}));
}

TEST(PageGeometry, LineNumbersAndColumnsShareTheBody) {
  TStringsPrinter s = Plain();
  s.SetLineNumber(true);
  s.SetColumnCount(3);
  s.SetColumnSpace(2);
  s.SetHeader("x");
  s.SetHeaderAlign(TStringsPrinterHeaderAlign::haLeft);
  // 1234 lines: four digits plus two give six average widths.
  TPageGeometry g = ComputePageGeometry(s, Device(1000, 500), kFont, 1234);
  // Three columns of width (1000 − 60 − 160) / 3 = 260. Each of the two gaps holds the 20-dot
  // space plus a 60-dot number area, so one column steps 340 to the next.
  EXPECT_EQ(g.NumberWidth, 60);
  EXPECT_EQ(g.ColumnLeft, 60);
  EXPECT_EQ(g.ColumnWidth, (1000 - 60 - (20 + 60) * 2) / 3);
  EXPECT_EQ(g.ColumnStep, 20 + 60 + g.ColumnWidth);
  EXPECT_EQ(g.HeaderBand, (TPrintRect{0, 0, 1000, 15}));
  // With no footer set, the footer band has no height and sits at the bottom edge, while the
  // 15-dot header band pushes the text down to 15.
  EXPECT_EQ(g.FooterBand, (TPrintRect{0, 500, 1000, 500}));
  EXPECT_EQ(g.TextTop, 15);
}

// Pages are asked about by zero-based index. A range from 2 to 3 prints indexes 1 and 2, numbered
// 1 and 2 from the first page number.
TEST(PageRange, LimitedRangeAndOddEvenChooseThePagesPrinted) {
  TStringsPrinter s = Plain();
  s.SetRangeOption(TStringsPrinterRangeOption::roLimited);
  s.SetStartPage(2);
  s.SetLastPage(3);
  std::vector<std::int64_t> printed;
  for (int i = 0; i < 5; ++i)
    if (TPageLayout::PagePrinted(s, i)) printed.push_back(TPageLayout::PageNumber(s, i));
  EXPECT_EQ(printed, (std::vector<std::int64_t>{1, 2}));

  s = Plain();
  s.SetPageOption(TStringsPrinterPageOption::poOdd);
  printed.clear();
  for (int i = 0; i < 6; ++i)
    if (TPageLayout::PagePrinted(s, i)) printed.push_back(TPageLayout::PageNumber(s, i));
  EXPECT_EQ(printed, (std::vector<std::int64_t>{1, 3, 5}));

  // With even pages chosen and numbering from 4, four pages yield printed numbers 4 and 6.
  s.SetPageOption(TStringsPrinterPageOption::poEven);
  s.SetFirstPageNumber(4);
  printed.clear();
  for (int i = 0; i < 4; ++i)
    if (TPageLayout::PagePrinted(s, i)) printed.push_back(TPageLayout::PageNumber(s, i));
  EXPECT_EQ(printed, (std::vector<std::int64_t>{4, 6}));
}

TEST(ExpandMacros, DoubleByteCharacterAfterPercentIsKeptWhole) {
  // "%" followed by "ソ" (0x83 0x5C, whose trail byte is a backslash).
  EXPECT_EQ(ExpandMacros("%\x83\x5C%", 1, "", FixedClock()), "\x83\x5C%");
  EXPECT_EQ(ExpandMacros("%F", 1,
                         "\x83\x5C"
                         "a",
                         FixedClock()),
            "\x83\x5C"
            "a");
}

TEST(ExpandMacros, TimeIsReadAtEachPercentT) {
  int calls = 0;
  TPrintClock c = FixedClock();
  c.Now = [&] { return TPrintDateTime{2026, 1, 2, 3, ++calls, 0}; };
  // Now is called once for %d, giving minute 1, and again at each %t, giving minutes 2 and 3.
  EXPECT_EQ(ExpandMacros("%d %t %t", 1, "", c), "2 3:02 3:03");
}

// Every row ends, keeps at least one character, stays inside its column unless it is a
// single character, and the rows of a line give back its bytes.
TEST(WrapToWidth, RandomTextsAndWidthsKeepEveryByteAndEnd) {
  // A fixed seed makes any failing round repeat. Widths run from −10 to 109, so zero and negative
  // widths are covered too.
  std::mt19937 rng(20);
  const std::string pieces[] = {"a", " ", "\t", kA, "\x83\x5C", "\xB1", "\x81", "xyz"};
  TFixedPrintFontMetrics font(10, 0, 7, 13);
  TCharWidths widths(font);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int n = static_cast<int>(rng() % 30);
    for (int i = 0; i < n; ++i)
      text += pieces[rng() % std::size(pieces)];
    const int width = static_cast<int>(rng() % 120) - 10;
    std::string joined;
    std::string_view rest = text;
    int rows = 0;
    do {
      // The last argument is chosen at random so that both settings are covered.
      const std::size_t cut = WrapToWidth(widths, rest, width, rng() % 2 == 0);
      ASSERT_TRUE(cut > 0 || rest.empty()) << "round " << round;
      ASSERT_LE(cut, rest.size());
      const std::string_view row = rest.substr(0, cut);
      int chars = 0;
      ForEachPrintChar(widths, row, [&](std::size_t, std::size_t, int, int) {
        ++chars;
        return true;
      });
      // A row of a single character may be wider than the column. Rows of more characters must
      // fit.
      if (chars > 1) {
        ASSERT_LE(PrintTextWidth(widths, row), width) << "round " << round;
      }
      joined += row;
      rest.remove_prefix(cut);
      // Fails instead of looping forever if a line never finishes.
      ASSERT_LT(++rows, 1000);
    } while (!rest.empty());
    EXPECT_EQ(joined, text);
  }
}

TEST(PageLayout, PrintsLogicalLinesOfTheDocumentWhateverItsWordWrap) {
  TEditorScreenStrings doc;
  doc.WrapOption().SetWrapByte(20);
  doc.SetWordWrap(true);
  TEditorStrings lines(doc);
  lines.SetTextStr(std::string(30, 'a') + "\r\nb");
  ASSERT_GT(doc.Count(), 2);  // folded on screen
  TStringsPrinter s = Plain();
  TPageLayout layout(s, lines, Device(1000, 1000), kFont, FixedClock());
  TPrintPage page;
  ASSERT_TRUE(layout.NextPage(page));
  ASSERT_EQ(page.Rows.size(), 2u);
  EXPECT_EQ(page.Rows[0].Text, std::string(30, 'a'));
  EXPECT_EQ(page.Rows[1].LineNumber, 2);
}

TEST(PageLayout, PageStartsLayOutTheSamePagesAgain) {
  TheStringList lines;
  for (int i = 0; i < 50; ++i)
    lines.Add("line " + std::to_string(i) + " " +
              std::string(static_cast<std::size_t>(i % 7) * 9, 'w'));
  TStringsPrinter s = Plain();
  s.SetColumnCount(2);
  TPageLayout layout(s, lines, Device(200, 60), kFont, FixedClock());
  std::vector<TPrintPage> all;
  TPrintPage page;
  while (layout.NextPage(page))
    all.push_back(page);
  TPageLayout again(s, lines, Device(200, 60), kFont, FixedClock());
  // CountPages returns where each page starts. Seeking there in reverse order must rebuild the
  // same rows as a straight run, so any page can be laid out alone.
  const std::vector<TPageLayout::Position> starts = again.CountPages();
  ASSERT_EQ(starts.size(), all.size());
  for (std::size_t i = all.size(); i-- > 0;) {
    again.Seek(starts[i]);
    ASSERT_TRUE(again.NextPage(page));
    EXPECT_EQ(page.Index, static_cast<std::int64_t>(i));
    EXPECT_EQ(page.Rows, all[i].Rows) << "page " << i;
  }
}

TEST(PageLayout, CancelStopsBeforeTheNextLine) {
  TheStringList lines;
  for (int i = 0; i < 100; ++i)
    lines.Add("x");
  TStringsPrinter s = Plain();
  TPageLayout layout(s, lines, Device(100, 100), kFont, FixedClock());
  std::int64_t seen = 0;
  // The callback receives the lines done and the total. Returning false at 25 cancels, so no
  // starts come back, Cancelled is true, and NextPage gives nothing more.
  const auto starts = layout.CountPages([&](std::int64_t k, std::int64_t count) {
    EXPECT_EQ(count, 100);
    seen = k;
    return k < 25;
  });
  EXPECT_TRUE(starts.empty());
  EXPECT_TRUE(layout.Cancelled());
  EXPECT_EQ(seen, 25);
  TPrintPage page;
  EXPECT_FALSE(layout.NextPage(page));
}

}  // namespace
}  // namespace poro
