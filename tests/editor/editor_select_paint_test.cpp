// How the selection and the input method's composition are painted, and that a growing
// selection asks the window to repaint only the cells that changed.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor_test_util.h"

namespace poro::testing {
namespace {

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// Cells are 8 pixels wide from x = 31; rows 16 high from y = 2.
TEST(EditorSelectPaint, SelectedCellsTakeTheSelectionColours) {
  EditorFixture f;
  f.SetText("abcd\r\nefgh");
  f.editor.SetRowCol(0, 1);
  f.editor.KeyDown(VK_DOWN, ssShift);
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.host.Width, f.host.Height});
  // Row 0: a plain, b c d selected (white on navy); the selection runs on to the right edge.
  EXPECT_TRUE(Has(canvas.Glyphs, "31:a:000000"));
  EXPECT_TRUE(Has(canvas.Glyphs, "39:b:FFFFFF"));
  EXPECT_TRUE(Has(canvas.Glyphs, "55:d:FFFFFF"));
  EXPECT_TRUE(Has(canvas.Calls, "fill 63,2," + std::to_string(f.host.Width) + ",18 800000"));
  // Row 1: e selected, f g h plain.
  EXPECT_TRUE(Has(canvas.Glyphs, "31:e:FFFFFF"));
  EXPECT_TRUE(Has(canvas.Glyphs, "39:f:000000"));
}

TEST(EditorSelectPaint, BoxSelectionIsPaintedOverTheTextOnly) {
  EditorFixture f;
  f.SetText("abcd\r\nx");
  f.editor.SetSelectionMode(smBox);
  f.editor.SetRowCol(0, 1);
  f.editor.KeyDown(VK_DOWN, ssShift);
  f.editor.KeyDown(VK_RIGHT, ssShift);  // box columns 1..3 (free caret)
  f.editor.KeyDown(VK_RIGHT, ssShift);
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.host.Width, f.host.Height});
  EXPECT_TRUE(Has(canvas.Glyphs, "31:a:000000"));
  EXPECT_TRUE(Has(canvas.Glyphs, "39:b:FFFFFF"));
  EXPECT_TRUE(Has(canvas.Glyphs, "47:c:FFFFFF"));
  EXPECT_TRUE(Has(canvas.Glyphs, "55:d:000000"));
  EXPECT_TRUE(Has(canvas.Glyphs, "31:x:000000"));
  for (const std::string& c : canvas.Calls) {
    EXPECT_EQ(c.find(" 800000"), std::string::npos) << c;
  }
}

TEST(EditorSelectPaint, GrowingSelectionRepaintsOnlyTheNewCells) {
  EditorFixture f;
  f.SetText("abcdef\r\nghijkl");
  f.editor.SetRowCol(0, 1);
  f.editor.KeyDown(VK_RIGHT, ssShift);
  f.host.Log.clear();
  f.editor.KeyDown(VK_RIGHT, ssShift);
  // Only cell 2 of row 0 (x 47..55) entered the selection.
  EXPECT_TRUE(Has(f.host.Log, "inv 47,2,55,18"));
  for (const std::string& l : f.host.Log)
    if (l.starts_with("inv ")) {
      EXPECT_EQ(l, "inv 47,2,55,18");
    }
  // Clearing repaints the selected rows.
  f.host.Log.clear();
  f.editor.KeyDown(VK_RIGHT, 0);
  EXPECT_FALSE(f.host.Log.empty());
}

TEST(EditorSelectPaint, DrawLineReportsEachPieceWithItsState) {
  EditorFixture f;
  f.SetText("abcdef");
  f.editor.SetRowCol(0, 2);
  f.editor.KeyDown(VK_RIGHT, ssShift);
  f.editor.KeyDown(VK_RIGHT, ssShift);
  std::vector<std::string> pieces;
  f.editor.OnDrawLine = [&](TEditor&, Canvas&, std::string_view, int, int, std::int64_t row,
                            const TCanvasRect& rect, int selected) {
    if (row == 0) pieces.push_back(RectText(rect) + " " + std::to_string(selected));
  };
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.host.Width, f.host.Height});
  const std::string w = std::to_string(f.host.Width);
  EXPECT_EQ(pieces,
            (std::vector<std::string>{"31,2,47,18 0", "47,2,63,18 2", "63,2," + w + ",18 0"}));
}

