// Selection in TEditor: by keys, mouse, Shift+click and the left margin; SelStart, SelLength
// and SelText; the mode switch; clipboard operations; box paste; the primary selection.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "platform/clipboard.h"

namespace poro {
namespace {

class EditorSelect : public ::testing::Test {
 protected:
  EditorSelect() { e.SetClipboard(&cb); }
  void Load(std::string_view text, std::int64_t row = 0, std::int64_t col = 0) {
    e.Lines().SetTextStr(text);
    e.SetRowCol(row, col);
  }
  std::string Text() { return e.Lines().GetTextStr(); }
  // The pixel point of a cell.
  int X(std::int64_t col) const { return e.TextLeft() + static_cast<int>(col) * e.CharWidth(); }
  int Y(std::int64_t row) const { return e.TextTop() + static_cast<int>(row) * e.RowHeight() + 1; }

  TMemoryClipboard cb;
  TEditor e;
};

TEST_F(EditorSelect, ShiftRightTwiceSelectsTwoLetters) {
  Load("abc");
  e.KeyDown(VK_RIGHT, ssShift);
  e.KeyDown(VK_RIGHT, ssShift);
  EXPECT_EQ(e.SelStart(), 0);
  EXPECT_EQ(e.SelLength(), 2);
  EXPECT_EQ(e.SelText(), "ab");
  // A move without Shift clears it.
  e.KeyDown(VK_RIGHT, 0);
  EXPECT_EQ(e.SelLength(), 0);
  EXPECT_FALSE(e.Selected());
}

TEST_F(EditorSelect, SelStartAndSelLengthAcrossRows) {
  Load("ab\r\ncde\r\nf");
  e.SetSelStart(5);
  EXPECT_EQ(e.Row(), 1);
  EXPECT_EQ(e.Col(), 1);
  e.SetSelLength(4);
  EXPECT_EQ(e.SelText(), "de\r\n");
  EXPECT_EQ(e.SelStart(), 5);
  EXPECT_EQ(e.SelLength(), 4);
  e.SetSelLength(0);
  EXPECT_FALSE(e.Selected());
  EXPECT_EQ(e.SelStart(), 5);
  e.SetSelStart(100);  // past the end: the end of the text
  EXPECT_EQ(e.Row(), 2);
  EXPECT_EQ(e.Col(), 1);
  e.SelectAll();
  EXPECT_EQ(e.SelText(), "ab\r\ncde\r\nf");
  EXPECT_EQ(e.SelLength(), 10);
}

TEST_F(EditorSelect, ModeSwitchReshapesTheSelection) {
  Load("abcd\r\nefgh\r\nijkl", 0, 1);
  e.KeyDown(VK_DOWN, ssShift);
  e.KeyDown(VK_DOWN, ssShift);
  e.KeyDown(VK_RIGHT, ssShift);
  EXPECT_EQ(e.SelText(), "bcd\r\nefgh\r\nij");
  int changes = 0;
  e.OnSelectionModeChange = [&](TEditor&) { ++changes; };
  e.SetSelectionMode(smBox);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(e.SelText(), "b\r\nf\r\nj\r\n");
  EXPECT_EQ(e.SelLength(), 9);
  // SetSelLength switches back to stream mode.
  e.SetSelLength(2);
  EXPECT_EQ(e.SelectionMode(), smStream);
  EXPECT_EQ(e.SelText(), "bc");
}

TEST_F(EditorSelect, MouseClickDragAndShiftClick) {
  Load("abcdef\r\nghijkl");
  e.MouseDown(TMouseButton::Left, false, false, X(1), Y(0));
  e.MouseUp(TMouseButton::Left, false, false, X(1), Y(0));
  EXPECT_EQ(e.SelLength(), 0);  // a click selects nothing but sets the anchor
  e.MouseDown(TMouseButton::Left, true, false, X(4), Y(1));
  e.MouseUp(TMouseButton::Left, true, false, X(4), Y(1));
  EXPECT_EQ(e.SelText(), "bcdef\r\nghij");
  // Dragging selects; a press outside the old selection clears it (inside, it would start
  // dragging the selection).
  e.MouseDown(TMouseButton::Left, false, false, X(0), Y(0));
  EXPECT_FALSE(e.Selected());
  e.MouseMove(false, false, X(5), Y(0));
  e.MouseUp(TMouseButton::Left, false, false, X(5), Y(0));
  EXPECT_EQ(e.SelText(), "abcde");
}

TEST_F(EditorSelect, LeftMarginSelectsWholeRows) {
  Load("ab\r\ncd\r\nef");
  e.MouseDown(TMouseButton::Left, false, false, e.TextLeft() - 5, Y(1));
  EXPECT_EQ(e.SelText(), "cd\r\n");
  e.MouseMove(false, false, e.TextLeft() - 5, Y(2));
  EXPECT_EQ(e.SelText(), "cd\r\nef");
  e.MouseMove(false, false, e.TextLeft() - 5, Y(0));
  EXPECT_EQ(e.SelText(), "ab\r\ncd\r\n");
  e.MouseUp(TMouseButton::Left, false, false, e.TextLeft() - 5, Y(0));
  EXPECT_FALSE(e.Selection().RowSelecting);
}

TEST_F(EditorSelect, CopyCutPasteAndTheUsersClipboard) {
  Load("abc\r\ndef");
  cb.SetForeignText("keep");
  e.CopyToClipboard();  // nothing selected: the clipboard stays
  e.CutToClipboard();
  e.WmCut();
  e.WmCopy();
  EXPECT_EQ(cb.GetText().Bytes, "keep");
  e.KeyDown(VK_RIGHT, ssShift);
  e.KeyDown(VK_RIGHT, ssShift);
  e.CutToClipboard();
  EXPECT_EQ(Text(), "c\r\ndef");
  EXPECT_EQ(cb.GetText().Bytes, "ab");
  e.KeyDown(VK_END, 0);
  e.PasteFromClipboard();
  EXPECT_EQ(Text(), "cab\r\ndef");
  EXPECT_EQ(e.Col(), 3);
  // Multi-line paste from another program, with LF line ends.
  cb.SetForeignText("1\n2\n3");
  e.PasteFromClipboard();
  EXPECT_EQ(Text(), "cab1\r\n2\r\n3\r\ndef");
  EXPECT_EQ(e.Row(), 2);
  EXPECT_EQ(e.Col(), 1);
}

TEST_F(EditorSelect, PasteKeepsEveryByteAndRefusesUnencodableText) {
  Load("");
  const std::string bytes("a\0\x80\xA0\xFF\x81", 6);
  cb.SetText({bytes, false});
  e.PasteFromClipboard();
  EXPECT_EQ(Text(), bytes);
  std::string told;
  e.OnRefuse = [&](TEditor&, char32_t, const std::string& message) { told = message; };
  cb.SetForeignText("x\xC3\xA9");
  e.PasteFromClipboard();
  EXPECT_EQ(Text(), bytes);
  EXPECT_NE(told.find("U+00E9"), std::string::npos) << told;
}

TEST_F(EditorSelect, PasteMakesEveryLineBreakCrLf) {
  // Text whose breaks are all CR LF goes in as it is; any lone CR or LF becomes CR LF.
  const struct {
    std::string paste, text;
  } cases[] = {
      {"1\r\n2\r\n", "1\r\n2\r\n"},
      {"1\r2", "1\r\n2"},
      {"1\n\r2", "1\r\n\r\n2"},
      {"1\r\r\n2", "1\r\n\r\n2"},
      {"\n1", "\r\n1"},
      {"1\r", "1\r\n"},
      {"1\r\n\n", "1\r\n\r\n"},
      {std::string("\0\r\n\x81", 4), std::string("\0\r\n\x81", 4)},
  };
  for (const auto& c : cases) {
    Load("");
    cb.SetText({c.paste, false});
    e.PasteFromClipboard();
    EXPECT_EQ(Text(), c.text) << testing::PrintToString(c.paste);
  }
}

TEST_F(EditorSelect, BoxCopyAndPaste) {
  Load("abcd\r\nefgh\r\nijkl", 0, 1);
  e.SetSelectionMode(smBox);
  e.KeyDown(VK_DOWN, ssShift);
  e.KeyDown(VK_RIGHT, ssShift);
  e.KeyDown(VK_RIGHT, ssShift);
  e.CopyToClipboard();
  EXPECT_TRUE(cb.GetText().Box);
  EXPECT_EQ(cb.GetText().Bytes, "bc\r\nfg\r\n");
  e.KeyDown(VK_HOME, ssCtrl);
  e.KeyDown(VK_DOWN, 0);
  e.KeyDown(VK_DOWN, 0);
  e.KeyDown(VK_END, 0);
  e.PasteFromClipboard();  // a box paste at row 2, column 4, past the end of the text
  EXPECT_EQ(Text(), "abcd\r\nefgh\r\nijklbc\r\n    fg");
  EXPECT_EQ(e.Row(), 3);
  EXPECT_EQ(e.Col(), 6);
}

TEST_F(EditorSelect, BoxPasteCaretCountsDisplayColumns) {
  e.Caret().SetTabSpaceCount(4);
  Load("\tx\r\n\ty", 0, 4);
  e.BoxPaste("\x82\xA0\x82\xA0\r\nz\r\n");
  EXPECT_EQ(Text(), "\t\x82\xA0\x82\xA0x\r\n\tzy");
  EXPECT_EQ(e.Row(), 1);
  EXPECT_EQ(e.Col(), 5);  // after z: the tab's four cells and z, not a byte count
}

TEST_F(EditorSelect, ThreeLineBoxIntoTwoRowsAppendsARow) {
  Load("abcdef\r\nghijkl", 0, 4);
  e.BoxPaste("1\r\n2\r\n3\r\n");
  EXPECT_EQ(Text(), "abcd1ef\r\nghij2kl\r\n    3");
}

TEST_F(EditorSelect, PrimarySelectionIsOfferedAndMiddleClickPastes) {
  cb.SetSupportsSelection(true);
  Load("hello world");
  e.KeyDown(VK_RIGHT, ssShift);
  e.KeyDown(VK_RIGHT, ssShift);
  EXPECT_EQ(cb.GetText(TClipboardSource::Selection).Bytes, "he");
  e.KeyDown(VK_RIGHT, ssShift);
  EXPECT_EQ(cb.GetText(TClipboardSource::Selection).Bytes, "hel");
  EXPECT_FALSE(cb.HasText());  // the clipboard is not touched
  e.MouseDown(TMouseButton::Middle, false, false, X(11), Y(0));
  EXPECT_EQ(Text(), "hello worldhel");
}

TEST_F(EditorSelect, TokenUnderAPointOrTheCaret) {
  Load("foo bar+\x93\xFA\x96\x7B\x8C\xEA");
  std::string text;
  std::uint8_t kind = 0;
  EXPECT_TRUE(e.TokenFromPoint(X(5), Y(0), false, false, text, kind));
  EXPECT_EQ(text, "bar");
  EXPECT_NE(kind, 0);
  e.SelectTokenFromPoint(X(10), Y(0), false, false);  // inside 日本語
  EXPECT_EQ(e.SelText(), "\x93\xFA\x96\x7B\x8C\xEA");
  e.SetRowCol(0, 1);
  EXPECT_EQ(e.WordAtCaret(), "foo");
  // Past the end of the text there is no token.
  EXPECT_FALSE(e.TokenFromPoint(X(40), Y(0), true, false, text, kind));
  EXPECT_EQ(text, "");
  EXPECT_EQ(kind, 0);
}

}  // namespace
}  // namespace poro
