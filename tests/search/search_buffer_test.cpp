// The text search engine forwards and backwards, with case, width and whole-word options.

#include "search/search_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/cp932_codec.h"

namespace poro {
namespace {

// Encodes a UTF-8 literal as CP932 bytes; a character with no CP932 form fails the test where it
// is written and yields an empty string, so the case still runs and reports its own mismatch.
std::string J(std::string_view utf8) {
  auto s = Cp932::EncodeUtf8(utf8);
  EXPECT_TRUE(s.has_value()) << utf8;
  return s.value_or("");
}

// A start of -1 means no hit, and the defaulted equality compares start and length together, so a
// case's expected value can be written as a plain pair or as kNone.
struct Hit {
  std::int64_t start = -1;
  std::int64_t length = 0;
  bool operator==(const Hit&) const = default;
};
// Find returns this for every failed search, so a case that expects nothing compares equal to it.
const Hit kNone{};

// Failure messages print "none" rather than "(-1, 0)" for a missing hit.
std::ostream& operator<<(std::ostream& os, const Hit& h) {
  return h.start < 0 ? os << "none" : os << "(" << h.start << ", " << h.length << ")";
}

// Searches a copy of `text` held in a block of exactly its size, so that a read past its end
// is caught by the address sanitizer.
Hit Find(const std::string& text, const std::string& pattern, TSearchOptions options,
         std::int64_t start, std::int64_t length = 0) {
  std::vector<char> exact(text.begin(), text.end());
  // The start and length are passed in and out: on success SearchBuffer overwrites them with the
  // hit, and on failure they keep what was passed (see FailureLeavesStartAndLengthAlone), so they
  // are copied to locals first.
  std::int64_t s = start, l = length;
  if (!SearchBuffer(std::string_view(exact.data(), exact.size()), s, l, pattern, options))
    return kNone;
  return {s, l};
}

// A default TSearchOptions searches backwards and folds case; soDown makes a search forwards and
// soMatchCase turns folding off.
constexpr TSearchOptions kNoOptions;
const TSearchOptions kDown = soDown;
const TSearchOptions kCase = soMatchCase;
const TSearchOptions kWord = soWholeWord;
const TSearchOptions kZen = soNoMatchZenkaku;
const TSearchOptions kCrlf = soIncludeCRLF;
const TSearchOptions kBlank = soIncludeSpace;

// Start and length describe the current selection: a forward search begins after it, at start +
// length, and a backward search takes a hit that ends at or before start.
struct Case {
  const char* what;
  std::string text;
  std::string pattern;
  TSearchOptions options;
  std::int64_t start;
  std::int64_t length;
  Hit want;
};

// The options are printed as hex bits, so a failing case can be rebuilt with
// TSearchOptions::FromBits.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Find(c.text, c.pattern, c.options, c.start, c.length), c.want)
        << c.what << ": options " << std::hex << c.options.Bits();
  }
}

// In "abcabc" the forward search from the selection (3, 3) begins at offset 6, where "abc" no
// longer fits. Backwards from start 2, a three-byte pattern would have to begin at 2 - 3 = -1, so
// nothing is found.
TEST(SearchBufferTest, FindsForwardsAndBackwards) {
  const std::string abc = "abcabc";
  const std::int64_t end = 6;
  RunCases({
      {"first hit", abc, "abc", kDown | kCase, 0, 0, {0, 3}},
      {"a hit at the start itself", abc, "bca", kDown | kCase, 1, 0, {1, 3}},
      {"the next hit after the current one", abc, "abc", kDown | kCase, 0, 3, {3, 3}},
      {"nothing after the last hit", abc, "abc", kDown | kCase, 3, 3, kNone},
      {"missing pattern", abc, "abd", kDown | kCase, 0, 0, kNone},
      {"pattern longer than the text", "ab", "abc", kDown | kCase, 0, 0, kNone},
      {"backwards from the end finds the last", abc, "abc", kCase, end, 0, {3, 3}},
      {"backwards before the current hit", abc, "abc", kCase, 3, 3, {0, 3}},
      {"backwards: start minus pattern length below 0", abc, "abc", kCase, 2, 0, kNone},
      {"backwards: a hit ending at start counts", abc, "bc", kCase, 3, 0, {1, 2}},
      {"start beyond the end", abc, "abc", kDown | kCase, 7, 0, kNone},
      {"negative start", abc, "abc", kDown | kCase, -1, 0, kNone},
      {"negative length", abc, "abc", kDown | kCase, 0, -1, kNone},
      {"start plus length beyond the end", abc, "abc", kDown | kCase, 3, 4, kNone},
      {"start at the end", abc, "c", kDown | kCase, end, 0, kNone},
      {"empty pattern", abc, "", kDown | kCase, 0, 0, kNone},
      {"empty buffer", "", "a", kDown | kCase, 0, 0, kNone},
      {"empty buffer backwards", "", "a", kCase, 0, 0, kNone},
  });
}

