#pragma once
// Full-width forms and letter-case folding used by the text search engine.
//
// These tables belong to the search engine alone. The incremental-search filter of the search
// window keeps a table of its own that differs on purpose; do not merge them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace poro {

// The full-width form of one single byte: one byte (the byte itself, when it has no
// full-width form) or a double-byte character.
struct TFullWidthForm {
  std::uint8_t Len = 1;
  std::uint8_t Bytes[2] = {0, 0};
};

// For every single byte, its full-width form. Half-width katakana map to the full-width kana of
// the same sound without regard to a following voiced mark; ToZenkaku combines the marks.
extern const std::array<TFullWidthForm, 256> FullWidthTable;

// Half-width katakana 0xA6-0xAF and 0xB1-0xDD: the JIS X 0208 row-5 cell of the full-width
// kana of the same sound, and whether the kana takes a voiced mark (ｶ-ﾄ, ﾊ-ﾎ).
struct TKanaJis {
  std::uint8_t Cell = 0;  // 0: not a half-width kana of the table
  bool Voiceable = false;
};
extern const std::array<TKanaJis, 256> KanaJisTable;

// The half-width voiced mark ﾞ and semi-voiced mark ﾟ.
inline constexpr unsigned char kVoicedMark = 0xDE;
inline constexpr unsigned char kSemiVoicedMark = 0xDF;

// The full-width character made of the half-width kana `kana` and the mark after it, when that
// pair combines: ﾞ after ｳ (ヴ), ｶ-ﾄ and ﾊ-ﾎ; ﾟ after ﾊ-ﾎ only. Otherwise Len is 0.
TFullWidthForm CombineVoicedKana(unsigned char kana, unsigned char mark);

// The full-width conversion: double-byte characters are copied, a half-width kana and the
// voiced mark that combines with it become one full-width kana, and every other single byte
// becomes its FullWidthTable form. A lead byte at the very end is copied as it is.
std::string ToZenkaku(std::string_view text);

// Case-folding comparison of a double-byte pattern character (p0 p1) with a double-byte text
// character (t0 t1). Folding goes one way: a lower-case text letter (full-width Latin, Greek,
// Cyrillic, small Roman numeral) matches its upper-case pattern letter, not the reverse.
bool CompareDoubleByte(unsigned char p0, unsigned char p1, unsigned char t0, unsigned char t1);

// The upper-case partner of a lower-case double-byte letter of the fold tables, written back
// into (c0, c1); other characters are left alone. Returns true when it changed them.
bool UpperCaseDoubleByte(unsigned char& c0, unsigned char& c1);

}  // namespace poro
