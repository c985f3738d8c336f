// ZAD value rules: literals, conversions between the three types, string and number built-ins.

#include "macro/zad_functions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "text/dbcs.h"

namespace poro {
namespace {

// Accepts only the ASCII digits '0' to '9'.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Returns -1 for a byte that is not a hexadecimal digit, so callers can reject it.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Every byte from 0 to 32 counts as blank, control characters included; the unsigned cast keeps
// bytes of 128 and above, such as CP932 lead bytes, from counting as blank.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 32;
}

// Up to 16 hexadecimal digits as a bit pattern; nothing for none, more or a stray byte.
std::optional<uint64_t> HexDigits(std::string_view s) {
  // Sixteen digits fill exactly 64 bits, so no shift loses bits; "FFFFFFFFFFFFFFFF" becomes all
  // ones, which is -1 once cast to int64_t.
  if (s.empty() || s.size() > 16) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    int h = HexValue(c);
    if (h < 0) return std::nullopt;
    v = v << 4 | static_cast<uint64_t>(h);
  }
  return v;
}

// Decimal digits into a magnitude; nothing when a byte is no digit or the value exceeds 2^63.
std::optional<uint64_t> DecimalMagnitude(std::string_view s) {
  // 2^63 itself is allowed so that "-9223372036854775808" can be read; the check keeps v*10+d at
  // or below 2^63, so 922337203685477580 followed by 8 is accepted and followed by 9 is refused.
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  constexpr uint64_t kLimit = uint64_t{1} << 63;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    uint64_t d = static_cast<uint64_t>(c - '0');
    if (v > (kLimit - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

// Digits, an optional fraction and an optional exponent, at least one digit before the
// exponent. from_chars alone would also take "inf" and "nan".
bool IsRealSyntax(std::string_view s) {
  // Accepts forms such as "1.", ".5" and "2e-3", and refuses ".", "1e" and any sign, because
  // callers strip the sign first.
  std::size_t i = 0, digits = 0;
  while (i < s.size() && IsDigit(s[i]))
    ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i]))
      ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && IsDigit(s[i]))
      ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

std::optional<double> RealCore(std::string_view s) {
  if (!IsRealSyntax(s)) return std::nullopt;
  double v = 0;
  // from_chars reports result_out_of_range for values such as "1e999", and that becomes nothing.
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

// Only spaces and tabs before the sign are skipped, and any byte left after the digits makes the
// parse fail.
std::optional<int64_t> ZadParseInteger(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
    ++i;
  bool negative = false;
  // The sign also applies to hexadecimal, so "-$10" gives -16.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::string_view rest = s.substr(i);
  uint64_t magnitude;
  if (!rest.empty() && rest[0] == '$') {
    auto v = HexDigits(rest.substr(1));
    if (!v) return std::nullopt;
    magnitude = *v;
  } else {
    auto v = DecimalMagnitude(rest);
    if (!v) return std::nullopt;
    // A negative decimal may reach 2^63 and becomes INT64_MIN; a positive one stops at INT64_MAX.
    if (!negative && *v > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    magnitude = *v;
  }
  // The negation is done on the unsigned magnitude, so 2^63 becomes INT64_MIN without signed
  // overflow.
  return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

// Trims every blank byte at both ends, takes one optional sign, and leaves the rest to RealCore;
// "-0" gives -0.0.
std::optional<double> ZadParseReal(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b]))
    ++b;
  while (e > b && IsBlank(s[e - 1]))
    --e;
  s = s.substr(b, e - b);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  auto v = RealCore(s);
  if (!v) return std::nullopt;
  return negative ? -*v : *v;
}

// A literal token carries no sign; more than 16 hexadecimal digits, a stray byte, or a decimal
// above INT64_MAX all give 0.
int64_t ZadIntegerLiteral(std::string_view token) {
  if (!token.empty() && token[0] == '$') {
    auto v = HexDigits(token.substr(1));
    return v ? static_cast<int64_t>(*v) : 0;
  }
  auto v = DecimalMagnitude(token);
  if (!v || *v > static_cast<uint64_t>(INT64_MAX)) return 0;
  return static_cast<int64_t>(*v);
}