// The values passed in come back unchanged when nothing is found.
TEST(SearchBufferTest, FailureLeavesStartAndLengthAlone) {
  std::int64_t s = 2, l = 1;
  EXPECT_FALSE(SearchBuffer("abcabc", s, l, "x", kDown));
  EXPECT_EQ(s, 2);
  EXPECT_EQ(l, 1);
}

// 0xFE70 is 0x70 (bits 4-6) plus 0xFE00 (bits 9-15); adding soDown gives 0xFE71, so soDown is bit
// 0. The "a b" case shows that none of these bits skips blanks.
TEST(SearchBufferTest, BitsWithoutAMeaningAreIgnored) {
  // Bits 4-6 and 9-15 set on top of a plain case-folded search.
  const TSearchOptions noise = TSearchOptions::FromBits(0xFE70);
  EXPECT_EQ(Find("xAbc", "abc", kDown | noise, 0), (Hit{1, 3}));
  EXPECT_EQ(Find("xAbc", "abc", kNoOptions | noise, 4), (Hit{1, 3}));
  EXPECT_EQ(Find("a b", "ab", kDown | noise, 0), kNone);
  EXPECT_EQ((kDown | noise).Bits(), 0xFE71);
}

// A length of 2^40 puts start + length far past the three-byte buffer, and a start of 2^40 lies
// past its end; both are rejected as out of range.
TEST(SearchBufferTest, HugeStartsAndLengthsFindNothing) {
  std::int64_t s = 0, l = std::int64_t{1} << 40;
  EXPECT_FALSE(SearchBuffer("abc", s, l, "a", kDown));
  s = std::int64_t{1} << 40;
  l = 0;
  EXPECT_FALSE(SearchBuffer("abc", s, l, "a", kNoOptions));
}

TEST(SearchBufferTest, NulIsAnOrdinaryByte) {
  // The length is given explicitly, or the string would stop at the first NUL and lose "cd" and
  // the trailing NUL.
  const std::string text("ab\0cd\0", 6);
  RunCases({
      {"text after a NUL", text, "cd", kDown | kCase, 0, 0, {3, 2}},
      {"a pattern holding a NUL", text, std::string("b\0c", 3), kDown | kCase, 0, 0, {1, 3}},
      {"backwards across a NUL", text, "ab", kCase, 6, 0, {0, 2}},
      {"NUL as a word delimiter", text, "cd", kDown | kWord, 0, 0, {3, 2}},
      {"folded and width-folded", text, "CD", kDown | kZen, 0, 0, {3, 2}},
  });
}

// ソ 表 能 end in 0x5C (a backslash) and ア in 0x41 ("A"); a hit must never begin or end inside
// one of them, whatever the options.
TEST(SearchBufferTest, TrailBytesThatLookLikeAsciiNeverStartOrEndAHit) {
  // Each of these is two bytes, so a backward search from offset 2 starts just past the character
  // and must not find its trail byte.
  const std::string so = J("ソ"), hyo = J("表"), no = J("能"), a = J("ア");
  const TSearchOptions all[] = {kDown | kCase,        kDown,         kDown | kZen,
                                kDown | kCase | kZen, kDown | kWord, kDown | kCrlf | kBlank};
  for (TSearchOptions o : all) {
    // The same option set without soDown, so each option set is also tried backwards.
    const TSearchOptions back = o - kDown;
    RunCases({
        {"backslash in ソ", so, "\\", o, 0, 0, kNone},
        {"backslash in 表", hyo, "\\", back, 2, 0, kNone},
        {"backslash-n across 能 and n", no + "n", "\\n", o, 0, 0, kNone},
        {"A in ア", a, "A", o, 0, 0, kNone},
        {"A in ア backwards", a, "A", back, 2, 0, kNone},
        // ア is no ASCII word character, so "A" after it is a whole word.
        {"A after ア", a + "A", "A", o, 0, 0, {2, 1}},
        {"A after ア backwards", a + "A", "A", back, 3, 0, {2, 1}},
        {"a lead byte ending the pattern", a, "\x83", o, 0, 0, kNone},
        {"a lead byte ending the pattern backwards", a, "\x83", back, 2, 0, kNone},
    });
  }
  // A start of 1 lies on the trail byte of ソ; the search moves on to offset 2, where the real
  // backslash is. In "x\x83" the last 0x83 has no trail byte after it, so it counts as a one-byte
  // character and a pattern of just that byte matches it at offset 1.
  RunCases({
      {"backslash after 表", hyo + "\\", "\\", kDown | kCase, 0, 0, {2, 1}},
      {"A in ア, then aligned", a + "xA", "xA", kDown | kCase, 0, 0, {2, 2}},
      {"start on a trail byte moves forward", so + "\\", "\\", kDown | kCase, 1, 0, {2, 1}},
      {"start on a trail byte moves back", "A" + a, "A", kCase, 3, 0, {0, 1}},
      {"lone lead byte at the end of text and pattern",
       "x\x83",
       "\x83",
       kDown | kCase,
       0,
       0,
       {1, 1}},
  });
}

