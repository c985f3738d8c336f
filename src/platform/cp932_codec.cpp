// The CP932 code tables and the conversions between CP932 bytes and Unicode.
#include "platform/cp932_codec.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace poro {
namespace {

// The lead bytes of double-byte characters; bytes outside these ranges are single-byte codes.
constexpr bool IsLead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The tables are built once from glibc's CP932 converter. Decoding is a flat array over
// every 16-bit code; encoding is a hash map from the characters that occurred.
struct Tables {
  // Indexed by the byte itself for single-byte codes and by lead << 8 | trail for double-byte
  // ones. Leads start at 0x81, so the two ranges never share an index.
  std::array<char32_t, 65536> decode{};  // 0 = no character (except code 0 itself)
  std::unordered_map<char32_t, uint16_t> encode;

  Tables() {
    iconv_t to_u = iconv_open("UTF-32LE", "CP932");
    iconv_t from_u = iconv_open("CP932", "UTF-32LE");
    if (to_u == reinterpret_cast<iconv_t>(-1) || from_u == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error("CP932 converter is not available");
    }
    // Resets the converter's state and accepts a result only when all input is consumed and
    // exactly one 4-byte unit comes out. Anything else maps to 0, the no-character mark.
    auto convert = [&](const unsigned char* in, size_t len) -> char32_t {
      char buf[2];
      std::memcpy(buf, in, len);
      char* ip = buf;
      size_t il = len;
      uint32_t out[2] = {0, 0};
      char* op = reinterpret_cast<char*>(out);
      size_t ol = sizeof out;
      iconv(to_u, nullptr, nullptr, nullptr, nullptr);
      if (iconv(to_u, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 ||
          ol != sizeof out - 4) {
        return 0;
      }
      return out[0];
    };
    for (unsigned b = 0; b < 256; ++b) {
      // A lead byte alone is not a character, so its single-byte slot stays 0.
      if (IsLead(static_cast<unsigned char>(b))) continue;
      unsigned char in = static_cast<unsigned char>(b);
      decode[b] = convert(&in, 1);
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLead(static_cast<unsigned char>(lead))) continue;
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
        unsigned char in[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
        decode[lead << 8 | trail] = convert(in, 2);
      }
    }
    // The encoder's own choice decides between duplicate codes (NEC and IBM rows).
    for (unsigned code = 1; code < 65536; ++code) {
      char32_t u = decode[code];
      // encode.count skips characters already asked about, so a character reached again through a
      // duplicate code costs no second conversion.
      if (u == 0 || encode.count(u)) continue;
      uint32_t in = u;
      char* ip = reinterpret_cast<char*>(&in);
      size_t il = 4;
      unsigned char out[4];
      char* op = reinterpret_cast<char*>(out);
      size_t ol = sizeof out;
      iconv(from_u, nullptr, nullptr, nullptr, nullptr);
      if (iconv(from_u, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) continue;
      size_t n = sizeof out - ol;
      // One output byte is a single-byte code. Two are stored as lead << 8 | trail, the same
      // layout the decode table is indexed by.
      encode[u] = n == 1 ? out[0] : static_cast<uint16_t>(out[0] << 8 | out[1]);
    }
    // Code 0 is skipped above because 0 also marks no character, so NUL is added by hand.
    encode[0] = 0;
    // Input methods and other programs give these Unicode forms for Shift-JIS characters whose
    // CP932 decoding is another code point. They are accepted one way: decoding is unchanged.
    static constexpr std::pair<char32_t, uint16_t> kOtherForms[] = {
        {U'\u301C', 0x8160},  // WAVE DASH for FULLWIDTH TILDE
        {U'\u2212', 0x817C},  // MINUS SIGN for FULLWIDTH HYPHEN-MINUS
        {U'\u2016', 0x8161},  // DOUBLE VERTICAL LINE for PARALLEL TO
        {U'\u00A2', 0x8191},  // CENT SIGN for FULLWIDTH CENT SIGN
        {U'\u00A3', 0x8192},  // POUND SIGN for FULLWIDTH POUND SIGN
        {U'\u00AC', 0x81CA},  // NOT SIGN for FULLWIDTH NOT SIGN
        {U'\u2014', 0x815C},  // EM DASH for HORIZONTAL BAR
    };
    // emplace leaves any mapping the encoder already gave, so these only fill in characters it
    // refused.
    for (const auto& [u, code] : kOtherForms)
      encode.emplace(u, code);
    iconv_close(to_u);
    iconv_close(from_u);
  }
};

const Tables& GetTables() {
  // Built on the first call, with the language's thread-safe static initialisation. If the
  // converter is missing, the constructor throws and the next call tries again.
  static const Tables tables;
  return tables;
}

}  // namespace

std::optional<char32_t> Cp932::ToUnicode(uint16_t code) {
  // Checked first because 0 in the table means no character.
  if (code == 0) return U'\0';
  char32_t u = GetTables().decode[code];
  if (u == 0) return std::nullopt;
  return u;
}

// s must not be empty. A lead byte at the end, or one whose pair has no mapping, gives the
// replacement character for one byte, so the following byte is decoded on its own next.
DecodedChar Cp932::DecodeOne(std::string_view s) {
  const auto& t = GetTables();
  unsigned char b = static_cast<unsigned char>(s[0]);
  if (IsLead(b)) {
    if (s.size() >= 2) {
      char32_t u = t.decode[b << 8 | static_cast<unsigned char>(s[1])];
      if (u != 0) return {u, 2};
    }
    return {kReplacementChar, 1};
  }
  if (b == 0) return {U'\0', 1};
  char32_t u = t.decode[b];
  return {u != 0 ? u : kReplacementChar, 1};
}

std::optional<std::string> Cp932::FromUnicode(char32_t ch) {
  const auto& enc = GetTables().encode;
  auto it = enc.find(ch);
  if (it == enc.end()) return std::nullopt;
  uint16_t c = it->second;
  // Values above 0xFF are two-byte codes, emitted lead byte first. Code 0 gives a one-byte NUL
  // string.
  if (c > 0xFF) return std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
  return std::string(1, static_cast<char>(c));
}

std::u32string Cp932::DecodeToUtf32(std::string_view s) {
  std::u32string out;
  // Each character takes at least one byte, so the input size bounds the output length.
  out.reserve(s.size());
  while (!s.empty()) {
    DecodedChar d = DecodeOne(s);
    out.push_back(d.code);
    s.remove_prefix(static_cast<size_t>(d.bytes));
  }
  return out;
}

std::string Cp932::DecodeToUtf8(std::string_view s) {
  std::string out;
  // Only a guess: a two-byte code becomes at most three UTF-8 bytes, but a single high byte can
  // also become three, so the string may still grow.
  out.reserve(s.size() * 3 / 2);
  while (!s.empty()) {
    unsigned char b = static_cast<unsigned char>(s[0]);
    if (b < 0x80) {  // ASCII is the same in both
      out.push_back(static_cast<char>(b));
      s.remove_prefix(1);
      continue;
    }
    DecodedChar d = DecodeOne(s);
    AppendUtf8(out, d.code);
    s.remove_prefix(static_cast<size_t>(d.bytes));
  }
  return out;
}

std::optional<std::string> Cp932::EncodeUtf32(std::u32string_view s, char32_t* refused) {
  const auto& enc = GetTables().encode;
  std::string out;
  out.reserve(s.size() * 2);
  // Stops at the first character without a code and reports it through refused when given. It then
  // returns nothing, not the part encoded so far.
  for (char32_t ch : s) {
    if (ch < 0x80) {  // ASCII is the same in both
      out.push_back(static_cast<char>(ch));
      continue;
    }
    auto it = enc.find(ch);
    if (it == enc.end()) {
      if (refused) *refused = ch;
      return std::nullopt;
    }
    uint16_t c = it->second;
    if (c > 0xFF) out.push_back(static_cast<char>(c >> 8));
    out.push_back(static_cast<char>(c & 0xFF));
  }
  return out;
}

std::optional<std::string> Cp932::EncodeUtf8(std::string_view utf8, char32_t* refused) {
  auto u = DecodeUtf8(utf8);
  if (!u) {
    // Invalid UTF-8 has no single character to blame, so the replacement character is reported.
    if (refused) *refused = kReplacementChar;
    return std::nullopt;
  }
  return EncodeUtf32(*u, refused);
}

// Writes one to four bytes by range without checking the value; U+3042 gives E3 81 82.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

std::optional<std::u32string> DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int n;
    char32_t cp;
    if (b < 0x80) {
      n = 0;
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      n = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      n = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      n = 3;
      cp = b & 0x07;
    } else {
      // Continuation bytes and bytes from 0xF8 up cannot start a sequence.
      return std::nullopt;
    }
    // The sequence needs n more bytes after i. With i = 0, n = 2 and a 2-byte string, index 2 is
    // missing, so it fails.
    if (i + static_cast<size_t>(n) >= s.size()) return std::nullopt;  // truncated sequence
    for (int k = 1; k <= n; ++k) {
      unsigned char c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) return std::nullopt;
      cp = cp << 6 | (c & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum 0x80), values past
    // U+10FFFF, and surrogates.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out.push_back(cp);
    i += static_cast<size_t>(n) + 1;
  }
  return out;
}

}  // namespace poro
