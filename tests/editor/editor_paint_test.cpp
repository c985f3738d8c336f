// What TEditor paints through a canvas, and which regions a change, a caret move or a scroll
// asks the window to repaint.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor_test_util.h"

namespace poro::testing {
namespace {

const std::string kA = "\x82\xA0";  // あ

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(EditorPaint, RowGlyphsSitAtTheirCellsInTokenColours) {
  EditorFixture f;
  TEditorViewInfo& view = f.editor.View();
  view.SetCommenter("//");
  view.SetQuotation("\"");
  view.Colors().Str().SetColor(clPurple);
  view.Colors().Comment().SetColor(clTeal);
  view.Colors().Comment().SetStyle({fsItalic});
  view.Fountain().Reserve().SetColor(clNavy);
  view.Fountain().Reserve().SetStyle({fsBold});
  TSortedStringList words{"int"};
  f.editor.SetReserveWordList(words);
  f.editor.Caret().SetTabSpaceCount(4);
  // Cells: i0 n1 t2 a4 =5 "6 あ7-8 "9 ;10 tab 11 /12 /13 c15
  f.SetText("int a=\"" + kA + "\";\t// c");
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.host.Width, f.host.Height});
  const int x = 31;
  auto at = [&](int cell) { return std::to_string(x + cell * 8); };
  const std::vector<std::string> expected = {
      at(0) + ":i:800000:b", at(1) + ":n:800000:b",  at(2) + ":t:800000:b",  at(4) + ":a:000000",
      at(5) + ":=:000000",   at(6) + ":\":800080",   at(7) + ":あ:800080",   at(9) + ":\":800080",
      at(10) + ":;:000000",  at(12) + ":/:808000:i", at(13) + ":/:808000:i", at(15) + ":c:808000:i",
  };
  EXPECT_EQ(canvas.Glyphs, expected);
  // The row went out with its row index as the cache key, tabs expanded.
  ASSERT_FALSE(canvas.Keys.empty());
  EXPECT_EQ(canvas.Keys[0], 0);
  EXPECT_TRUE(Has(canvas.Calls, "text 31,2 int a=\"" + kA + "\"; // c"));
}

TEST(EditorPaint, DefaultColoursAndUnderlinedTokens) {
  EditorFixture f;
  f.editor.Font().SetColor(clBlue);
  f.editor.SetColor(clYellow);
  f.editor.View().Colors().Int().SetStyle({fsUnderline});
  f.SetText("ab 12");
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.host.Width, f.host.Height});
  // The background in the editor's colour, the text in the font's colour.
  EXPECT_EQ(canvas.Calls.front(), "fill 0,0," + std::to_string(f.host.Width) + "," +
                                      std::to_string(f.host.Height) + " 00FFFF");
  EXPECT_TRUE(Has(canvas.Glyphs, "31:a:FF0000"));
  EXPECT_TRUE(Has(canvas.Glyphs, "55:1:FF0000"));
  // Underline is a dotted line on the cell's last pixel row, from the token's start to its end.
  EXPECT_TRUE(Has(canvas.Calls, "dots 55,17,70 00FFFF FF0000"));
}

TEST(EditorPaint, EndMarks) {
  struct Case {
    const char* name;
    std::string text;
    std::string expect;  // the first call of the mark
  } cases[] = {
      {"eof after text", "ab", "fill 47,2,95,18 FFFFFF"},
      {"eof on the row after a final break", "ab\r\n", "fill 31,18,79,34 FFFFFF"},
      {"eof of an empty text", "", "fill 31,2,79,18 FFFFFF"},
      {"line end", "ab\r\ncd", "line 51,6,51,14 808080"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    f.editor.Marks().EofMark().SetVisible(true);
    f.editor.Marks().RetMark().SetVisible(true);
    f.SetText(c.text);
    RecordingCanvas canvas;
    f.editor.Paint(canvas, {0, 0, f.host.Width, f.host.Height});
    EXPECT_TRUE(Has(canvas.Calls, c.expect));
  }
}

TEST(EditorPaint, WrapMarkAndCaretRowUnderline) {
  EditorFixture f;
  f.editor.Marks().WrapMark().SetVisible(true);
  f.editor.Marks().Underline().SetVisible(true);
  f.editor.Marks().Underline().SetColor(clRed);
  f.editor.WrapOption().SetWrapByte(20);
  f.editor.SetWordWrap(true);
  f.SetText(std::string(25, 'a'));
  EXPECT_EQ(f.editor.RowHeight(), 17);  // the underline has a pixel row of its own
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.host.Width, f.host.Height});
  // "<" after the 20th cell of the folded row: g = max(2, 3 * 8 / 5) = 4.
  EXPECT_TRUE(Has(canvas.Calls, "line 199,6,195,10 808080"));
  // The caret row's underline under row 0, from the text's left to the right edge.
  EXPECT_TRUE(Has(canvas.Calls, "line 31,18," + std::to_string(f.host.Width - 1) + ",18 0000FF"));
}