// Without soMatchCase each pair below must match in both directions: lower pattern against upper
// text and the other way round. With soMatchCase the same pair must fail.
TEST(SearchBufferTest, FoldsCaseOneWayAfterUpperCasingThePattern) {
  // Full-width letters are two bytes each, so a hit on one of them has length 2.
  const std::string fwA = J("Ａ"), fwa = J("ａ");
  RunCases({
      {"ascii: lower pattern, upper text", "xABCx", "abc", kDown, 0, 0, {1, 3}},
      {"ascii: upper pattern, lower text", "xabcx", "ABC", kDown, 0, 0, {1, 3}},
      {"ascii: match case", "xABCx", "abc", kDown | kCase, 0, 0, kNone},
      {"full-width: upper pattern, lower text", fwa, fwA, kDown, 0, 0, {0, 2}},
      {"full-width: lower pattern, upper text", fwA, fwa, kDown, 0, 0, {0, 2}},
      {"full-width: match case", fwa, fwA, kDown | kCase, 0, 0, kNone},
      {"half-width pattern needs width folding", fwa, "a", kDown, 0, 0, kNone},
      {"half-width pattern with width folding", fwa, "a", kDown | kZen, 0, 0, {0, 2}},
      {"greek", J("xαβ"), J("ΑΒ"), kDown, 0, 0, {1, 4}},
      {"greek reversed", J("xΑΒ"), J("αβ"), kDown, 0, 0, {1, 4}},
      // н and о lie either side of the gap at 0x847F.
      {"cyrillic on both sides of the gap", J("но я"), J("НО Я"), kDown, 0, 0, {0, 7}},
      {"cyrillic reversed", J("НО Я"), J("но я"), kDown, 0, 0, {0, 7}},
      {"cyrillic: match case", J("но"), J("НО"), kDown | kCase, 0, 0, kNone},
      {"roman numeral: small text", "\xEE\xEF\xEE\xF8", "\x87\x54\x87\x5D", kDown, 0, 0, {0, 4}},
      {"roman numeral: small pattern", "\x87\x54\x87\x5D", "\xEE\xEF\xEE\xF8", kDown, 0, 0, {0, 4}},
      {"roman numeral: match case", "\xEE\xEF", "\x87\x54", kDown | kCase, 0, 0, kNone},
      {"roman numeral backwards", "\x87\x54\xEE\xEF", "\x87\x54", kNoOptions, 4, 0, {2, 2}},
      // ピ ends in "s": upper-casing the pattern must not turn it into サ.
      {"trail byte like a letter in the pattern", J("サピ"), J("ピ"), kDown, 0, 0, {2, 2}},
      {"trail byte like a letter in the text", J("ピ"), "S", kDown, 0, 0, kNone},
      // Latin-1 upper-casing would take 0xFD to ﾝ (0xDD).
      {"upper map folds only ascii letters", "\xFD", "\xDD", kDown, 0, 0, kNone},
  });
}

