// The edit-control interface: 64-bit character indexes on screen rows, selection by index with
// -1 for the end of the text, and the read-only rules of its text-changing members.
#include <gtest/gtest.h>

#include "editor_test_util.h"

namespace poro::testing {
namespace {

TEST(EditorEditControl, IndexesAndLines) {
  EditorFixture f;
  TEditor& e = f.editor;
  f.SetText("ab\r\ncde\r\nf");
  EXPECT_EQ(e.EmGetLineCount(), 3);
  EXPECT_EQ(e.EmLineIndex(0), 0);
  EXPECT_EQ(e.EmLineIndex(1), 4);
  EXPECT_EQ(e.EmLineIndex(2), 9);
  EXPECT_EQ(e.EmLineIndex(3), -1);    // the row after an raEof row
  EXPECT_EQ(e.EmLineFromChar(3), 0);  // inside the line end
  EXPECT_EQ(e.EmLineFromChar(4), 1);
  EXPECT_EQ(e.EmLineFromChar(100), 2);
  EXPECT_EQ(e.EmLineLength(5), 3);
  EXPECT_EQ(e.EmGetLine(1, 2), "cd");
  EXPECT_FALSE(e.EmGetLine(3, 10).has_value());
  EXPECT_EQ(e.WmGetTextLength(), 10);
  EXPECT_EQ(e.WmGetText(), "ab\r\ncde\r\nf");
}

TEST(EditorEditControl, SelectionByIndex) {
  EditorFixture f;
  TEditor& e = f.editor;
  f.SetText("ab\r\ncde\r\nf");
  e.EmSetSel(5, -1);  // to the end of the text
  EXPECT_EQ(e.SelText(), "de\r\nf");
  std::int64_t start = 0, end = 0;
  e.EmGetSel(start, end);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 10);
  e.EmSetSel(0, -1);
  EXPECT_EQ(e.SelLength(), 10);
  e.EmSetSel(6, 1);  // reversed ends
  EXPECT_EQ(e.SelText(), "b\r\ncd");
  e.EmSetSel(-1, 0);
  EXPECT_FALSE(e.Selected());
  // Positions beyond 16 bits stay exact.
  std::string big(70000, 'x');
  f.SetText(big + "\r\nyz");
  e.EmSetSel(70003, 70004);
  EXPECT_EQ(e.SelText(), "z");
  e.EmGetSel(start, end);
  EXPECT_EQ(start, 70003);
  EXPECT_EQ(e.EmLineFromChar(70003), 1);
}

TEST(EditorEditControl, ReadOnlyAndTheClipboard) {
  EditorFixture f;
  TEditor& e = f.editor;
  TMemoryClipboard cb;
  e.SetClipboard(&cb);
  f.SetText("abc");
  e.KeyPress('x');
  e.SetReadOnly(true);
  EXPECT_FALSE(e.EmCanUndo());
  EXPECT_FALSE(e.EmUndo());
  e.EmReplaceSel("q");
  e.WmSetText("q");
  e.EmSetModify(false);
  EXPECT_TRUE(e.EmGetModify());
  cb.SetForeignText("kept");
  e.EmSetSel(0, 1);
  e.WmCut();  // read-only: nothing is cut and the clipboard keeps its text
  e.WmClear();
  EXPECT_EQ(e.WmGetText(), "xabc");
  EXPECT_EQ(cb.GetText().Bytes, "kept");
  e.WmCopy();
  EXPECT_EQ(cb.GetText().Bytes, "x");
  e.SetReadOnly(false);
  EXPECT_TRUE(e.EmUndo());
  EXPECT_EQ(e.WmGetText(), "abc");
}

}  // namespace
}  // namespace poro::testing