TEST(EditorSelectPaint, CompositionIsDrawnInlineUnderlined) {
  EditorFixture f;
  f.SetText("ab");
  f.editor.SetRowCol(0, 1);
  f.editor.SetPreedit(U"にほ", 2);
  RecordingCanvas canvas;
  f.editor.Paint(canvas, {0, 0, f.host.Width, f.host.Height});
  EXPECT_TRUE(Has(canvas.Glyphs, "31:a:000000"));
  EXPECT_TRUE(Has(canvas.Glyphs, "39:に:000000"));
  EXPECT_TRUE(Has(canvas.Glyphs, "55:ほ:000000"));
  EXPECT_TRUE(Has(canvas.Glyphs, "71:b:000000"));  // the rest moved right
  EXPECT_TRUE(Has(canvas.Calls, "dots 39,17,70 FFFFFF 000000"));
  EXPECT_EQ(f.editor.Lines().GetTextStr(), "ab");
  // The composition also shows on the empty row after a final line end.
  f.SetText("ab\r\n");
  f.editor.SetRowCol(1, 0);
  f.editor.SetPreedit(U"x", 1);
  RecordingCanvas c2;
  f.editor.Paint(c2, {0, 0, f.host.Width, f.host.Height});
  EXPECT_TRUE(Has(c2.Glyphs, "31:x:000000"));
}

TEST(EditorSelectPaint, IndentPlusAndMinusOfStreamAndBox) {
  EditorFixture f;
  f.SetText("a\r\n  b\r\nc");
  f.editor.SetRowCol(0, 0);
  f.editor.KeyDown(VK_DOWN, ssShift);
  f.editor.KeyDown(VK_DOWN, ssShift);  // rows 0 and 1; row 2 is not taken (column 0)
  f.editor.IndentPlus();
  EXPECT_EQ(f.editor.Lines().GetTextStr(), " a\r\n   b\r\nc");
  f.editor.IndentMinus();
  f.editor.IndentMinus();
  EXPECT_EQ(f.editor.Lines().GetTextStr(), "a\r\n b\r\nc");
  // Box: the blanks at the box's left edge widen by one.
  f.SetText("ab cd\r\nxy\tz");
  f.editor.Caret().SetTabSpaceCount(4);
  f.editor.SetSelectionMode(smBox);
  f.editor.SetRowCol(0, 2);
  f.editor.KeyDown(VK_DOWN, ssShift);
  f.editor.KeyDown(VK_RIGHT, ssShift);
  f.editor.IndentPlus();
  EXPECT_EQ(f.editor.Lines().GetTextStr(), "ab  cd\r\nxy   z");
  f.editor.IndentMinus();
  EXPECT_EQ(f.editor.Lines().GetTextStr(), "ab cd\r\nxy  z");
}

TEST(EditorSelectPaint, MenuShortcutsAsKeys) {
  EditorFixture f;
  TMemoryClipboard cb;
  f.editor.SetClipboard(&cb);
  f.SetText("abc");
  f.editor.KeyDown(VK_RIGHT, ssShift);
  f.editor.KeyDown('C', ssCtrl);
  EXPECT_EQ(cb.GetText().Bytes, "a");
  f.editor.KeyDown(VK_END, 0);
  f.editor.KeyDown('V', ssCtrl);
  EXPECT_EQ(f.editor.Lines().GetTextStr(), "abca");
  f.editor.KeyDown('Z', ssCtrl);
  EXPECT_EQ(f.editor.Lines().GetTextStr(), "abc");
  f.editor.KeyDown('A', ssCtrl);  // redo
  EXPECT_EQ(f.editor.Lines().GetTextStr(), "abca");
  f.editor.KeyDown('K', ssCtrl);
  EXPECT_EQ(f.editor.SelectionMode(), smBox);
  f.editor.PopupMenuShortcuts = false;
  f.editor.KeyDown('Z', ssCtrl);
  EXPECT_EQ(f.editor.Lines().GetTextStr(), "abca");
}

}  // namespace
}  // namespace poro::testing
