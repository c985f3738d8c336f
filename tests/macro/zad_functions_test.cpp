// ZAD's number parsing and formatting and its string functions on double-byte text.
#include "macro/zad_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace poro {
namespace {

// Leading spaces, a sign and "$" hex are accepted. Hex wraps into 64 bits, so sixteen F's give -1,
// but a seventeenth hex digit or a decimal one past INT64_MAX fails. Trailing spaces, a dot, empty
// text and a bare "$" also fail.
TEST(ZadFunctionsTest, ParseInteger) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  } cases[] = {
      {"12", 12},
      {"  -12", -12},
      {"+7", 7},
      {"$ff", 255},
      {"-$10", -16},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"$10000000000000000", std::nullopt},
      {"12 ", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {"$", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZadParseInteger(c.text), c.value) << c.text;
}

TEST(ZadFunctionsTest, ParseReal) {
  // Unlike ZadParseInteger, which refuses "12 ", spaces are allowed on both sides here.
  EXPECT_EQ(ZadParseReal(" 2.5 "), 2.5);
  EXPECT_EQ(ZadParseReal("-1e3"), -1000.0);
  EXPECT_EQ(ZadParseReal(".5"), 0.5);
  EXPECT_EQ(ZadParseReal("7"), 7.0);
  // Overflow such as 1e400 is refused, as are the words inf and nan, a comma as the decimal mark,
  // and a dot or exponent with no digits.
  for (const char* bad : {"", "inf", "nan", "1e", "1e400", "1,5", "e5", "."})
    EXPECT_EQ(ZadParseReal(bad), std::nullopt) << bad;
}

// The literal functions take tokens as the tokenizer cuts them and yield 0 or empty text instead
// of failing: the 20-digit value overflows to 0, and "$" and "1e" give 0. "'open" without its
// closing quote still gives its text, and "#$8341" gives two bytes, high first, so one char
// literal can hold a double-byte code.
TEST(ZadFunctionsTest, Literals) {
  EXPECT_EQ(ZadIntegerLiteral("$FF"), 255);
  EXPECT_EQ(ZadIntegerLiteral("99999999999999999999"), 0);
  EXPECT_EQ(ZadIntegerLiteral("$"), 0);
  EXPECT_EQ(ZadRealLiteral("1e3"), 1000.0);
  EXPECT_EQ(ZadRealLiteral("1e"), 0.0);
  EXPECT_EQ(ZadStringLiteral("'It''s'"), "It's");
  EXPECT_EQ(ZadStringLiteral("'open"), "open");
  EXPECT_EQ(ZadStringLiteral("''"), "");
  EXPECT_EQ(ZadStringLiteral("#65"), "A");
  EXPECT_EQ(ZadStringLiteral("#$41"), "A");
  EXPECT_EQ(ZadStringLiteral("#0"), std::string(1, '\0'));
  EXPECT_EQ(ZadStringLiteral("#$8341"), "\x83\x41");
  EXPECT_EQ(ZadStringLiteral("#"), "");
}

// ZadRealToInteger truncates toward zero, so -2.9 gives -2. The value -2^63 is exact and fits,
// while 2^63 is one past INT64_MAX and fails, as do NaN and both infinities.
TEST(ZadFunctionsTest, RealToIntegerRejectsWhatDoesNotFit) {
  int64_t v = 0;
  EXPECT_TRUE(ZadRealToInteger(-2.9, v));
  EXPECT_EQ(v, -2);
  EXPECT_TRUE(ZadRealToInteger(-9223372036854775808.0, v));
  EXPECT_EQ(v, INT64_MIN);
  EXPECT_FALSE(ZadRealToInteger(9223372036854775808.0, v));
  EXPECT_FALSE(ZadRealToInteger(std::nan(""), v));
  EXPECT_FALSE(ZadRealToInteger(-std::numeric_limits<double>::infinity(), v));
  // ZadRoundToInteger sends halves to the even neighbour (2.5 gives 2, 3.5 gives 4, 0.5 gives 0,
  // -2.5 gives -2) and rounds other values to the nearest integer.
  struct Case {
    double in;
    int64_t out;
  } rounds[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {-0.6, -1}, {0.5, 0}};
  for (const Case& c : rounds) {
    ASSERT_TRUE(ZadRoundToInteger(c.in, v)) << c.in;
    EXPECT_EQ(v, c.out) << c.in;
  }
  EXPECT_FALSE(ZadRoundToInteger(1e300, v));
}

