// Quote copy, line breaks every N bytes and case conversion as tables of input and output bytes.
#include "workspace/text_commands.h"

#include <gtest/gtest.h>

namespace poro {
namespace {

// ア is 0x83 0x41: its trail byte is "A". ｱ (0xB1) is one half-width byte.
const std::string kA = "\x83\x41";
const std::string kKa = "\x83\x4A";  // カ, trail "J"
const std::string kAi = "\x88\x9F";  // 亜

TEST(TextCommands, QuoteText) {
  struct Case {
    std::string sel, quote, out;
  } cases[] = {
      {"abc", ">", ">abc\r\n"},
      {"a\r\nb\r\n", ">", ">a\r\n>b\r\n>\r\n"},  // ends with a break: the quote alone last
      {"\r\n", "> ", "> \r\n> \r\n"},
      {kA + "\r\nx", "＞", "＞" + kA + "\r\n＞x\r\n"},
      {"a\rb\nc", ">", ">a\rb\nc\r\n"},  // lone CR and LF are not breaks here
  };
  for (const Case& c : cases)
    EXPECT_EQ(QuoteText(c.sel, c.quote), c.out) << c.sel;
}

TEST(TextCommands, InsertBreaks) {
  struct Case {
    std::string sel;
    std::int64_t n;
    std::string out;
  } cases[] = {
      {"abcdefghijklmno\r\n", 10, "abcdefghij\r\nklmno\r\n"},
      // byte 3 is the trail of the first double-byte character: 3 bytes, then 2.
      {"a" + kAi + kAi, 3, "a" + kAi + "\r\n" + kAi + "\r\n"},
      // byte 2 is a lead byte: the chunk grows to 3 and holds the whole line.
      {"a" + kAi, 2, "a" + kAi + "\r\n"},
      // an empty line in the middle disappears; the result always ends with a break.
      {"ab\r\n\r\ncd", 5, "ab\r\ncd\r\n"},
      // kana whose trail bytes look like lead bytes are walked as characters.
      {kA + "\x83\x81" + "b", 2, kA + "\r\n\x83\x81\r\nb\r\n"},
      {"\tab\tc", 2, "\ta\r\nb\t\r\nc\r\n"},
      // a lead byte at the very end has no trail: it is one byte.
      {"ab\x83", 2, "ab\r\n\x83\r\n"},
      // a width of 0 or below is 1: the command ends.
      {"abc", 0, "a\r\nb\r\nc\r\n"},
      {"a" + kA, -5, "a\r\n" + kA + "\r\n"},
      {"", 4, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InsertBreaks(c.sel, c.n), c.out) << c.sel << " " << c.n;
}

TEST(TextCommands, CaseWalksByCharacters) {
  struct Case {
    std::string in, upper, lower;
  } cases[] = {
      {"abcXYZ09_", "ABCXYZ09_", "abcxyz09_"},
      // the trail byte "A" of ア and "J" of カ stay as they are.
      {"a" + kA + "b" + kKa, "A" + kA + "B" + kKa, "a" + kA + "b" + kKa},
      // a trail byte in a-z: 0x83 0x61 (ヂ) and 0x82 0xA0 (あ).
      {"\x83\x61x\x82\xA0", "\x83\x61X\x82\xA0", "\x83\x61x\x82\xA0"},
      // full-width Latin ａ (0x8281) and Ａ (0x8260).
      {"\x82\x81\x82\x60", "\x82\x60\x82\x60", "\x82\x81\x82\x81"},
      // Greek α (0x83BF) and Α (0x839F); Cyrillic а (0x8470), Я (0x8460), я (0x8491), п/П
      // around the gap at 0x847F: о 0x847E ↔ О 0x844E, п 0x8480 ↔ П 0x844F.
      {"\x83\xBF\x84\x70\x84\x7E\x84\x80\x84\x91", "\x83\x9F\x84\x40\x84\x4E\x84\x4F\x84\x60",
       "\x83\xBF\x84\x70\x84\x7E\x84\x80\x84\x91"},
      {"\x83\x9F\x84\x40\x84\x4F\x84\x60", "\x83\x9F\x84\x40\x84\x4F\x84\x60",
       "\x83\xBF\x84\x70\x84\x80\x84\x91"},
      // half-width kana, tabs, line breaks and a lone lead byte at the end are kept.
      {"\xB1\t\r\nq\x83", "\xB1\t\r\nQ\x83", "\xB1\t\r\nq\x83"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpperCaseText(c.in), c.upper) << c.in;
    EXPECT_EQ(LowerCaseText(c.in), c.lower) << c.in;
  }
}

}  // namespace
}  // namespace poro
