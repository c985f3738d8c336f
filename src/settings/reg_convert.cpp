// Integers and colours as the settings store writes and reads them.
#include "settings/reg_convert.h"

#include <array>
#include <cstdio>

namespace poro {
namespace {

struct ColorName {
  std::int32_t color;
  const char* name;
  bool written;  // false: read only, for names that older stores did not know
};

// A colour with this high bit set is a system colour, and the low bits are its index: kSys | 5 is
// clWindow.
constexpr std::int32_t kSys = static_cast<std::int32_t>(0x80000000u);

// Order matters. ColorToString returns the first written entry with that value, and
// TryStringToColor returns the first entry whose name matches. The entries marked not written are
// found by name but never produced, so clMoneyGreen is stored as "$00C0DCC0".
constexpr std::array<ColorName, 47> kColorNames{{
    {0x000000, "clBlack", true},          {0x000080, "clMaroon", true},
    {0x008000, "clGreen", true},          {0x008080, "clOlive", true},
    {0x800000, "clNavy", true},           {0x800080, "clPurple", true},
    {0x808000, "clTeal", true},           {0x808080, "clGray", true},
    {0xC0C0C0, "clSilver", true},         {0x0000FF, "clRed", true},
    {0x00FF00, "clLime", true},           {0x00FFFF, "clYellow", true},
    {0xFF0000, "clBlue", true},           {0xFF00FF, "clFuchsia", true},
    {0xFFFF00, "clAqua", true},           {0xFFFFFF, "clWhite", true},
    {kSys | 0, "clScrollBar", true},      {kSys | 1, "clBackground", true},
    {kSys | 2, "clActiveCaption", true},  {kSys | 3, "clInactiveCaption", true},
    {kSys | 4, "clMenu", true},           {kSys | 5, "clWindow", true},
    {kSys | 6, "clWindowFrame", true},    {kSys | 7, "clMenuText", true},
    {kSys | 8, "clWindowText", true},     {kSys | 9, "clCaptionText", true},
    {kSys | 10, "clActiveBorder", true},  {kSys | 11, "clInactiveBorder", true},
    {kSys | 12, "clAppWorkSpace", true},  {kSys | 13, "clHighlight", true},
    {kSys | 14, "clHighlightText", true}, {kSys | 15, "clBtnFace", true},
    {kSys | 16, "clBtnShadow", true},     {kSys | 17, "clGrayText", true},
    {kSys | 18, "clBtnText", true},       {kSys | 19, "clInactiveCaptionText", true},
    {kSys | 20, "clBtnHighlight", true},  {kSys | 21, "cl3DDkShadow", true},
    {kSys | 22, "cl3DLight", true},       {kSys | 23, "clInfoText", true},
    {kSys | 24, "clInfoBk", true},        {0x1FFFFFFF, "clNone", true},
    {0x20000000, "clDefault", true},      {0xC0DCC0, "clMoneyGreen", false},
    {0xF0CAA6, "clSkyBlue", false},       {0xF0FBFF, "clCream", false},
    {0xA4A0A0, "clMedGray", false},
}};

// Only ASCII a to z are folded. Every other byte, including multibyte Shift-JIS bytes, must match
// exactly.
bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Parses an optional sign, then either "$" and hexadecimal digits or decimal digits. The sign must
// come before "$", any other character gives nullopt, and empty text after the sign also gives
// nullopt.
std::optional<std::int32_t> TryStrToInt(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  if (s[0] == '$') {
    s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
      int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      v = v * 16 + static_cast<unsigned>(d);
      // The range is checked after each digit, so long text stops early, while leading zeros cost
      // nothing: "$000000001" is 1.
      if (v > 0xFFFFFFFFu) return std::nullopt;
    }
    std::uint32_t u = static_cast<std::uint32_t>(v);
    // A negative hexadecimal value wraps in 32 bits: "-$1" gives 0xFFFFFFFF, which is -1, the same
    // as "$FFFFFFFF".
    if (negative) u = 0u - u;
    return static_cast<std::int32_t>(u);
  }
  std::int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // The limit is one above INT32_MAX, so the magnitude of INT32_MIN is accepted. "-2147483648"
    // passes, while "2147483648" is refused by the check after the sign.
    if (v > 2147483648LL) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

std::int32_t StrToIntDef(std::string_view s, std::int32_t def) {
  std::optional<std::int32_t> v = TryStrToInt(s);
  return v ? *v : def;
}

std::string IntToStr(std::int64_t v) {
  return std::to_string(v);
}

// Named colours are written by name, and any other value as "$" and eight upper-case digits:
// 0x123456 gives "$00123456".
std::string ColorToString(std::int32_t color) {
  for (const ColorName& c : kColorNames)
    if (c.written && c.color == color) return c.name;
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<std::uint32_t>(color));
  return buf;
}

// Names are tried before numbers, in any letter case: "CLRED" gives 0x0000FF, and "$000000FF"
// gives the same colour.
std::optional<std::int32_t> TryStringToColor(std::string_view s) {
  for (const ColorName& c : kColorNames)
    if (SameAsciiText(s, c.name)) return c.color;
  return TryStrToInt(s);
}

}  // namespace poro
