// The save-time conversions: full-width spaces, trailing blanks and tabs, line by line and over
// a whole document.
#include "workspace/save_conversions.h"

#include <gtest/gtest.h>

#include "workspace_fixture.h"

namespace poro {
namespace {

const std::string kWide = "\x81\x40";   // the full-width space
const std::string kKanji = "\x88\x9f";  // 亜

TEST(SaveConversions, LinesFollowTheRulesOfEachConversion) {
  struct Case {
    const char* what;
    std::string in;
    TSaveConversions conv;
    TLineLayout layout;
    std::string out;
  };
  const TSaveConversions wide{true, false, false}, trim{false, true, false},
      tabs{false, false, true}, all{true, true, true};
  const TLineLayout t4{4, false, 80}, t8{8, false, 80}, wrap6{8, true, 6};
  // Each line is converted on its own; the wrap6 cases fold at six columns, so padding never runs
  // past the fold.
  const Case cases[] = {
      {"a full-width space at an odd column gives one space", "a" + kWide + "b", wide, t8, "a b"},
      {"at an even column two", "ab" + kWide + "c", wide, t8, "ab  c"},
      {"kanji are copied whole", kKanji + kWide + kKanji, wide, t8, kKanji + "  " + kKanji},
      {"a trail byte 0x81 followed by 0x40 is no space", "\x88\x81\x40", wide, t8, "\x88\x81\x40"},
      {"trailing blanks and control bytes go", "abc \t\x01 ", trim, t8, "abc"},
      {"a line of blanks becomes empty", " \t ", trim, t8, ""},
      {"a tab after two letters with width 4", "ab\tc", tabs, t4, "ab  c"},
      {"a tab at a stop fills a whole stop", "abcd\tx", tabs, t4, "abcd    x"},
      {"a tab after kanji counts bytes", kKanji + "\tx", tabs, t4, kKanji + "  x"},
      {"while wrapping a tab stops at the fold", "abcde\tx", tabs, wrap6, "abcde x"},
      {"while wrapping a wide space stops at the fold", "abcde" + kWide, wide, wrap6, "abcde "},
      {"the letter and a full-width space, all three on", "a" + kWide, all, t8, "a"},
      {"all three: two letters and a tab, width 4", "ab\tc  ", all, t4, "ab  c"},
      {"a line without the characters is left alone", "plain", all, t4, "plain"},
  };
  for (const Case& c : cases) {
    std::string line = c.in;
    // ConvertLine edits the string in place and reports whether it changed it.
    const bool changed = ConvertLine(line, c.conv, c.layout);
    EXPECT_EQ(line, c.out) << c.what;
    // The result must be true exactly when the bytes differ, so an unchanged line reports false.
    EXPECT_EQ(changed, c.in != c.out) << c.what;
  }
}

TEST(SaveConversions, DocumentKeepsUntouchedLinesAndLineEnds) {
  testing::FakePageEditor editor;
  // The second line's blank sits before a double-byte character, so it is not trailing; the last
  // line has no line break.
  editor.Lines().SetTextStr("a" + kWide + "\r\nkeep \x82\xa0\r\n\tx \r\nlast\t");
  editor.layout = {4, false, 80};
  // The tab in the third line expands to four spaces and its trailing blank goes, while every CRLF
  // stays and none is added after "last".
  ConvertOnSave(editor.Lines(), {true, true, true}, editor.layout);
  EXPECT_EQ(editor.Text(), "a\r\nkeep \x82\xa0\r\n    x\r\nlast");
  // Off: nothing changes, not even the undo list.
  testing::FakePageEditor other;
  other.Lines().SetTextStr("a\t \r\n");
  other.modified = false;
  // Default conversions, all off.
  ConvertOnSave(other.Lines(), {}, other.layout);
  EXPECT_EQ(other.Text(), "a\t \r\n");
  // With nothing converted, the editor is not marked modified.
  EXPECT_FALSE(other.modified);
}

}  // namespace
}  // namespace poro
