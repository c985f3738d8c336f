// Width folding: half-width and full-width forms and kana with voiced marks compared as one.

#include "search/zenkaku.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp932_codec.h"

namespace poro {
namespace {

std::string Sjis(std::string_view utf8) {
  auto s = Cp932::EncodeUtf8(utf8);
  EXPECT_TRUE(s.has_value()) << utf8;
  return s.value_or("");
}

std::string Utf8(std::string_view sjis) {
  return Cp932::DecodeToUtf8(sjis);
}

TEST(ZenkakuTest, FullWidthTableGivesTheFullWidthFormOfEveryPrintableByte) {
  // Every printable ASCII byte and every half-width kana and mark, one by one.
  const std::string half =
      " !\"#$%&'()*+,-./"
      "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
      "｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ";
  const std::string full =
      "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮ"
      "ＯＰＱＲ"
      "ＳＴＵＶＷＸＹＺ［￥］＾＿｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣"
      "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
      "マミムメモヤユヨラリルレロワン゛゜";
  const std::string sjis = Sjis(half);
  std::string got;
  for (unsigned char b : sjis) {
    const TFullWidthForm& f = FullWidthTable[b];
    ASSERT_EQ(f.Len, 2) << int(b);
    got.append(reinterpret_cast<const char*>(f.Bytes), 2);
  }
  EXPECT_EQ(Utf8(got), full);
}

TEST(ZenkakuTest, BytesWithoutAFullWidthFormStayThemselves) {
  for (int b : {0x00, 0x09, 0x0D, 0x1F, 0x7F, 0x80, 0x81, 0x9F, 0xA0, 0xE0, 0xFC, 0xFF}) {
    const TFullWidthForm& f = FullWidthTable[b];
    EXPECT_EQ(f.Len, 1) << b;
    EXPECT_EQ(f.Bytes[0], b);
  }
}

TEST(ZenkakuTest, ToZenkakuConvertsTextAndCombinesOnlyTheMarksAKanaTakes) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"abc 12", "ａｂｃ　１２"},
      {"ｶﾞｷﾞﾊﾟﾎﾟﾄﾞ", "ガギパポド"},
      {"ｳﾞ", "ヴ"},
      {"ｳﾟ", "ウ゜"},
      // Only the ha row takes the semi-voiced mark; ka with it stays ka and a mark.
      {"ｶﾟ", "カ゜"},
      {"ﾅﾞ", "ナ゛"},
      {"ｱﾞﾞ", "ア゛゛"},
      {"ﾞｶ", "゛カ"},
      {"漢字とｶﾅ", "漢字とカナ"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(ToZenkaku(Sjis(c.in))), c.out) << c.in;
}

TEST(ZenkakuTest, ToZenkakuCopiesDoubleByteCharactersWhoseTrailLooksLikeAscii) {
  // ソ 表 能 end in a backslash, ア in "A": none of them may be widened.
  const std::string s = Sjis("ソ表能ア");
  EXPECT_EQ(ToZenkaku(s), s);
  // A lead byte at the very end is copied as it is.
  EXPECT_EQ(ToZenkaku("a\x83"), Sjis("ａ") + "\x83");
}

TEST(ZenkakuTest, CompareDoubleByteFoldsLowerCaseTextToAnUpperCasePatternOnly) {
  struct Case {
    const char* pattern;
    const char* text;
    bool equal;
  } cases[] = {
      {"\x82\x60", "\x82\x81", true},   // Ａ finds ａ
      {"\x82\x79", "\x82\x9A", true},   // Ｚ finds ｚ
      {"\x82\x81", "\x82\x60", false},  // one way only
      {"\x83\x9F", "\x83\xBF", true},   // Α finds α
      {"\x83\xB6", "\x83\xD6", true},   // Ω finds ω
      {"\x84\x40", "\x84\x70", true},   // А finds а
      {"\x84\x4E", "\x84\x7E", true},   // О finds о, before the gap at 0x7F
      {"\x84\x4F", "\x84\x80", true},   // П finds п, after it
      {"\x84\x60", "\x84\x91", true},   // Я finds я
      {"\x87\x54", "\xEE\xEF", true},   // Ⅰ finds ⅰ
      {"\x87\x5D", "\xEE\xF8", true},   // Ⅹ finds ⅹ
      {"\x87\x54", "\xEE\xF0", false},  // Ⅰ does not find ⅱ
      {"\xEE\xEF", "\x87\x54", false},
      {"\xEE\x54", "\xEE\xEF", false},  // a kanji sharing the fold's trail byte
      {"\x82\x60", "\x82\x60", true},
      {"\x88\x9F", "\x88\x9F", true},  // 亜
      {"\x88\x9F", "\x88\xA0", false},
      {"\x83\x41", "\x84\x41", false},
  };
  for (const Case& c : cases) {
    const auto* p = reinterpret_cast<const unsigned char*>(c.pattern);
    const auto* t = reinterpret_cast<const unsigned char*>(c.text);
    EXPECT_EQ(CompareDoubleByte(p[0], p[1], t[0], t[1]), c.equal)
        << Utf8(c.pattern) << " / " << Utf8(c.text);
  }
}

}  // namespace
}  // namespace poro
