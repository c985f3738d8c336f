// The CP932 codec: every code both ways, extension rows, half-width kana and strict encoding.
#include "platform/cp932_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace poro {
namespace {

std::string Bytes(std::initializer_list<unsigned> bytes) {
  std::string s;
  for (unsigned b : bytes)
    s.push_back(static_cast<char>(b));
  return s;
}

bool InJisX0208Area(unsigned lead, unsigned trail) {
  return lead <= 0x84 || (lead == 0x88 && trail >= 0x9F) || (lead >= 0x89 && lead <= 0x9F) ||
         (lead >= 0xE0 && lead <= 0xEA);
}

// Every code of a row range: how many decode, and whether each decoded character encodes
// back to a code that decodes to the same character (duplicates may pick another code).
struct AreaCount {
  int decoded = 0;
  int exact_round_trips = 0;
};

template <typename Pred>
AreaCount CountArea(Pred in_area) {
  AreaCount c;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead >= 0xA0 && lead < 0xE0) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (!in_area(lead, trail)) continue;
      auto u = Cp932::ToUnicode(static_cast<uint16_t>(lead << 8 | trail));
      if (!u) continue;
      ++c.decoded;
      auto back = Cp932::FromUnicode(*u);
      EXPECT_TRUE(back.has_value()) << std::hex << lead << trail;
      if (!back) continue;
      if (*back == Bytes({lead, trail})) ++c.exact_round_trips;
      EXPECT_EQ(Cp932::DecodeToUtf32(*back), std::u32string(1, *u)) << std::hex << lead << trail;
    }
  }
  return c;
}

TEST(Cp932Codec, EveryJisX0208CodeDecodesAndRoundTrips) {
  AreaCount c = CountArea(InJisX0208Area);
  EXPECT_EQ(c.decoded, 6879);  // the character count of JIS X 0208
  EXPECT_EQ(c.exact_round_trips, 6879);
  EXPECT_EQ(Cp932::DecodeToUtf32(Bytes({0x82, 0xA0})), U"あ");
  EXPECT_EQ(Cp932::DecodeToUtf32(Bytes({0x83, 0x41})), U"ア");
  EXPECT_EQ(Cp932::DecodeToUtf32(Bytes({0x95, 0x5C})), U"表");
  EXPECT_EQ(Cp932::DecodeToUtf32(Bytes({0x81, 0x5F})), U"＼");
}

TEST(Cp932Codec, NecAndIbmExtensionRows) {
  AreaCount nec = CountArea([](unsigned l, unsigned) { return l == 0x87; });
  EXPECT_EQ(nec.decoded, 83);
  AreaCount ibm = CountArea([](unsigned l, unsigned) { return l >= 0xFA && l <= 0xFC; });
  EXPECT_EQ(ibm.decoded, 388);
  // NEC-selected IBM extensions duplicate the IBM rows; they decode, and encode to the code the
  // converter prefers, which decodes to the same character (checked inside CountArea).
  AreaCount nec_ibm = CountArea([](unsigned l, unsigned) { return l == 0xED || l == 0xEE; });
  EXPECT_EQ(nec_ibm.decoded, 374);
  EXPECT_EQ(nec_ibm.exact_round_trips, 0);
  EXPECT_EQ(Cp932::DecodeToUtf32(Bytes({0x87, 0x40})), U"①");
  EXPECT_EQ(Cp932::DecodeToUtf32(Bytes({0xFA, 0x40})), U"ⅰ");
  EXPECT_EQ(Cp932::EncodeUtf32(U"①"), Bytes({0x87, 0x40}));
}

TEST(Cp932Codec, HalfWidthKatakanaAreSingleBytes) {
  for (unsigned b = 0xA1; b <= 0xDF; ++b) {
    std::string s = Bytes({b});
    std::u32string u = Cp932::DecodeToUtf32(s);
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0], static_cast<char32_t>(0xFF61 + (b - 0xA1)));
    EXPECT_EQ(Cp932::EncodeUtf32(u), s);
  }
}