// Hit lengths count text bytes. In "xｶﾞx" the half-width pair ｶﾞ is two one-byte characters
// matching the two-byte ガ, hence (1, 2). ＡＢＣ is six bytes, hence (0, 6). A + Ｂ + C is 1 + 2 + 1 =
// 4.
TEST(SearchBufferTest, MatchesHalfWidthAndFullWidthForms) {
  RunCases({
      {"voiced kana pair", J("xｶﾞx"), J("ガ"), kDown | kZen, 0, 0, {1, 2}},
      {"full-width voiced kana", J("ガ"), J("ガ"), kDown | kZen, 0, 0, {0, 2}},
      {"half-width pattern", J("ガ"), J("ｶﾞ"), kDown | kZen, 0, 0, {0, 2}},
      {"ascii to full-width", J("ＡＢＣ"), "ABC", kDown | kZen, 0, 0, {0, 6}},
      {"ascii to ascii", "ABC", "ABC", kDown | kZen, 0, 0, {0, 3}},
      {"mixed widths", J("AＢC"), "ABC", kDown | kZen | kCase, 0, 0, {0, 4}},
      {"lower half-width text, upper pattern", "abc", J("ＡＢＣ"), kDown | kZen, 0, 0, {0, 3}},
      {"lower pattern, full-width text", J("ＡＢＣ"), "abc", kDown | kZen, 0, 0, {0, 6}},
      {"match case keeps case", "abc", J("ＡＢＣ"), kDown | kZen | kCase, 0, 0, kNone},
      {"the pair is one character", J("ｶﾞ"), J("カ"), kDown | kZen, 0, 0, kNone},
      {"ha row with the semi-voiced mark", J("ﾊﾟ"), J("パ"), kDown | kZen, 0, 0, {0, 2}},
      {"vu", J("ｳﾞ"), J("ヴ"), kDown | kZen, 0, 0, {0, 2}},
      {"u with the semi-voiced mark", J("ｳﾟ"), J("ウ゜"), kDown | kZen, 0, 0, {0, 2}},
      // A mark combines only with the kana that take it.
      {"ka with the semi-voiced mark is not ki", J("ｶﾟ"), J("キ"), kDown | kZen, 0, 0, kNone},
      {"ka with the semi-voiced mark", J("ｶﾟ"), J("カ゜"), kDown | kZen, 0, 0, {0, 2}},
      {"na with the voiced mark", J("ﾅﾞ"), J("ナ゛"), kDown | kZen, 0, 0, {0, 2}},
      {"space to full-width space", J("a　b"), "a b", kDown | kZen, 0, 0, {0, 4}},
      {"katakana with punctuation", J("｢ｱｲｳ｣"), J("「アイウ」"), kDown | kZen, 0, 0, {0, 5}},
      {"without width folding", J("ＡＢＣ"), "ABC", kDown, 0, 0, kNone},
      {"backwards over a kana pair", J("ガｶﾞ"), J("ガ"), kZen, 4, 0, {2, 2}},
      {"backwards over a mark that does not combine", J("ｶﾟ"), J("゜"), kZen, 2, 0, {1, 1}},
      {"backwards over full-width text", J("ＡＢ"), "AB", kZen, 4, 0, {0, 4}},
      // The mark of a kana pair is a hit of its own when a hit begins there; both directions
      // find it, backwards from the end of that hit too.
      {"the mark of a pair, forwards", J("xｶﾞx"), J("゛"), kDown | kZen, 0, 0, {2, 1}},
      {"the mark of a pair, backwards", J("xｶﾞx"), J("゛"), kZen, 3, 0, {2, 1}},
      {"a half-width mark pattern", J("xｶﾞx"), J("ﾞ"), kZen, 3, 0, {2, 1}},
      {"a pattern from the mark on, forwards", J("ｶﾞｶﾞ"), J("゛ガ"), kDown | kZen, 0, 0, {1, 3}},
      {"a pattern from the mark on, backwards", J("ｶﾞｶﾞ"), J("゛ガ"), kZen, 4, 0, {1, 3}},
      {"a kana alone in the last position", J("xｶ"), J("カ"), kDown | kZen, 0, 0, {1, 1}},
      // Backwards from inside a double-byte character no hit may reach past that character's
      // start (the second case is the input fuzzing found).
      {"backwards from a trail byte", J("ｱ漢"), J("ア漢"), kZen, 2, 0, kNone},
      {"backwards from the end of that hit", J("ｱ漢"), J("ア漢"), kZen, 3, 0, {0, 3}},
      {"backwards from a trail byte, fuzzed",
       std::string("\0\xDE\x78\xA3\x09\0\xA3\xDF\x8A\x09\0\0\xDE\x78\xA3\x24\xA3\x25\xA3\xB6\xA3",
                   21),
       "\xA3\xDF\x8A\x09", TSearchOptions::FromBits(0x7A), 9, 0, kNone},
      {"backwards from between a kana and its mark", J("ｶﾞx"), J("ガ"), kZen, 1, 0, kNone},
      {"backwards from the end of that pair", J("ｶﾞx"), J("ガ"), kZen, 2, 0, {0, 2}},
      {"backwards from between a kana and its mark, fuzzed",
       std::string("\xB6\xDE\x83\x73\x73\x72\0\x60", 8), "\x83\x4B",
       TSearchOptions::FromBits(0x7E78), 1, 0, kNone},
  });
}

