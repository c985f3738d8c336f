// The expression compiler: syntax errors with their positions, the automaton's character sets,
// fixed-string detection, anchors, limits, the cache and the dictionaries.

#include "search/regular_expression.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "search/grep.h"

namespace poro {
namespace {

struct ErrorCase {
  std::string pattern;
  const char* message;
  int pos;
};

TEST(RegularExpressionTest, SyntaxErrorsGiveMessageAndPosition) {
  const std::vector<ErrorCase> cases = {
      {"a**", re_msg::kNeedPrimary, 3},
      {"a+?", re_msg::kNeedPrimary, 3},
      {"(ab", re_msg::kNeedRPar, 4},
      {"ab)", re_msg::kExtraChars, 3},
      {"a|*", re_msg::kNeedPrimary, 3},
      {"[]", re_msg::kBadClass, 2},
      {"[^]", re_msg::kBadClass, 3},
      {"[ab", re_msg::kNeedRBracket, 4},
      {"[", re_msg::kNeedRBracket, 2},
      {"[a-", re_msg::kNeedRBracket, 4},
      {"[\x82\xF1-\x82\xA0]", re_msg::kBadRange, 5},  // [ん-あ]
      {"\\x", re_msg::kBadHex, 3},
      {"\\xg", re_msg::kBadHex, 3},
      {"\\", re_msg::kNeedCharAfterBackslash, 2},
      {"\\777777", re_msg::kBadOctal, 2},
      {"ab\x82", re_msg::kBadDbcs, 3},
      {std::string(201, '(') + "a" + std::string(201, ')'), re_msg::kTooComplex, 201},
  };
  for (const auto& c : cases) {
    TRegularExpression re;
    try {
      re.SetRegExp(c.pattern);
      ADD_FAILURE() << "no error for " << c.pattern;
    } catch (const ERegExpParser& e) {
      EXPECT_STREQ(e.what(), c.message) << c.pattern;
      EXPECT_EQ(e.ErrorPos, c.pos) << c.pattern;
    }
    // After an error the empty expression is current.
    EXPECT_EQ(re.RegExp(), "");
    EXPECT_EQ(re.CurrentIndex(), 0u);
  }
}

TEST(RegularExpressionTest, AutomatonSizeHasALimit) {
  // Every nested "+" doubles the automaton.
  std::string p = "a";
  for (int i = 0; i < 24; ++i)
    p = "(" + p + ")+";
  TRegularExpression re;
  EXPECT_THROW(re.SetRegExp(p), ERegExpParser);
  re.SetRegExp("((a)+)+");  // small nesting still compiles
  EXPECT_FALSE(re.IsSimpleString());
}

// Whether the expression accepts exactly the one character with the given code.
bool AcceptsCode(const TRegularExpression& re, uint16_t c) {
  int s = re.NextState(re.InitialState(), c);
  return s >= 0 && re.CurrentDFA().IsFinal(s);
}

TEST(RegularExpressionTest, CharacterSets) {
  struct Case {
    std::string pattern;
    std::vector<uint16_t> in, out;
  };
  const std::vector<Case> cases = {
      {"[\x82\xA0-\x82\xF1]", {0x82A0, 0x82C0, 0x82F1}, {0x829F, 0x82F2, 'a'}},  // [あ-ん]
      {"[a-]", {'a', '-'}, {'b', ']'}},
      {"[-a]", {'a', '-'}, {'b'}},
      {".", {1, 9, 11, 12, 14, 'a', 0x82A0, 0xFCFC}, {0, 10, 13, 0xFCFD}},
      {"[^x]", {'y', 1, 0x82A0, 0xFCFC}, {'x', 0, 10, 13, 0xFCFD}},
      {"[^\x82\xA0-\x82\xF1]", {0x829F, 0x82F2, 'a'}, {0x82A0, 0x82F1, 10}},
      {"\\x41", {'A'}, {'a'}},
      {"\\101", {'A'}, {'a'}},
      {"\\b", {8}, {'b'}},
      {"\\n", {10}, {'n'}},
      {"\\t", {9}, {'t'}},
      {"\\.", {'.'}, {'a'}},
      {"\\\\", {'\\'}, {}},
      {"\\x8341", {0x8341}, {0x83, 0x41}},
      {"\\xFFFF", {0xFFFF}, {0xFFFE}},  // a character, not the empty transition
      {"[\\x30-\\x39]", {'0', '9'}, {'/', ':'}},
  };
  for (const auto& c : cases) {
    TRegularExpression re;
    re.SetRegExp(c.pattern);
    for (uint16_t x : c.in)
      EXPECT_TRUE(AcceptsCode(re, x)) << c.pattern << " " << x;
    for (uint16_t x : c.out)
      EXPECT_FALSE(AcceptsCode(re, x)) << c.pattern << " " << x;
  }
}

TEST(RegularExpressionTest, SimpleStrings) {
  struct Case {
    std::string pattern;
    bool simple;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"abc", true, "abc"},   {"\x82\xA0\x82\xA2", true, "\x82\xA0\x82\xA2"},
      {"a\\.b", true, "a.b"}, {"ab|ac", false, ""},
      {"a*", false, ""},      {"a+", false, ""},
      {"[a]", true, "a"},     {"", true, ""},
  };
  for (const auto& c : cases) {
    TRegularExpression re;
    re.SetRegExp(c.pattern);
    EXPECT_EQ(re.IsSimpleString(), c.simple) << c.pattern;
    EXPECT_EQ(re.SimpleString(), c.text) << c.pattern;
  }
  // In grep the anchors read LF: "^abc" is the fixed string LF "abc".
  TGrep g;
  g.SetRegExp("^abc");
  EXPECT_TRUE(g.IsSimpleString());
  EXPECT_EQ(g.SimpleString(), "\nabc");
}

TEST(RegularExpressionTest, AnchorsOnlyAtTheEndsOfAnAlternative) {
  TGrep g;
  g.SetRegExp("^a|^b");
  EXPECT_TRUE(g.CurrentDFA().HeadAnchor);
  g.SetRegExp("a^b");
  EXPECT_TRUE(g.IsSimpleString());
  EXPECT_EQ(g.SimpleString(), "a^b");
  g.SetRegExp("a$b");
  EXPECT_EQ(g.SimpleString(), "a$b");
  g.SetRegExp("ab$");
  EXPECT_TRUE(g.CurrentDFA().TailAnchor);
  EXPECT_EQ(g.SimpleString(), "ab\n");
}

TEST(RegularExpressionTest, CacheKeepsThirtyEntriesAndNeverEvictsTheEmptyOne) {
  TRegularExpression re;
  re.SetRegExp("e0");
  const TRE_DFA* first = re.CacheEntry(re.CurrentIndex());
  re.SetRegExp("other");
  re.SetRegExp("e0");
  EXPECT_EQ(re.CacheEntry(re.CurrentIndex()), first);  // reused, not compiled again
  for (int i = 1; i < 28; ++i)
    re.SetRegExp("e" + std::to_string(i));
  auto texts = re.CacheTexts();
  ASSERT_EQ(texts.size(), 30u);
  EXPECT_EQ(texts[0], "");
  EXPECT_EQ(texts[1], "e27");  // new entries go to position 1
  EXPECT_EQ(texts[28], "other");
  EXPECT_EQ(texts[29], "e0");  // the oldest added one is last
  re.SetRegExp("e28");
  texts = re.CacheTexts();
  ASSERT_EQ(texts.size(), 30u);
  EXPECT_EQ(texts[0], "");
  EXPECT_EQ(texts[1], "e28");
  EXPECT_EQ(texts[29], "other");
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "e0"), 0);
  // A hit does not reorder.
  re.SetRegExp("e5");
  EXPECT_EQ(re.CacheTexts(), texts);
}