TEST(EditorPaint, RowsBeyondTheParsedRowsAreColouredWhenShown) {
  EditorFixture f;
  f.editor.View().SetCommenter("//");
  std::string text = "/* open\r\n";
  for (int i = 0; i < 3000; ++i)
    text += "x\r\n";
  f.SetText(text);
  ASSERT_LT(f.editor.List().ParsedRows(), 2000);
  f.editor.View().Brackets().Add();
  f.editor.View().Brackets().Items(0).LeftBracket = "/*";
  f.editor.View().Brackets().Items(0).RightBracket = "*/";
  f.editor.View().Brackets().Items(0).ItemColor().SetColor(clGreen);
  f.editor.SetRowCol(2500, 0);
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.host.Width, f.host.Height});
  EXPECT_GE(f.editor.List().ParsedRows(), 2500);
  // Row 2500 is inside the region opened on row 0.
  EXPECT_TRUE(Has(canvas.Glyphs, "31:x:008000"));
}

TEST(EditorPaint, RepaintRegions) {
  std::string text;
  for (int i = 0; i < 50; ++i)
    text += "row\r\n";
  EditorFixture f;
  f.editor.Marks().Underline().SetVisible(true);
  f.SetText(text);
  const int w = f.host.Width;
  const int rh = f.editor.RowHeight();
  ASSERT_EQ(rh, 17);

  auto band = [&](int from, int to) {  // rows from..to, full width
    return "inv 0," + std::to_string(2 + from * rh) + "," + std::to_string(w) + "," +
           std::to_string(2 + (to + 1) * rh);
  };
  auto text_of = [&](int row) {  // the text part of one row
    return "inv 31," + std::to_string(2 + row * rh) + "," + std::to_string(w) + "," +
           std::to_string(2 + row * rh + 16);
  };
  auto underline = [&](int screen_row) {
    const int y = 2 + screen_row * rh + 16;
    return "inv 31," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(y + 1);
  };

  // An edit inside one row: the rows of the change record (the edited row and the next one,
  // which the document takes along), re-coloured rows text by text.
  f.editor.List().ReplaceRows(3, 1, "rox\r\n");
  EXPECT_EQ(f.host.Log, (std::vector<std::string>{text_of(3), text_of(4), band(3, 4)}));

  // An inserted row: the changed rows, then the rows below move down by one row.
  f.host.Log.clear();
  f.editor.List().ReplaceRows(3, 1, "rox\r\nnew\r\n");
  EXPECT_EQ(f.host.Log, (std::vector<std::string>{
                            text_of(3), text_of(4), text_of(5), band(3, 5), underline(0),
                            "scroll 0," + std::to_string(rh) + " 0," + std::to_string(2 + 5 * rh) +
                                "," + std::to_string(w) + "," + std::to_string(f.host.Height),
                            underline(0)}));

  // A deleted row: the rows below move up.
  f.host.Log.clear();
  f.editor.List().ReplaceRows(4, 1, "");
  ASSERT_GE(f.host.Log.size(), 2u);
  EXPECT_EQ(f.host.Log[f.host.Log.size() - 2],
            "scroll 0,-" + std::to_string(rh) + " 0," + std::to_string(2 + 4 * rh) + "," +
                std::to_string(w) + "," + std::to_string(f.host.Height));

  // A caret move between rows: the old and the new underline.
  f.host.Log.clear();
  f.editor.SetRow(2);
  EXPECT_EQ(f.host.Log, (std::vector<std::string>{underline(0), underline(2)}));

  // A caret move along a row repaints nothing.
  f.host.Log.clear();
  f.editor.SetCol(2);
  EXPECT_TRUE(f.host.Log.empty());

  // Scrolling one row moves the pixels of the text area; only the underline is asked for.
  f.host.Log.clear();
  f.editor.ScrollView(1, 0);
  EXPECT_EQ(f.host.Log,
            (std::vector<std::string>{underline(2),
                                      "scroll 0,-" + std::to_string(rh) + " 0,2," +
                                          std::to_string(w) + "," + std::to_string(f.host.Height),
                                      underline(1)}));
}

TEST(EditorPaint, NothingIsPaintedWithoutAWindow) {
  TEditor e;
  e.Lines().SetTextStr("abc");
  RecordingCanvas canvas;
  e.Paint(canvas, {0, 0, 100, 100});
  EXPECT_TRUE(canvas.Calls.empty());
}

TEST(EditorPaint, DrawLineEventForEachRow) {
  EditorFixture f;
  f.SetText("a\tb\r\nc");
  std::vector<std::string> seen;
  f.editor.OnDrawLine = [&](TEditor&, Canvas&, std::string_view line, int x, int y,
                            std::int64_t index, const TCanvasRect&, int selected) {
    seen.push_back(std::string(line) + "@" + std::to_string(x) + "," + std::to_string(y) + "#" +
                   std::to_string(index) + "/" + std::to_string(selected));
  };
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.host.Width, f.host.Height});
  EXPECT_EQ(seen, (std::vector<std::string>{"a       b@31,2#0/0", "c@31,18#1/0"}));
}

}  // namespace
}  // namespace poro::testing