// In "concat cat" the candidate at 3 is rejected because "con" comes before it, and the search
// goes on to the next candidate at 7.
TEST(SearchBufferTest, WholeWords) {
  RunCases({
      {"word between blank and point", "a cat.", "cat", kDown | kWord, 0, 0, {2, 3}},
      {"word ending a word", "concat.", "cat", kDown | kWord, 0, 0, kNone},
      {"word starting a word", "cats.", "cat", kDown | kWord, 0, 0, kNone},
      {"underscore delimits", "my_id;", "id", kDown | kWord, 0, 0, {3, 2}},
      {"buffer start and end are boundaries", "cat", "cat", kDown | kWord, 0, 0, {0, 3}},
      // The whole-word rule holds at the last candidate too.
      {"last candidate forwards", "concat", "cat", kDown | kWord, 0, 0, kNone},
      {"last candidate backwards", "cats", "cat", kWord, 4, 0, kNone},
      {"after a rejected one", "concat cat", "cat", kDown | kWord, 0, 0, {7, 3}},
      {"backwards past a rejected one", "cat concat", "cat", kWord, 10, 0, {0, 3}},
      {"backwards from a word's middle", "cat concat", "cat", kWord, 9, 0, {0, 3}},
      {"without the option", "concat", "cat", kDown, 0, 0, {3, 3}},
  });
}

// A word boundary is a change between ASCII letters or digits and anything else: next to a
// double-byte character an ASCII word stands alone, whatever the trail byte of the character
// (あ ends in 0xA0, ア in "A", ド in "h", 亜 in 0x9F, 　 in "@").
TEST(SearchBufferTest, WholeWordsNextToDoubleByteText) {
  // Each d is a two-byte character, so a word right after it begins at offset 2, and "cat" + d
  // ends at 5.
  for (const char* jp : {"あ", "ア", "ド", "亜", "　"}) {
    const std::string d = J(jp);
    RunCases({
        {"before", d + "cat", "cat", kDown | kWord, 0, 0, {2, 3}},
        {"before, backwards", d + "cat", "cat", kWord, 5, 0, {2, 3}},
        {"after", "cat" + d, "cat", kDown | kWord, 0, 0, {0, 3}},
        {"after, backwards", "cat" + d, "cat", kWord, 5, 0, {0, 3}},
        {"between", d + "cat" + d, "cat", kDown | kWord, 0, 0, {2, 3}},
        {"still not inside an ASCII word", d + "concat" + d, "cat", kDown | kWord, 0, 0, kNone},
        {"a double-byte word", " " + d + d + " ", d + d, kDown | kWord, 0, 0, {1, 4}},
        {"double-byte text has no ASCII word", d + d + d, d + d, kDown | kWord, 0, 0, {0, 4}},
    });
  }
  // ユーザー is four two-byte characters, so ID begins at offset 8. The backward search from 11, the
  // end of "ID ", finds it too.
  RunCases({
      {"ID after 会員", J("会員ID"), "ID", kDown | kWord, 0, 0, {4, 2}},
      {"ID after ユーザー and before a blank", J("ユーザーID "), "ID", kDown | kWord, 0, 0, {8, 2}},
      {"ID after ユーザー backwards", J("ユーザーID "), "ID", kWord, 11, 0, {8, 2}},
      {"ID folded", J("会員id。"), "ID", kDown | kWord, 0, 0, {4, 2}},
      {"IDs is another word", J("会員IDs"), "ID", kDown | kWord, 0, 0, kNone},
      {"a digit joins the word", J("会員ID2"), "ID", kDown | kWord, 0, 0, kNone},
      {"half-width kana end a word", J("ｱcat"), "cat", kDown | kWord, 0, 0, {1, 3}},
      {"half-width punctuation delimits", J("｢cat｣"), "cat", kDown | kWord, 0, 0, {1, 3}},
      {"the pattern's own edges need no ASCII word", "a-b", "-b", kDown | kWord, 0, 0, {1, 2}},
      {"a pattern ending in a trail byte", J("ア") + "x", J("ア"), kDown | kWord, 0, 0, {0, 2}},
  });
}