TEST(Cp932Codec, BytesThatFormNoCharacterGetOneReplacementEach) {
  for (unsigned b : {0x80u, 0xA0u, 0xFDu, 0xFEu, 0xFFu}) {
    EXPECT_EQ(Cp932::DecodeToUtf32(Bytes({b})), std::u32string(1, kReplacementChar)) << b;
  }
  // A lead byte whose pair forms no character: the lead byte is replaced and the next byte is
  // decoded on its own, so cells still map to bytes one to one.
  EXPECT_EQ(Cp932::DecodeToUtf32(Bytes({0x81, 0x7F})), (std::u32string{kReplacementChar, 0x7F}));
  EXPECT_EQ(Cp932::DecodeToUtf32(Bytes({0x82})), std::u32string(1, kReplacementChar));
  EXPECT_EQ(Cp932::DecodeToUtf32(Bytes({'a', 0x00, 'b'})), (std::u32string{'a', 0, 'b'}));
  EXPECT_EQ(Cp932::DecodeToUtf8(Bytes({0x80, 'x'})), "\xEF\xBF\xBDx");
}

TEST(Cp932Codec, EncodingIsStrict) {
  EXPECT_FALSE(Cp932::EncodeUtf32(U"caf\u00E9").has_value());
  EXPECT_FALSE(Cp932::EncodeUtf32(U"a\U0001F600").has_value());
  EXPECT_FALSE(Cp932::EncodeUtf8("\xFF\xFE").has_value());  // malformed UTF-8
  EXPECT_FALSE(Cp932::EncodeUtf8("\xE3\x81").has_value());  // truncated sequence
  EXPECT_EQ(Cp932::EncodeUtf8("abc日本語"),
            Bytes({'a', 'b', 'c', 0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}));
  EXPECT_EQ(Cp932::EncodeUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

// Input methods and other programs give other Unicode forms of some Shift-JIS characters.
// They encode to the character's code; decoding that code still gives CP932's own form.
TEST(Cp932Codec, OtherUnicodeFormsEncodeOneWay) {
  struct Case {
    char32_t other;
    unsigned lead, trail;
    char32_t decoded;
  };
  const Case cases[] = {
      {U'\u301C', 0x81, 0x60, U'\uFF5E'},  // 〜 for ～
      {U'\u2212', 0x81, 0x7C, U'\uFF0D'},  // − for －
      {U'\u2016', 0x81, 0x61, U'\u2225'},  // ‖ for ∥
      {U'\u00A2', 0x81, 0x91, U'\uFFE0'},  // ¢ for ￠
      {U'\u00A3', 0x81, 0x92, U'\uFFE1'},  // £ for ￡
      {U'\u00AC', 0x81, 0xCA, U'\uFFE2'},  // ¬ for ￢
      {U'\u2014', 0x81, 0x5C, U'\u2015'},  // — for ―
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.other));
    const std::string code = Bytes({c.lead, c.trail});
    EXPECT_EQ(Cp932::FromUnicode(c.other), code);
    EXPECT_EQ(Cp932::EncodeUtf32(std::u32string{'a', c.other, 'b'}), "a" + code + "b");
    std::string utf8;
    AppendUtf8(utf8, c.other);
    EXPECT_EQ(Cp932::EncodeUtf8(utf8), code);
    // Decoding is unchanged, and CP932's own form still encodes to the same code.
    EXPECT_EQ(Cp932::DecodeToUtf32(code), std::u32string(1, c.decoded));
    EXPECT_EQ(Cp932::FromUnicode(c.decoded), code);
  }
}

TEST(Cp932Codec, RefusalNamesTheFirstCharacterWithoutAForm) {
  char32_t refused = 0;
  EXPECT_FALSE(Cp932::EncodeUtf32(U"a\u00E9\u00E8", &refused).has_value());
  EXPECT_EQ(refused, U'\u00E9');
  refused = 0;
  EXPECT_FALSE(Cp932::EncodeUtf8("\xE6\x97\xA5\xF0\x9F\x98\x80", &refused).has_value());
  EXPECT_EQ(refused, U'\U0001F600');
  refused = 0;
  EXPECT_FALSE(Cp932::EncodeUtf8("\xFF", &refused).has_value());
  EXPECT_EQ(refused, kReplacementChar);
}

}  // namespace
}  // namespace poro