// Unlike ZadParseReal, there is no trimming and no sign here.
double ZadRealLiteral(std::string_view token) {
  return RealCore(token).value_or(0.0);
}

std::string ZadStringLiteral(std::string_view token) {
  std::string out;
  if (token.empty()) return out;
  if (token[0] == '#') {
    std::string_view digits = token.substr(1);
    if (digits.empty()) return out;
    uint64_t code = 0;
    if (digits[0] == '$') {
      for (char c : digits.substr(1))
        code = code << 4 | static_cast<uint64_t>(HexValue(c));
      // "#$" with no digits yields an empty string.
      if (digits.size() == 1) return out;
    } else {
      for (char c : digits)
        code = code * 10 + static_cast<uint64_t>(c - '0');
    }
    // A code above 255 is a double-byte character, lead * 256 + trail.
    code &= 0xFFFF;
    if (code > 0xFF) out.push_back(static_cast<char>(code >> 8));
    // #65 gives "A", while #33440, which is 0x82A0, gives the two bytes 0x82 and 0xA0.
    out.push_back(static_cast<char>(code & 0xFF));
    return out;
  }
  // A quoted string; two quotes stand for one; an unterminated string runs to the end.
  for (std::size_t i = 1; i < token.size(); ++i) {
    if (token[i] == '\'') {
      if (i + 1 < token.size() && token[i + 1] == '\'') {
        out.push_back('\'');
        ++i;
        continue;
      }
      // A single quote ends the string, and anything after it is ignored.
      break;
    }
    out.push_back(token[i]);
  }
  return out;
}

// NaN fails both comparisons, so the negated test rejects it along with the infinities.
bool ZadRealToInteger(double v, int64_t& out) {
  // Every double in [-2^63, 2^63) truncates to a value that fits.
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return false;
  out = static_cast<int64_t>(std::trunc(v));
  return true;
}

bool ZadRoundToInteger(double v, int64_t& out) {
  if (!std::isfinite(v)) return false;
  double t = std::trunc(v);
  double diff = v - t;
  // t is odd when fmod gives a nonzero result: 2.5 has t=2 and diff 0.5, so it stays 2, while -3.5
  // has t=-3 and diff -0.5, so it becomes -4.
  if (diff > 0.5 || (diff == 0.5 && std::fmod(t, 2.0) != 0.0)) {
    t += 1.0;
  } else if (diff < -0.5 || (diff == -0.5 && std::fmod(t, 2.0) != 0.0)) {
    t -= 1.0;
  }
  // The rounded value must still fit, so 9.3e18 fails.
  return ZadRealToInteger(t, out);
}

std::string ZadIntToStr(int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string ZadFloatToStr(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  // This test also covers -0.0, so both zeros print as "0".
  if (v == 0) return "0";
  char buf[64];
  // Scientific format with 14 digits after the point gives the 15 significant digits; for 123.456
  // this is "1.23456000000000e+02".
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  std::string out;
  if (sci[0] == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  std::size_t epos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, epos))
    if (c != '.') digits.push_back(c);
  // Trailing zeros of the mantissa go, but at least one digit stays; in the example, digits become
  // "123456".
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();
  int exponent = 0;
  std::string_view es = sci.substr(epos + 1);
  if (!es.empty() && es[0] == '+') es.remove_prefix(1);
  // The '+' is removed first because from_chars does not accept it; "-05" reads as -5.
  std::from_chars(es.data(), es.data() + es.size(), exponent);
  // 1e15 prints as "1E15" and 0.00001 prints as "1E-5", while 0.0001 stays fixed as "0.0001".
  if (exponent >= 15 || exponent < -4) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('E');
    out.append(std::to_string(exponent));
    return out;
  }
  if (exponent >= 0) {
    auto int_digits = static_cast<std::size_t>(exponent) + 1;
    // 123.456 has exponent 2, so it needs 3 integer digits and gives "123.456"; 1.5e3 has digits
    // "15" padded to 4 and gives "1500".
    if (digits.size() <= int_digits) {
      out.append(digits);
      out.append(int_digits - digits.size(), '0');
    } else {
      out.append(digits, 0, int_digits);
      out.push_back('.');
      out.append(digits, int_digits);
    }
  } else {
    out.append("0.");
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits);
  }
  return out;
}

