// Editing through the key-code entry points, as tables: start text and caret, keys, resulting
// text and caret. Also paste, indent, undo and redo, read-only and the input method's result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor.h"
#include "platform/clipboard.h"

namespace poro {
namespace {

// Keys as a small script: "<BS>", "<DEL>", "<TAB>", "<CR>", "<S-CR>", "<LEFT>", "<S-RIGHT>",
// "<END>", ... and plain characters, typed as character messages byte by byte.
void Type(TEditor& e, std::string_view keys) {
  // Each pass takes either one bracketed key name or one plain byte, so a double-byte character in
  // the script reaches the editor as two character messages, lead byte first, as the edit tests
  // need.
  while (!keys.empty()) {
    if (keys[0] == '<') {
      // The name is the text between the '<' and the first '>': "<S-CR>" gives "S-CR", and
      // dropping close + 1 characters removes all six.
      const auto close = keys.find('>');
      const std::string_view k = keys.substr(1, close - 1);
      keys.remove_prefix(close + 1);
      TShiftState shift = 0;
      std::string_view name = k;
      // Prefixes are tried Shift first and then Ctrl, so "S-C-LEFT" sets both, but "C-S-LEFT"
      // leaves the name "S-LEFT", which matches no key and is reported as a failure.
      if (name.starts_with("S-")) {
        shift |= ssShift;
        name.remove_prefix(2);
      }
      if (name.starts_with("C-")) {
        shift |= ssCtrl;
        name.remove_prefix(2);
      }
      // BS, TAB and CR go in as character messages with codes 8, 9 and 13, the way the key map
      // binds them, while DEL and the arrow, Home and End keys go in as key-down messages.
      if (name == "BS")
        e.KeyPress(8, shift);
      else if (name == "TAB")
        e.KeyPress(9, shift);
      else if (name == "CR")
        e.KeyPress(13, shift);
      else if (name == "DEL")
        e.KeyDown(VK_DELETE, shift);
      else if (name == "LEFT")
        e.KeyDown(VK_LEFT, shift);
      else if (name == "RIGHT")
        e.KeyDown(VK_RIGHT, shift);
      else if (name == "UP")
        e.KeyDown(VK_UP, shift);
      else if (name == "DOWN")
        e.KeyDown(VK_DOWN, shift);
      else if (name == "HOME")
        e.KeyDown(VK_HOME, shift);
      else if (name == "END")
        e.KeyDown(VK_END, shift);
      else
        ADD_FAILURE() << "unknown key " << name;
      continue;
    }
    // The cast makes bytes above 0x7F, such as the lead byte 0x82, arrive as codes 128 to 255
    // instead of negative values.
    e.KeyPress(static_cast<std::uint8_t>(keys[0]));
    keys.remove_prefix(1);
  }
}

// One table row: the start text and caret, the key script, and the expected text and caret.
struct EditCase {
  const char* name;
  std::string text;
  std::int64_t row, col;
  std::string keys;
  std::string result;
  std::int64_t result_row, result_col;
};

// Every case in a test shares one editor, so caret and mode settings made before one Run still
// hold for the later Run calls of that test.
class EditorEdit : public ::testing::Test {
 protected:
  TEditor e;
  void Load(std::string_view text, std::int64_t row, std::int64_t col) {
    e.Lines().SetTextStr(text);
    e.SetRowCol(row, col);
  }
  std::string Text() { return e.Lines().GetTextStr(); }
  void Run(const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
      SCOPED_TRACE(c.name);
      Load(c.text, c.row, c.col);
      Type(e, c.keys);
      EXPECT_EQ(Text(), c.result);
      EXPECT_EQ(e.Row(), c.result_row);
      EXPECT_EQ(e.Col(), c.result_col);
    }
  }
};

TEST_F(EditorEdit, TypingAndOverwrite) {
  // With a free caret the caret may sit past the row's end: typing at column 10 of "ab" pads eight
  // spaces before the "x", and the caret ends at 11.
  e.Caret().FreeCaret = true;
  Run({
      {"insert", "abc", 0, 1, "x", "axbc", 0, 2},
      {"beyond the text", "ab", 0, 10, "x", "ab        x", 0, 11},
      {"double-byte by two messages", "ab", 0, 1, "\x82\xA0",
       "a\x82\xA0"
       "b",
       0, 3},
      {"lead byte dropped before a control", "ab", 0, 0, "\x82\x08", "ab", 0, 0},
      {"half-width katakana", "", 0, 0, "\xB1", "\xB1", 0, 1},
      {"on the row after the final line end", "ab\r\n", 1, 0, "x", "ab\r\nx", 1, 1},
  });
  // From here on each character replaces cells; a half-width character over the first cell of a
  // double-byte one leaves a space in its second cell, giving "x z".
  e.SetOverWrite(true);
  Run({
      {"overwrite one", "abc", 0, 1, "x", "axc", 0, 2},
      {"half-width over a double-byte's first cell", "\x82\xA0z", 0, 0, "x", "x z", 0, 1},
      {"double-byte over two half-widths", "abcd", 0, 1, "\x82\xA0",
       "a\x82\xA0"
       "d",
       0, 3},
      {"double-byte over half of one", "a\x82\xA0z", 0, 0, "\x82\xA2", "\x82\xA2 z", 0, 2},
      {"at the end appends", "ab", 0, 2, "x", "abx", 0, 3},
  });
}

TEST_F(EditorEdit, TabInAndAroundTabs) {
  // With tab stops every 4 columns, a tab typed at column 1 puts the caret at column 4, and a
  // backspace there takes it back to 1.
  e.Caret().SetTabSpaceCount(4);
  e.Caret().FreeCaret = false;
  Run({
      {"tab character", "ab", 0, 1, "<TAB>", "a\tb", 0, 4},
      {"shift+tab does nothing", "ab", 0, 1, "<S-TAB>", "ab", 0, 1},
      {"backspace after a tab", "a\tb", 0, 4, "<BS>", "ab", 0, 1},
      {"delete a tab", "a\tb", 0, 1, "<DEL>", "ab", 0, 1},
  });
  // A soft tab writes spaces up to the next stop: three of them from column 1 to 4.
  e.Caret().SoftTab = true;
  Run({{"soft tab", "ab", 0, 1, "<TAB>", "a   b", 0, 4}});
  e.SetOverWrite(true);
  Run({{"overwrite tab only moves", "abcdef", 0, 1, "<TAB>", "abcdef", 0, 4}});
}

TEST_F(EditorEdit, BackSpaceInsideALeadingTabDeletesTheTab) {
  e.Caret().SetTabSpaceCount(4);
  // Column 2 lies inside the leading tab, which covers columns 0 to 3; the assert checks that the
  // caret stayed there before the backspace deletes the whole tab and the caret goes to 0.
  e.Caret().InTab = true;
  e.Caret().BackSpaceUnIndent = false;
  Load("x\r\n\tabc", 1, 2);
  ASSERT_EQ(e.Col(), 2);
  Type(e, "<BS>");
  EXPECT_EQ(Text(), "x\r\nabc");
  EXPECT_EQ(e.Row(), 1);
  EXPECT_EQ(e.Col(), 0);
}

TEST_F(EditorEdit, EnterWithIndentRules) {
  e.Caret().AutoIndent = true;
  Run({
      {"split keeps the indent", "    abc", 0, 6, "<CR>", "    ab\r\n    c", 1, 4},
      {"inside the indent", "    abc", 0, 2, "<CR>", "  \r\n    abc", 1, 2},
      {"at the row end", "  a\r\nb", 0, 3, "<CR>", "  a\r\n  \r\nb", 1, 2},
      {"new line above", "  a\r\n  b", 1, 3, "<S-CR>", "  a\r\n  \r\n  b", 1, 2},
      {"after the final line end", "a\r\n", 1, 0, "<CR>", "a\r\n\r\n", 2, 0},
  });
  e.Caret().TabIndent = true;
  e.Caret().SetTabSpaceCount(4);
  // An indent of 6 columns with tab stops of 4 is written as one tab and two spaces, and the caret
  // column counts cells (6), not bytes.
  Run({{"tab indent", "      x", 0, 7, "<CR>", "      x\r\n\t  ", 1, 6}});
  e.Caret().TabIndent = false;
  // Row 1 is empty, so the 3-column indent for the new row comes from row 0, the nearest non-empty
  // row above.
  e.Caret().PrevSpaceIndent = true;
  Run({{"previous non-empty line's indent", "   a\r\n\r\n", 1, 0, "<CR>", "   a\r\n\r\n   \r\n", 2,
        3}});
  e.Caret().AutoIndent = false;
  Run({{"no auto indent", "    abc", 0, 6, "<CR>", "    ab\r\nc", 1, 0}});
  e.SetOverWrite(true);
  Run({{"overwrite moves down", "ab\r\ncd", 0, 1, "<CR>", "ab\r\ncd", 1, 0}});
}

TEST_F(EditorEdit, BackSpaceAndDelete) {
  // Backspace at column 8, at the end of an 8-column indent under a row indented by 4, drops back
  // to column 4 and not to the previous tab stop at 0.
  e.Caret().FreeCaret = true;
  e.Caret().BackSpaceUnIndent = true;
  e.Caret().SetTabSpaceCount(8);
  Run({
      {"joins with the row above", "ab\r\ncd", 1, 0, "<BS>", "abcd", 0, 2},
      {"nothing at the text start", "ab", 0, 0, "<BS>", "ab", 0, 0},
      {"double-byte goes whole", "a\x82\xA0", 0, 3, "<BS>", "a", 0, 1},
      {"beyond the text only moves", "ab", 0, 5, "<BS>", "ab", 0, 4},
      {"unindent to the line above", "    a\r\n        b", 1, 8, "<BS>", "    a\r\n    b", 1, 4},
      {"final line end goes", "ab\r\n", 1, 0, "<BS>", "ab", 0, 2},
      {"delete a double-byte", "\x82\xA0z", 0, 0, "<DEL>", "z", 0, 0},
      {"delete joins at the row end", "ab\r\ncd", 0, 2, "<DEL>", "abcd", 0, 2},
      {"delete with a free caret pads", "ab\r\ncd", 0, 4, "<DEL>", "ab  cd", 0, 4},
      {"delete at the end of the last row", "ab", 0, 2, "<DEL>", "ab", 0, 2},
      {"delete the final line end", "ab\r\n", 0, 2, "<DEL>", "ab", 0, 2},
  });
}

TEST_F(EditorEdit, SelectionIsReplacedByTyping) {
  // Shift+Down from (0, 1) selects "b\r\nc", so typing "x" over it gives "axd".
  Run({
      {"type over a selection", "abcd", 0, 1, "<S-RIGHT><S-RIGHT>x", "axd", 0, 2},
      {"backspace deletes it", "abcd", 0, 1, "<S-RIGHT><S-RIGHT><BS>", "ad", 0, 1},
      {"enter deletes it then breaks", "abcd", 0, 1, "<S-RIGHT><CR>", "a\r\ncd", 1, 0},
      {"across rows", "ab\r\ncd", 0, 1, "<S-DOWN>x", "axd", 0, 2},
  });
}

TEST_F(EditorEdit, ReadOnlyChangesNothing) {
  // Only the "x" typed before read-only is set is an undoable change; every later changing call
  // leaves the text alone and the caret stays at column 2, which is why Shift+Right then selects
  // and copies "b".
  TMemoryClipboard cb;
  e.SetClipboard(&cb);
  Load("abc", 0, 1);
  e.KeyPress('x');
  e.SetReadOnly(true);
  Type(e, "y<BS><DEL><CR><TAB>");
  e.KeyDown(VK_RIGHT, ssShift);
  e.CutToClipboard();
  cb.SetForeignText("z");
  e.PasteFromClipboard();
  e.InsertString("q");
  e.SetSelTextBuf("q");
  e.BoxPaste("q");
  e.DeleteSelection();
  e.Undo();
  EXPECT_FALSE(e.CommitText(U"日"));
  EXPECT_EQ(Text(), "axbc");
  EXPECT_EQ(cb.GetText().Bytes, "z");  // cut left the clipboard alone
  e.CopyToClipboard();                 // copying works
  EXPECT_EQ(cb.GetText().Bytes, "b");
  e.SetReadOnly(false);
  e.Undo();
  EXPECT_EQ(Text(), "abc");
}

TEST_F(EditorEdit, UndoAndRedoEachKeystroke) {
  // Each of the four keystrokes is its own undo step: one undo takes the "c" away, two more leave
  // "a", and a redo brings back "ab".
  Load("", 0, 0);
  Type(e, "ab<CR>c");
  EXPECT_EQ(Text(), "ab\r\nc");
  e.Undo();
  EXPECT_EQ(Text(), "ab\r\n");
  e.Undo();
  e.Undo();
  EXPECT_EQ(Text(), "a");
  e.Redo();
  EXPECT_EQ(Text(), "ab");
  EXPECT_TRUE(e.CanUndo());
  EXPECT_TRUE(e.CanRedo());
}

TEST_F(EditorEdit, InputMethodResultIsOneEditWithoutSkipCount) {
  Load("ab", 0, 1);
  e.SetPreedit(U"にほん", 3);
  EXPECT_EQ(e.Preedit(), "\x82\xC9\x82\xD9\x82\xF1");
  EXPECT_EQ(Text(), "ab");  // the composition changes nothing
  // The three committed characters are two bytes each, so the caret moves from column 1 to 7.
  EXPECT_TRUE(e.CommitText(U"日本語"));
  EXPECT_EQ(e.Preedit(), "");
  EXPECT_EQ(Text(),
            "a\x93\xFA\x96\x7B\x8C\xEA"
            "b");
  EXPECT_EQ(e.Col(), 7);
  // The next keys are typed, not swallowed.
  Type(e, "xy");
  EXPECT_EQ(Text(), "a\x93\xFA\x96\x7B\x8C\xEAxyb");
  // One undo step takes the whole result back (after the two typed keys).
  e.Undo();
  e.Undo();
  e.Undo();
  EXPECT_EQ(Text(), "ab");
  // A character without a Shift-JIS form refuses the whole result.
  char32_t refused = 0;
  // The callback receives the first character that has no Shift-JIS form, and nothing is inserted,
  // not even the "a" in front of it.
  e.OnRefuse = [&](TEditor&, char32_t ch, const std::string&) { refused = ch; };
  EXPECT_FALSE(e.CommitText(U"a\u00E9"));
  EXPECT_EQ(refused, U'\u00E9');
  EXPECT_EQ(Text(), "ab");
  // Other Unicode forms of Shift-JIS characters are typed.
  EXPECT_TRUE(e.CommitText(U"\u301C"));
  EXPECT_EQ(Text(),
            "a\x81\x60"
            "b");
}

TEST_F(EditorEdit, ExpandTabsAndWideSpaces) {
  // The wide space after "a" starts at an odd column, so it becomes a single space; the tab at
  // column 1 becomes three spaces, up to the stop at 4.
  e.Caret().SetTabSpaceCount(4);
  EXPECT_EQ(e.ExpandWideSpaces("a\x81\x40"
                               "b"),
            "a b");
  EXPECT_EQ(e.ExpandTabs("a\tb"), "a   b");
}

}  // namespace
}  // namespace poro