TEST(RegularExpressionTest, QuoteEscapesMetacharactersOnly) {
  EXPECT_EQ(QuoteRegExp("a.b*c"), "a\\.b\\*c");
  EXPECT_EQ(QuoteRegExp("^(|)+*?.[]$\\"), "\\^\\(\\|\\)\\+\\*\\?\\.\\[\\]\\$\\\\");
  // The trail byte of "ソ" is a backslash: it stays as it is.
  EXPECT_EQ(QuoteRegExp("\x83\x5C"), "\x83\x5C");
}

TEST(RegularExpressionTest, FuzzyDictionary) {
  const auto& dic = FuzzyCharDic();
  ASSERT_EQ(dic.size(), 145u);
  EXPECT_EQ(dic[0], (TREWordGroup{"\x82\x60", "\x82\x81", "A", "a"}));  // Ａ ａ A a
  TRegularExpression re;
  re.SetUseFuzzyCharDic(true);
  re.SetRegExp("ab");
  // The expanded text is what the cache holds.
  EXPECT_EQ(re.CacheTexts()[1], "(\x82\x60|\x82\x81|A|a)(\x82\x61|\x82\x82|B|b)");
  EXPECT_EQ(re.RegExp(), "ab");
  // Inside a class nothing is replaced.
  re.SetRegExp("[a]");
  EXPECT_EQ(re.CacheTexts()[1], "[a]");
  // Katakana, half-width and voiced forms stand for the hiragana.
  TGrep g;
  g.SetUseFuzzyCharDic(true);
  g.SetRegExp("\x82\xAA");  // が
  EXPECT_FALSE(g.IsSimpleString());
  re.SetUseFuzzyCharDic(false);
  re.SetRegExp("ab");
  EXPECT_TRUE(re.IsSimpleString());
}

TEST(RegularExpressionTest, SynonymDictionary) {
  TRegularExpression re;
  re.SynonymDic().push_back({"cat", "dog"});
  re.SetRegExp("a cat");
  EXPECT_TRUE(re.IsSimpleString());
  re.SetUseSynonymDic(true);  // recompiles the current expression
  EXPECT_EQ(re.CacheTexts()[1], "a (cat|dog)");
  EXPECT_FALSE(re.IsSimpleString());
}

}  // namespace
}  // namespace poro