TEST(SearchBufferTest, SkipsLineBreaksAndBlanksInsideAHit) {
  // Both skipping options together, forwards.
  const TSearchOptions both = kDown | kCrlf | kBlank;
  // In "a\r\n b" the hit covers a, CR, LF, the blank and b, offsets 0 to 5. A skipped character
  // may only lie between two matched characters, never at either end of a hit.
  RunCases({
      {"line break and blank", "a\r\n b", "ab", both, 0, 0, {0, 5}},
      {"not without the options", "a\r\n b", "ab", kDown, 0, 0, kNone},
      {"blank not skipped with line breaks only", "a\r\n b", "ab", kDown | kCrlf, 0, 0, kNone},
      {"line breaks only", "a\r\nb", "ab", kDown | kCrlf, 0, 0, {0, 4}},
      {"lone LF", "xa\nbx", "ab", kDown | kCrlf, 0, 0, {1, 3}},
      {"tab", "a\tb", "ab", kDown | kBlank, 0, 0, {0, 3}},
      {"full-width space", J("a　b"), "ab", kDown | kBlank, 0, 0, {0, 4}},
      {"never before the first character", "  ab", "ab", both, 0, 0, {2, 2}},
      {"never after the last character", "ab \r\n", "ab", both, 0, 0, {0, 2}},
      {"a blank in the pattern matches first", "a b", "a b", kDown | kBlank, 0, 0, {0, 3}},
      {"with case folding", "A \r\nB", "ab", both - kDown, 5, 0, {0, 5}},
      {"between double-byte characters", J("漢\r\n字"), J("漢字"), both, 0, 0, {0, 6}},
      {"with width folding", J("Ａ\r\nＢ"), "AB", both | kZen, 0, 0, {0, 6}},
      {"backwards", "ab a\r\nb", "ab", kCrlf, 7, 0, {3, 4}},
      {"into the end of the buffer", "a\r\n", "ab", both, 0, 0, kNone},
      {"a full-width space cut at the end", "a\x81", "ab", both, 0, 0, kNone},
      {"next hit after a skipping hit", "a\r\nb ab", "ab", both, 0, 4, {5, 2}},
      {"with whole words", "xa b a b", "ab", both | kWord, 0, 0, {5, 3}},
  });
}

// Every option combination over texts that end awkwardly: a hit lies inside the buffer, on
// character boundaries, and the sanitizer sees no read outside it.
TEST(SearchBufferTest, NoOptionCombinationLeavesTheBuffer) {
  // Texts that end badly for a search: lone lead bytes, a kana followed by a mark, a cut
  // full-width space, a trail byte equal to a backslash, a NUL.
  const std::vector<std::string> texts = {
      "a\x83",  J("ｶ") + "\xDE", J("aｶﾞ"),           "ab\r",
      J("a　"), "a\x81",         J("ア\\") + "\x83", std::string("\0", 1),
      J("ソ"),  "\xDE",          "a b\r\n",          J("ＡＢ")};
  const std::vector<std::string> patterns = {
      "a", "\x83", J("ガ"), "ab", J("ア"), "\\", J("ｶﾞ"), "A", std::string("\0", 1), J("ａｂ")};
  // Each of the 64 masks turns on the options whose bit it has: bit i of the mask stands for
  // bits[i].
  const TSearchOption bits[] = {soDown,           soMatchCase,   soWholeWord,
                                soNoMatchZenkaku, soIncludeCRLF, soIncludeSpace};
  for (int mask = 0; mask < 64; ++mask) {
    TSearchOptions o;
    for (int i = 0; i < 6; ++i)
      if (mask & (1 << i)) o |= bits[i];
    for (const std::string& text : texts) {
      const auto n = static_cast<std::int64_t>(text.size());
      // True at each offset where a character begins, found by walking the text as CP932. The end
      // offset stays true, so a hit that ends at the end of the text passes.
      std::vector<bool> charStart(text.size() + 1, true);
      for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        // A byte in 0x81-0x9F or 0xE0-0xFC with a byte after it is a lead byte, and the next
        // offset is marked as a trail. A lead byte in the last position stays a character of its
        // own.
        if (((b >= 0x81 && b <= 0x9F) || b >= 0xE0) && b <= 0xFC && i + 1 < text.size())
          charStart[++i] = false;
      }
      for (const std::string& pattern : patterns) {
        for (std::int64_t start = 0; start <= n; ++start) {
          for (std::int64_t length = 0; length <= 2; ++length) {
            const Hit h = Find(text, pattern, o, start, length);
            if (h == kNone) continue;
            ASSERT_GE(h.start, 0);
            ASSERT_GT(h.length, 0);
            ASSERT_LE(h.start + h.length, n);
            EXPECT_TRUE(charStart[h.start] && charStart[h.start + h.length])
                << "options " << o.Bits() << " hit " << h << " of " << pattern;
            // A forward hit may not begin before the end of the current selection, clamped to the
            // text length.
            if (o.Contains(soDown)) {
              EXPECT_GE(h.start, std::min(n, start + length));
            }
          }
        }
      }
    }
  }
}