// Output keeps at most fifteen significant digits, as the 1/3 and square-root-of-2 cases show, and
// drops trailing zeros. It switches to exponent form from 1e15 up and below 0.0001, with no "+"
// sign or leading zeros in the exponent.
TEST(ZadFunctionsTest, FloatToStrGeneralFormat) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {1.5, "1.5"},
      {-2.5, "-2.5"},
      {6.0, "6"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {1.4142135623730951, "1.4142135623731"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1234567890123456.0, "1.23456789012346E15"},
      {1.5e20, "1.5E20"},
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {-1.25e-10, "-1.25E-10"},
      {100.0, "100"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZadFloatToStr(c.value), c.text) << c.value;
  // INT64_MIN has no positive counterpart in 64 bits, so this checks that the most negative value
  // is written in full.
  EXPECT_EQ(ZadIntToStr(INT64_MIN), "-9223372036854775808");
}

// "ア" is 0x83 0x41 and "イ" 0x83 0x43: trail bytes in the ASCII letter range.
TEST(ZadFunctionsTest, StringFunctionsKeepDoubleByteCharacters) {
  std::string out;
  ZadUpperCase("a\x83\x41z", out);
  EXPECT_EQ(out, "A\x83\x41Z");
  ZadLowerCase("A\x83\x41Z\x83\x43", out);
  EXPECT_EQ(out, "a\x83\x41z\x83\x43");
  // ZadPos gives a 1-based byte index and never matches starting on a trail byte. The A inside
  // 0x83 0x41 is skipped, so the match is the standalone A at 3, and an empty needle gives 0.
  EXPECT_EQ(ZadPos("A",
                   "\x83\x41"
                   "A"),
            3);
  EXPECT_EQ(ZadPos("\x41\x83", "\x83\x41\x83\x43"), 0);
  EXPECT_EQ(ZadPos("\x83\x43", "\x83\x41\x83\x43"), 3);
  EXPECT_EQ(ZadPos("", "abc"), 0);
  EXPECT_EQ(ZadPos("bc", "abcbc"), 2);

  // Start is 1-based, and 0 acts as 1. A double-byte character that straddles either end of the
  // range is left out whole, so a copy never holds half a character.
  struct CopyCase {
    const char* s;
    int64_t start, length;
    const char* out;
  } copies[] = {
      {"abcdef", 2, 3, "bcd"},
      {"abcdef", 0, 2, "ab"},
      {"abcdef", 5, 100, "ef"},
      {"abcdef", 7, 1, ""},
      {"abcdef", 2, -1, ""},
      {"abc", 1, INT64_MAX, "abc"},
      {"\x83\x41\x83\x43", 1, 3, "\x83\x41"},  // the half of イ is left out
      {"\x83\x41\x83\x43", 2, 3, "\x83\x43"},  // so is the trail byte of ア
      {"\x83\x41\x83\x43", 2, 2, ""},
      {"a\x83\x41\x83\x43", 2, 2, "\x83\x41"},
  };
  for (const CopyCase& c : copies) {
    ZadCopy(c.s, c.start, c.length, out);
    EXPECT_EQ(out, c.out) << c.s << " " << c.start << " " << c.length;
  }
}

TEST(ZadFunctionsTest, DeleteInsertTrimCompare) {
  std::string out;
  ZadDelete("abcdef", 2, 3, out);
  EXPECT_EQ(out, "aef");
  ZadDelete("abcdef", 5, 100, out);
  EXPECT_EQ(out, "abcd");
  // Unlike ZadCopy, a start of 0 deletes nothing. ZadInsert clamps its position to the ends, and
  // the trims drop tabs, CR, LF and the control byte 0x01 as well as spaces.
  ZadDelete("abcdef", 0, 2, out);
  EXPECT_EQ(out, "abcdef");
  ZadInsert("XY", "abc", 2, out);
  EXPECT_EQ(out, "aXYbc");
  ZadInsert("XY", "abc", 99, out);
  EXPECT_EQ(out, "abcXY");
  ZadInsert("XY", "abc", -5, out);
  EXPECT_EQ(out, "XYabc");
  EXPECT_EQ(ZadTrim(" \t\x01 a b \r\n"), "a b");
  EXPECT_EQ(ZadTrimLeft("  a "), "a ");
  EXPECT_EQ(ZadTrimRight("  a "), "  a");
  EXPECT_EQ(ZadCompareStr("a", "b"), -1);
  // Bytes compare unsigned, so the lead byte 0x83 sorts after 'z', and the result is only -1, 0 or
  // 1.
  EXPECT_EQ(ZadCompareStr("\x83\x41", "z"), 1);
  EXPECT_EQ(ZadCompareStr("ab", "ab"), 0);
}

}  // namespace
}  // namespace poro