// A start below 1 is clamped without shortening length, so Copy('abc',0,2) gives 'ab'.
void ZadCopy(std::string_view s, int64_t start, int64_t length, std::string& out) {
  out.clear();
  const auto n = static_cast<int64_t>(s.size());
  if (start < 1) start = 1;
  if (length <= 0 || start > n) return;
  int64_t begin = start - 1;
  // Comparing against n - begin keeps begin + length from overflowing when length is huge.
  int64_t end = length >= n - begin ? n : begin + length;
  // Keep only the characters that lie wholly inside [begin, end).
  int64_t i = 0, from = -1;
  while (i < n) {
    // A lead byte in the last position counts as a single byte.
    int64_t len = (IsLeadByte(s[static_cast<std::size_t>(i)]) && i + 1 < n) ? 2 : 1;
    if (from < 0 && i >= begin) from = i;
    if (i + len > end) break;
    i += len;
  }
  if (from < 0 || i <= from) return;
  out.assign(s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(i - from)));
}

// walk only moves forward across successive matches; for a lead byte L, s = L,'A','A' and sub 'A',
// the match at 1 lies on a trail byte, and the next match at 2 returns 3.
int64_t ZadPos(std::string_view sub, std::string_view s) {
  if (sub.empty() || sub.size() > s.size()) return 0;
  std::size_t walk = 0;  // a character start, never past the candidate
  std::size_t from = 0;
  while (true) {
    std::size_t at = s.find(sub, from);
    if (at == std::string_view::npos) return 0;
    while (walk < at)
      walk += (IsLeadByte(s[walk]) && walk + 1 < s.size()) ? 2 : 1;
    if (walk == at) return static_cast<int64_t>(at) + 1;
    from = at + 1;  // the match began on a trail byte
  }
}

namespace {
template <bool kUpper>
void ChangeCase(std::string_view s, std::string& out) {
  // After copying, only ASCII letters are flipped by XOR 0x20; a lead byte in the last position
  // moves i past n, which ends the loop.
  out.assign(s);
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char b = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(b)) {
      ++i;  // the trail byte stays as it is
    } else if (kUpper ? (b >= 'a' && b <= 'z') : (b >= 'A' && b <= 'Z')) {
      out[i] = static_cast<char>(b ^ 0x20);
    }
  }
}
}  // namespace

void ZadUpperCase(std::string_view s, std::string& out) {
  ChangeCase<true>(s, out);
}
void ZadLowerCase(std::string_view s, std::string& out) {
  ChangeCase<false>(s, out);
}

// Works on bytes and may split a character; an index outside 1..n or a count of 0 or below leaves
// a plain copy, and Delete('abcdef',5,10) gives 'abcd'.
void ZadDelete(std::string_view s, int64_t index, int64_t count, std::string& out) {
  out.assign(s);
  const auto n = static_cast<int64_t>(s.size());
  if (index < 1 || index > n || count <= 0) return;
  int64_t len = std::min(count, n - index + 1);
  out.erase(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(len));
}

void ZadInsert(std::string_view source, std::string_view s, int64_t index, std::string& out) {
  out.assign(s);
  if (source.empty()) return;
  const auto n = static_cast<int64_t>(s.size());
  // The index is clamped to 1..n+1, so Insert('X','abc',99) gives 'abcX'.
  if (index < 1) index = 1;
  if (index > n + 1) index = n + 1;
  out.insert(static_cast<std::size_t>(index - 1), source);
}

// The trim functions return views into s, so the caller must copy them before s changes; the Trim
// handlers assign them at once.
std::string_view ZadTrimLeft(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && IsBlank(s[b]))
    ++b;
  return s.substr(b);
}

std::string_view ZadTrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1]))
    --e;
  return s.substr(0, e);
}

std::string_view ZadTrim(std::string_view s) {
  return ZadTrimRight(ZadTrimLeft(s));
}

int64_t ZadCompareStr(std::string_view a, std::string_view b) {
  // std::char_traits<char> compares bytes as unsigned char, so bytes of 0x80 and above sort after
  // ASCII.
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace poro
