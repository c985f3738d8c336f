// Page recording tests: a laid-out page as canvas calls, and recorded calls replayed.
#include "print/page_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/string_list.h"

namespace poro {
namespace {

// Writes every call as a line of text.
class LogCanvas : public Canvas {
 public:
  // Each override appends one line to log, so a whole sequence of canvas calls can be compared
  // with one vector.
  void SetFont(const TFontSpec& f) override {
    log.push_back("font " + f.Name + " " + std::to_string(f.Size));
  }
  void FillRect(const TCanvasRect& r, TCanvasColor c) override {
    log.push_back("fill " + Rect(r) + " " + std::to_string(c));
  }
  // The text is logged between bars so that leading or trailing blanks stay visible.
  void DrawRowText(const TRowText& row) override {
    log.push_back("text " + std::to_string(row.X) + "," + std::to_string(row.Y) + " cell " +
                  std::to_string(row.CellWidth) + " clip " + Rect(row.Clip) + " |" +
                  std::string(row.Text) + "|");
  }
  void Line(int x1, int y1, int x2, int y2, TCanvasColor) override {
    log.push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + "-" +
                  std::to_string(x2) + "," + std::to_string(y2));
  }
  void DottedLine(int x1, int y, int x2, TCanvasColor, TCanvasColor) override {
    log.push_back("dots " + std::to_string(x1) + "," + std::to_string(y) + "-" +
                  std::to_string(x2));
  }
  static std::string Rect(const TCanvasRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
           "," + std::to_string(r.Bottom);
  }
  std::vector<std::string> log;
};

// Now returns a default date and TimeText always gives "0:00", so nothing recorded depends on the
// real time.
TPrintClock Clock() {
  TPrintClock c;
  c.Now = [] { return TPrintDateTime{}; };
  c.TimeText = [](const TPrintDateTime&) { return std::string("0:00"); };
  return c;
}

TEST(RecordPage, HeaderCentredNumbersRightAlignedTabsExpandedFooterRight) {
  TheStringList lines;
  lines.Add("a\tb");
  lines.Add(std::string(12, 'x'));  // wider than the column: two rows, one number each
  TStringsPrinter s = TStringsPrinter::MainWindowDefaults();
  s.SetFileName("f.txt");
  s.SetFooter("%p/%%");
  s.SetFooterAlign(TStringsPrinterHeaderAlign::haRight);
  s.SetLineNumber(true);
  TPrintDevice d;
  d.Resolution = 254;
  d.PageWidth = 130;
  d.PageHeight = 100;
  // rows 10 high, cells 10 wide; header and footer bands 15 high; number area 30 wide
  const TFixedPrintFontMetrics font(10, 0, 10, 20);
  TPageLayout layout(s, lines, d, font, Clock());
  TPrintPage page;
  // NextPage fills the first page, and RecordPage then turns that page into canvas calls in
  // drawing order.
  ASSERT_TRUE(layout.NextPage(page));
  LogCanvas canvas;
  RecordPage(page, s, layout, canvas);
  // Trace: "f.txt" is 5 cells, 50 dots wide, so centred in 130 it starts at 40. "1:" is 20 wide
  // and right-aligned in the 30-dot number area, so it starts at 10. The text starts at 30, and
  // the tab expands to "a" plus seven blanks. The 12-x line wraps after 10 cells, filling the
  // 100-dot text area, and both of its rows show "2:". The footer "%p/%%" becomes "1/%", 30 wide,
  // right-aligned at 100 in the band from 85 to 100.
  const std::vector<std::string> expected = {
      "font " + std::string(TStringsPrinter::kDefaultFontName) + " 9",
      "text 40,0 cell 10 clip 0,0,130,15 |f.txt|",
      "text 10,15 cell 10 clip 0,15,30,25 |1:|",
      "text 30,15 cell 10 clip 30,15,130,25 |a       b|",
      "text 10,25 cell 10 clip 0,25,30,35 |2:|",
      "text 30,25 cell 10 clip 30,25,130,35 |xxxxxxxxxx|",
      "text 10,35 cell 10 clip 0,35,30,45 |2:|",
      "text 30,35 cell 10 clip 30,35,130,45 |xx|",
      "text 100,85 cell 10 clip 0,85,130,100 |1/%|",
  };
  EXPECT_EQ(canvas.log, expected);
}

// Recording happens in a block so that the row's text and its span go out of scope before Replay
// runs.
TEST(RecordedPage, ReplaysEveryCallInOrderWithItsOwnCopies) {
  TRecordedPage page;
  {
    std::string text = "row";
    const TTextSpan span{0, 3, 0x123456, kCanvasTransparent, 0};
    TRowText row;
    row.X = 5;
    row.Y = 6;
    row.Clip = {0, 0, 100, 100};
    row.Text = text;
    row.Spans = std::span<const TTextSpan>(&span, 1);
    page.SetFont(TFontSpec{"F", 9, 0});
    page.FillRect({1, 2, 3, 4}, 7);
    page.DrawRowText(row);
    text = "XXX";  // the recording keeps its own copy
    page.Line(1, 1, 9, 9, 0);
    page.DottedLine(0, 3, 8, 0, 1);
  }
  LogCanvas a;
  page.Replay(a);
  // Replay issues the calls in the order they were recorded, one log line each.
  EXPECT_EQ(a.log, (std::vector<std::string>{"font F 9", "fill 1,2,3,4 7",
                                             "text 5,6 cell 8 clip 0,0,100,100 |row|",
                                             "line 1,1-9,9", "dots 0,3-8"}));
  // Clear drops every recorded call, so a second replay draws nothing.
  page.Clear();
  LogCanvas b;
  page.Replay(b);
  EXPECT_TRUE(b.log.empty());
}

}  // namespace
}  // namespace poro
