// The fast matchers against the plain per-start walk, on short random texts and expressions,
// with block sizes small enough to split characters, CR LF pairs and matches.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "grep_test_util.h"

namespace poro {
namespace {

using grep_test::Hits;

// Pieces of text: ASCII that also occurs as trail bytes, a double-byte character whose trail
// is "A", lead bytes on their own, line breaks, NUL and the anchor characters.
const std::vector<std::string> kTextPieces = {"a",
                                              "b",
                                              "A",
                                              "B",
                                              " ",
                                              "^",
                                              "$",
                                              "\r\n",
                                              "\n",
                                              "\r",
                                              std::string(1, '\0'),
                                              "\x83\x41" /* ア */,
                                              "\x82\xA0" /* あ */,
                                              "\x83",
                                              "\x82",
                                              "\xB1" /* ｱ */,
                                              "ab",
                                              "aA"};

// The text has 0 to 24 pieces drawn uniformly from kTextPieces. Since the longest pieces are two
// bytes, its length runs from 0 to 48 bytes, and an empty text is possible.
std::string RandomText(std::mt19937& rng) {
  std::uniform_int_distribution<int> len(0, 24);
  std::uniform_int_distribution<size_t> pick(0, kTextPieces.size() - 1);
  std::string s;
  for (int n = len(rng); n > 0; --n)
    s += kTextPieces[pick(rng)];
  return s;
}

// The atoms cover one- and two-byte hex escapes, raw double-byte characters, classes with
// double-byte bounds and escaped anchors, so the parser and the matchers see codes of both widths.
std::string RandomAtom(std::mt19937& rng) {
  static const std::vector<std::string> atoms = {"a",
                                                 "b",
                                                 "A",
                                                 "B",
                                                 " ",
                                                 ".",
                                                 "[ab]",
                                                 "[^a]",
                                                 "[A-Z]",
                                                 "\\n",
                                                 "\\x41",
                                                 "\\x8341",
                                                 "\x83\x41",
                                                 "\x82\xA0",
                                                 "[\x82\xA0-\x83\x41]",
                                                 "\\x83",
                                                 "\\^",
                                                 "\\$",
                                                 "[\\x01-\\x7f]",
                                                 "[^\\n]",
                                                 "\xB1",
                                                 "\\x20"};
  return atoms[std::uniform_int_distribution<size_t>(0, atoms.size() - 1)(rng)];
}

// Below depth 3, kind is drawn from 0 to 9. Four of the ten values give an atom, two a
// concatenation, and one each an alternation, a repetition, a leading ^ and a trailing $. From
// depth 3 on, kind is drawn from 0 to 3, so only atoms come out, the recursion ends and
// expressions stay short.
std::string RandomExpr(std::mt19937& rng, int depth) {
  std::uniform_int_distribution<int> kind(0, depth > 2 ? 3 : 9);
  switch (kind(rng)) {
    case 0:
    case 1:
    case 2:
    case 3:
      return RandomAtom(rng);
    case 4:
    case 5:
      return RandomExpr(rng, depth + 1) + RandomExpr(rng, depth + 1);
    case 6:
      return "(" + RandomExpr(rng, depth + 1) + "|" + RandomExpr(rng, depth + 1) + ")";
    case 7: {
      static const char* post[] = {"*", "+", "?"};
      // The parentheses make the postfix operator apply to the whole subexpression instead of only
      // its last atom.
      return "(" + RandomExpr(rng, depth + 1) + ")" +
             post[std::uniform_int_distribution<int>(0, 2)(rng)];
    }
    case 8:
      // Anchors can land in the middle of a concatenation; any pattern the parser refuses is
      // skipped by the caller.
      return "^" + RandomExpr(rng, depth + 1);
    default:
      return RandomExpr(rng, depth + 1) + "$";
  }
}

// Bytes outside printable ASCII (0x20 to 0x7E) are written as \xHH, so NUL, CR, LF and lead bytes
// stay visible in failure messages. For example, "a\r\n" shows as a\x0D\x0A.
std::string Show(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

// The reference walk runs once, and every block size must reproduce its hits. Sizes 1, 3 and 7
// split characters, CR LF pairs and matches across block ends, while 102400 holds any generated
// text in a single block.
void Compare(TGrep& g, const std::string& pattern, const std::string& text,
             std::map<TGrep::TMatcher, int>& seen) {
  Hits want = grep_test::ReferenceGrep(g, text);
  // The count goes up once per text, so a pattern tried on six texts adds six to its matcher's
  // count.
  seen[g.Matcher()]++;
  for (size_t block : {size_t{1}, size_t{3}, size_t{7}, size_t{102400}}) {
    Hits got = grep_test::GrepText(g, text, block);
    // An ASSERT inside a helper only returns from the helper, so the callers check HasFatalFailure
    // to stop the whole test.
    ASSERT_EQ(got, want) << "pattern " << Show(pattern) << " text " << Show(text) << " block "
                         << block;
  }
}

TEST(GrepRandomTest, ExpressionsMatchThePerStartWalk) {
  // The fixed seed makes a failure repeat with the same patterns and texts.
  std::mt19937 rng(20240611);
  std::map<TGrep::TMatcher, int> seen;
  TGrep g;
  for (int i = 0; i < 400; ++i) {
    std::string pattern = RandomExpr(rng, 0);
    try {
      g.SetRegExp(pattern);
    } catch (const ERegExpParser&) {
      continue;
    }
    for (int t = 0; t < 6; ++t) {
      Compare(g, pattern, RandomText(rng), seen);
      if (HasFatalFailure()) return;
    }
  }
  // Every matcher was exercised.
  EXPECT_GT(seen[TGrep::TMatcher::Automaton], 50);
  EXPECT_GT(seen[TGrep::TMatcher::Prefiltered], 50);
  EXPECT_GT(seen[TGrep::TMatcher::Literal], 20);
  EXPECT_GT(seen[TGrep::TMatcher::AcrossLines], 20);
  EXPECT_GT(seen[TGrep::TMatcher::EveryLine], 5);
}

TEST(GrepRandomTest, FixedStringsMatchThePerStartWalk) {
  std::mt19937 rng(7);
  std::map<TGrep::TMatcher, int> seen;
  TGrep g;
  static const std::vector<std::string> pieces = {"a", "b",        "A",        " ",    "^",
                                                  "$", "\x83\x41", "\x82\xA0", "\xB1", "\x83"};
  for (int i = 0; i < 250; ++i) {
    // Each pattern is 1 to 4 pieces long, so it ranges from 1 to 8 bytes.
    std::string pattern;
    for (int n = std::uniform_int_distribution<int>(1, 4)(rng); n > 0; --n)
      pattern += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(rng)];
    try {
      g.SetRegExp(QuoteRegExp(pattern));
    } catch (const ERegExpParser&) {
      continue;  // a lead byte at the very end
    }
    for (int t = 0; t < 6; ++t) {
      Compare(g, pattern, RandomText(rng), seen);
      if (HasFatalFailure()) return;
    }
  }
  // Of at most 250 × 6 = 1500 counts, more than 150 must come from the Literal matcher.
  EXPECT_GT(seen[TGrep::TMatcher::Literal], 150);
}

}  // namespace
}  // namespace poro
