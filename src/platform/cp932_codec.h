#pragma once
// Conversion between CP932 (Shift-JIS) bytes and Unicode, only at the edges of the program:
// display, clipboard, dialogs, file names and command lines. Document text never passes
// through here on its way from load to save.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace poro {

// The character shown for a byte that forms no character. One is produced per byte, so a
// painter can still map display cells to bytes.
inline constexpr char32_t kReplacementChar = U'\uFFFD';

struct DecodedChar {
  char32_t code;  // kReplacementChar when the bytes form no character
  int bytes;      // bytes consumed: 1 or 2
};

class Cp932 {
 public:
  // Decodes the character at the start of `s` (which must not be empty). A lead byte with a
  // byte after it consumes both; if the pair forms no character only the lead byte is consumed
  // and replaced, so the next byte is decoded on its own.
  static DecodedChar DecodeOne(std::string_view s);

  // The Unicode character of a double-byte code (lead << 8 | trail) or a single byte, or
  // nothing when it forms no character.
  static std::optional<char32_t> ToUnicode(uint16_t code);

  // Strict encoding of one character: nothing when it has no CP932 form.
  static std::optional<std::string> FromUnicode(char32_t ch);

  // Whole strings. Decoding never fails; encoding fails as a whole when one character has no
  // CP932 form (or the UTF-8 input is malformed), and never substitutes "?".
  static std::u32string DecodeToUtf32(std::string_view s);
  static std::string DecodeToUtf8(std::string_view s);
  // `refused`, when given, receives the first character without a CP932 form (the replacement
  // character for malformed UTF-8).
  static std::optional<std::string> EncodeUtf32(std::u32string_view s, char32_t* refused = nullptr);
  static std::optional<std::string> EncodeUtf8(std::string_view utf8, char32_t* refused = nullptr);
};

// UTF-8 helpers used by the edges above and by the tools.
void AppendUtf8(std::string& out, char32_t ch);
// Decodes UTF-8; nothing on malformed input.
std::optional<std::u32string> DecodeUtf8(std::string_view utf8);

}  // namespace poro