// Long buffers take the fast paths (memmem, and anchoring on rare bytes chosen from a sample
// of the text). Their hits must be those of a plain walk over the characters of the text.
class LongBufferTest : public ::testing::Test {
 protected:
  // Indexes projected and units_.
  enum Mode { kExact, kCaseFolded, kWidthFolded };

  // The text is made once and shared by the tests of this suite.
  static void SetUpTestSuite() {
    // Keeps a second setup from making the shared text longer.
    if (!text_.empty()) return;
    // Characters chosen to trap a byte-wise search: trail bytes that equal ASCII letters and
    // lead-byte values, letters of both cases and widths, kana pairs, line breaks.
    const std::vector<std::string> alphabet = {
        "a",     "A",     "b",     "B",        " ",        "\r\n", J("ア"), J("亜"), J("ａ"),
        J("Ａ"), J("ｂ"), J("表"), "\x83\x61", "\x82\x82", J("ｶ"), J("ｶﾞ"), J("ガ")};
    // projected[m][i] is alphabet[i] as a search in mode m sees it, worked out once rather than
    // for every one of the many picks.
    std::vector<std::string> projected[3];
    for (Mode m : {kExact, kCaseFolded, kWidthFolded}) {
      for (const auto& ch : alphabet)
        projected[m].push_back(Project(ch, m));
    }
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    // Builds about 600 KiB of text. starts_ records the byte offset of each picked unit and
    // units_[m] its projection, so a hit found at unit index i maps back to byte offset
    // starts_[i].
    while (text_.size() < (std::size_t{600} << 10)) {
      starts_.push_back(static_cast<std::int64_t>(text_.size()));
      const std::size_t i = pick(rng);
      for (Mode m : {kExact, kCaseFolded, kWidthFolded})
        units_[m].push_back(projected[m][i]);
      text_ += alphabet[i];
    }
  }

  // A character (or kana pair) as a search in `mode` sees it.
  static std::string Project(const std::string& ch, Mode mode) {
    if (mode == kExact) return ch;
    if (mode == kCaseFolded) {
      // Subtracting 0x20 turns 'a' (0x61) into 'A' (0x41), and 'b' into 'B'.
      if (ch == "a" || ch == "b") return std::string(1, static_cast<char>(ch[0] - 0x20));
      if (ch == J("ａ")) return J("Ａ");
      if (ch == J("ｂ")) return J("Ｂ");
      return ch;
    }
    // Width folding also folds case, because kZen runs without soMatchCase, so every width and
    // case of a ends up as one unit.
    for (const char* a : {"a", "A", "ａ", "Ａ"})
      if (ch == J(a)) return J("Ａ");
    for (const char* b : {"b", "B", "ｂ"})
      if (ch == J(b)) return J("Ｂ");
    if (ch == " ") return J("　");
    // ｶﾞ stays a single unit that becomes ガ, so a bare ｶ is never taken for the first half of that
    // pair.
    if (ch == J("ｶ")) return J("カ");
    if (ch == J("ｶﾞ")) return J("ガ");
    return ch;
  }

  // Every hit of `chars` (one character per element) by a plain walk over the text.
  static std::vector<std::int64_t> AllHits(const std::vector<std::string>& chars, Mode mode) {
    const auto& text = units_[mode];
    std::vector<std::string> want;
    for (const auto& c : chars)
      want.push_back(Project(c, mode));
    std::vector<std::int64_t> hits;
    // The comparison is unit by unit, so a hit can only begin where a character or a kana pair
    // begins, never on a trail byte. Hits come out in text order.
    for (std::size_t i = 0; i + want.size() <= text.size(); ++i) {
      bool ok = true;
      for (std::size_t k = 0; ok && k < want.size(); ++k)
        ok = text[i + k] == want[k];
      if (ok) hits.push_back(starts_[i]);
    }
    return hits;
  }

