// Shift-JIS text utilities: lead and trail tests, cell maps, widths, indents and line splitting.
#include "text/dbcs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace poro {
namespace {

const std::string kA = "\x82\xA0";   // あ
const std::string kSo = "\x83\x5C";  // ソ (trail byte looks like a backslash)
const std::string kZenSpace = "\x81\x40";

TEST(Dbcs, LeadAndTrailTestsWalkFromTheStart) {
  const std::string s = "a" + kA;  // «aあ»
  EXPECT_FALSE(IsDBCS1stByte(s, 0));
  EXPECT_TRUE(IsDBCS1stByte(s, 1));
  EXPECT_FALSE(IsDBCS1stByte(s, 2));
  EXPECT_TRUE(IsDBCS2ndByte(s, 2));
  EXPECT_FALSE(IsDBCS2ndByte(s, 1));
  EXPECT_FALSE(IsDBCS1stByte(s, 3));
  EXPECT_FALSE(IsDBCS1stByte(s, -1));
  // Trail bytes that are lead bytes themselves: 0x81 0x81 0x81 is one pair then one lone lead.
  const std::string leads = "\x81\x81\x81";
  EXPECT_TRUE(IsDBCS1stByte(leads, 0));
  EXPECT_TRUE(IsDBCS2ndByte(leads, 1));
  EXPECT_FALSE(IsDBCS1stByte(leads, 2));  // a lone lead byte at the end is single-byte
  EXPECT_FALSE(IsDBCS2ndByte(leads, 2));
}

TEST(Dbcs, CharAtCountCharAndContains) {
  EXPECT_EQ(CharAt("abc", 0), 'a');
  EXPECT_EQ(CharAt("abc", 3), 0);
  EXPECT_EQ(CharAt("abc", -1), 0);
  EXPECT_EQ(CountChar("2333x3", '3', 4), 3);
  EXPECT_EQ(CountChar("33", '3', 10), 2);
  EXPECT_TRUE(Contains(kA, "x" + kA));
  EXPECT_FALSE(Contains("\\", kSo));  // the trail byte of ソ is not a backslash
  EXPECT_TRUE(Contains("\\", kSo + "\\"));
  EXPECT_FALSE(Contains(std::string(1, '\xA0'), kA));
  EXPECT_FALSE(Contains("", "abc"));
  EXPECT_FALSE(Contains("abcd", "abc"));
}

struct CellCase {
  std::string text;
  int tab;
  bool wrap;
  int wrap_byte;
  std::string map;
};

TEST(Dbcs, CellMap) {
  const std::vector<CellCase> cases = {
      {"\t", 4, false, 80, "2333"},
      {"a\t", 4, false, 80, "1233"},
      {kA, 4, false, 80, "45"},
      {"a" + kA + "-_", 8, false, 80, "14521"},
      {"\x82", 8, false, 80, "1"},                    // lone lead byte at the end
      {std::string("a\0b", 3), 8, false, 80, "121"},  // NUL is an ordinary (delimiter) byte
      {std::string(18, 'x') + "\ty", 8, true, 20, std::string(18, '1') + "23" + "1"},
      {"\xB1\xA1", 8, false, 80, "12"},  // ｱ is a word byte, ｡ a delimiter
  };
  for (const auto& c : cases) {
    TCellView v{c.tab, c.wrap_byte, c.wrap, nullptr};
    EXPECT_EQ(GetCellMap(v, c.text), c.map) << c.text;
  }
}

TEST(Dbcs, CellMapIsCapped) {
  TCellView nowrap{8, 80, false, nullptr};
  EXPECT_EQ(GetCellMap(nowrap, std::string(5000, 'a')).size(), 1000u);
  TCellView wrap{8, 20, true, nullptr};
  EXPECT_EQ(GetCellMap(wrap, std::string(100, 'a')).size(), 23u);
  // The cap may be passed by the last character's cells, never by a whole further character.
  std::string kanji;
  for (int i = 0; i < 30; ++i)
    kanji += kA;
  EXPECT_EQ(GetCellMap(wrap, kanji).size(), 24u);
}

TEST(Dbcs, TextWidth) {
  TCellView v8{8, 80, false, nullptr};
  EXPECT_EQ(TextWidth(v8, "a" + kA), 3);
  EXPECT_EQ(TextWidth(v8, std::string_view()), 0);
  EXPECT_EQ(TextWidth(v8, "\t"), 8);
  EXPECT_EQ(TextWidth(v8, "ab\tc"), 9);
  EXPECT_EQ(TextWidth(v8, kA + "\t"), 8);
  EXPECT_EQ(TextWidth(v8, "\x82\t"), 2);  // a lead byte takes the tab as its trail byte
  TCellView wrap{8, 20, true, nullptr};
  EXPECT_EQ(TextWidth(wrap, std::string(18, 'x') + "\t"), 20);
}

TEST(Dbcs, IndentMeasures) {
  TCellView v4{4, 80, false, nullptr};
  EXPECT_EQ(IndentWidth(v4, "  " + kZenSpace + "x"), 4);
  EXPECT_EQ(IndentWidth(v4, " \tx"), 4);
  EXPECT_EQ(IndentWidth(v4, ""), -1);
  EXPECT_EQ(BlankIndentWidth("\t x"), 0);
  EXPECT_EQ(BlankIndentWidth(" " + kZenSpace + "x"), 3);
  EXPECT_EQ(BlankIndentWidth(""), -1);
  EXPECT_EQ(TrimLeftBlanks(std::string("\t \0", 3) + kZenSpace + "ab "), "ab ");
  EXPECT_EQ(TrimLeftBlanks(kA), kA);
}

TEST(Dbcs, ColumnToByte) {
  TCellView v4{4, 80, false, nullptr};
  const std::string s = "a\tb";
  const std::string map = GetCellMap(v4, s);  // "1233" + "1"
  EXPECT_EQ(ColumnToByte(s, map, 0), 0);
  EXPECT_EQ(ColumnToByte(s, map, 1), 1);
  EXPECT_EQ(ColumnToByte(s, map, 2), 1);  // inside the tab's fill: before the tab
  EXPECT_EQ(ColumnToByte(s, map, 4), 2);
  EXPECT_EQ(ColumnToByte(s, map, 99), 3);
}

TEST(Dbcs, SplitLines) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"a\r\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\n", {"a", ""}},
      {"", {}},
      {"\r\n", {""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {std::string("a\0b\nc\0", 6), {std::string("a\0b", 3), std::string("c\0", 2)}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> out{"stale"};
    SplitLines(c.text, out);
    EXPECT_EQ(out, c.lines) << c.text;
  }
}

}  // namespace
}  // namespace poro