  // The pattern must not overlap itself, so that consecutive hits do not overlap.
  void Check(const std::vector<std::string>& chars, Mode mode) {
    std::string pattern;
    for (const auto& c : chars)
      pattern += c;
    const auto hits = AllHits(chars, mode);
    // At least three hits are needed so that hits[mid - 1] and hits[mid + 1] exist. With three
    // hits, mid is 1.
    ASSERT_GT(hits.size(), 2u) << "the pattern should occur";
    // The exact mode needs soMatchCase. Width folding uses kZen alone, which also folds case, as
    // Project assumes. Case folding needs no option bit.
    const TSearchOptions base = mode == kExact ? kCase : mode == kWidthFolded ? kZen : kNoOptions;
    // Forward from the start and from a hit in the middle.
    EXPECT_EQ(Find(text_, pattern, base | kDown, 0).start, hits.front());
    const std::size_t mid = hits.size() / 2;
    // The search starts on the middle hit itself. Searching again from the selection it returns
    // must reach the next hit, which holds only because the pattern cannot overlap itself.
    const Hit at = Find(text_, pattern, base | kDown, hits[mid]);
    EXPECT_EQ(at.start, hits[mid]);
    EXPECT_EQ(Find(text_, pattern, base | kDown, at.start, at.length).start, hits[mid + 1]);
    // Backward from the end and from a hit in the middle.
    const auto n = static_cast<std::int64_t>(text_.size());
    EXPECT_EQ(Find(text_, pattern, base, n).start, hits.back());
    // Backwards from the start of the middle hit, the hit before it ends at or before that offset,
    // so it is the one found.
    EXPECT_EQ(Find(text_, pattern, base, hits[mid]).start, hits[mid - 1]);
  }

  // Inline static members hold the text, so every test in the suite shares what SetUpTestSuite
  // builds.
  static inline std::string text_;
  static inline std::vector<std::int64_t> starts_;
  static inline std::vector<std::string> units_[3];
};

TEST_F(LongBufferTest, MatchCaseAgreesWithACharacterWalk) {
  Check({"a", J("ア")}, kExact);
  Check({"A", "a", "b"}, kExact);
  // Pairs of characters with the same lead byte, so an anchor on one byte alone would meet many
  // false candidates.
  Check({J("表"), "\x83\x61"}, kExact);
  Check({"\x82\x82", J("亜"), "B"}, kExact);
}

TEST_F(LongBufferTest, CaseFoldingAgreesWithACharacterWalk) {
  Check({"A", "b"}, kCaseFolded);
  Check({"a", J("Ａ")}, kCaseFolded);
  Check({J("ａ"), J("ｂ"), "B"}, kCaseFolded);
  Check({J("ア"), J("亜")}, kCaseFolded);
}

TEST_F(LongBufferTest, WidthFoldingAgreesWithACharacterWalk) {
  // A single unit: the full-width ガ must match both itself and the half-width pair ｶﾞ.
  Check({J("ガ")}, kWidthFolded);
  Check({"A", J("ｂ")}, kWidthFolded);
  Check({J("カ"), " "}, kWidthFolded);
  Check({J("　"), "a", J("表")}, kWidthFolded);
  Check({J("ア"), J("亜")}, kWidthFolded);
}

// Each search runs forwards and backwards from both ends of the text.
TEST_F(LongBufferTest, MissingPatternIsNotFound) {
  const auto n = static_cast<std::int64_t>(text_.size());
  for (TSearchOptions o : {kDown | kCase, kDown, kCase, kNoOptions, kDown | kZen}) {
    // The pattern ends in a lone lead byte, which can only match a lone lead byte; that never
    // occurs inside the text, so nothing is found.
    EXPECT_EQ(Find(text_, "abab\x83", o, 0), kNone);
    EXPECT_EQ(Find(text_, "abab\x83", o, n), kNone);
    // 検索 is not in the alphabet, so it never occurs.
    EXPECT_EQ(Find(text_, J("検索"), o, 0), kNone);
  }
}

}  // namespace
}  // namespace poro
