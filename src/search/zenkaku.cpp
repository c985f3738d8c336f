// Full-width forms and letter-case folding for the text search engine.
#include "search/zenkaku.h"

namespace poro {

namespace {

constexpr bool IsLead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

constexpr TFullWidthForm Double(unsigned code) {
  TFullWidthForm f;
  f.Len = 2;
  f.Bytes[0] = static_cast<std::uint8_t>(code >> 8);
  f.Bytes[1] = static_cast<std::uint8_t>(code & 0xFF);
  return f;
}

// Shift-JIS code of the katakana at JIS X 0208 row 5, `cell`.
constexpr TFullWidthForm KatakanaCell(unsigned cell) {
  // Row 0x25 is odd: lead 0x83, trail cell + 0x1F below 0x60 and cell + 0x20 from 0x60 on.
  return Double(0x8300 + cell + (cell >= 0x60 ? 0x20 : 0x1F));
}

constexpr std::array<TKanaJis, 256> MakeKanaJisTable() {
  // Cells for 0xA6-0xDD; 0xB0 (the prolonged sound mark) is not a kana of the table.
  constexpr std::uint8_t cells[] = {
      0x72, 0x21, 0x23, 0x25, 0x27, 0x29, 0x63, 0x65, 0x67, 0x43,  // ｦ ｧ-ｫ ｬ-ｮ ｯ
      0x00,                                                        // ｰ
      0x22, 0x24, 0x26, 0x28, 0x2A,                                // ｱ-ｵ
      0x2B, 0x2D, 0x2F, 0x31, 0x33,                                // ｶ-ｺ
      0x35, 0x37, 0x39, 0x3B, 0x3D,                                // ｻ-ｿ
      0x3F, 0x41, 0x44, 0x46, 0x48,                                // ﾀ-ﾄ
      0x4A, 0x4B, 0x4C, 0x4D, 0x4E,                                // ﾅ-ﾉ
      0x4F, 0x52, 0x55, 0x58, 0x5B,                                // ﾊ-ﾎ
      0x5E, 0x5F, 0x60, 0x61, 0x62,                                // ﾏ-ﾓ
      0x64, 0x66, 0x68,                                            // ﾔ ﾕ ﾖ
      0x69, 0x6A, 0x6B, 0x6C, 0x6D,                                // ﾗ-ﾛ
      0x6F, 0x73,                                                  // ﾜ ﾝ
  };
  std::array<TKanaJis, 256> t{};
  for (unsigned b = 0xA6; b <= 0xDD; ++b) {
    t[b].Cell = cells[b - 0xA6];
    t[b].Voiceable = (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE);
  }
  return t;
}

constexpr std::array<TFullWidthForm, 256> MakeFullWidthTable() {
  std::array<TFullWidthForm, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    t[b].Len = 1;
    t[b].Bytes[0] = static_cast<std::uint8_t>(b);
  }
  t[0x20] = Double(0x8140);
  for (unsigned b = '0'; b <= '9'; ++b)
    t[b] = Double(0x824F + (b - '0'));
  for (unsigned b = 'A'; b <= 'Z'; ++b)
    t[b] = Double(0x8260 + (b - 'A'));
  for (unsigned b = 'a'; b <= 'z'; ++b)
    t[b] = Double(0x8281 + (b - 'a'));
  constexpr struct {
    char ch;
    unsigned code;
  } symbols[] = {
      {'!', 0x8149},  {'"', 0x8168}, {'#', 0x8194}, {'$', 0x8190}, {'%', 0x8193}, {'&', 0x8195},
      {'\'', 0x8166}, {'(', 0x8169}, {')', 0x816A}, {'*', 0x8196}, {'+', 0x817B}, {',', 0x8143},
      {'-', 0x817C},  {'.', 0x8144}, {'/', 0x815E}, {':', 0x8146}, {';', 0x8147}, {'<', 0x8183},
      {'=', 0x8181},  {'>', 0x8184}, {'?', 0x8148}, {'@', 0x8197}, {'[', 0x816D}, {'\\', 0x818F},
      {']', 0x816E},  {'^', 0x814F}, {'_', 0x8151}, {'`', 0x814D}, {'{', 0x816F}, {'|', 0x8162},
      {'}', 0x8170},  {'~', 0x8150},
  };
  for (const auto& s : symbols)
    t[static_cast<unsigned char>(s.ch)] = Double(s.code);
  t[0xA1] = Double(0x8142);  // ｡ 。
  t[0xA2] = Double(0x8175);  // ｢ 「
  t[0xA3] = Double(0x8176);  // ｣ 」
  t[0xA4] = Double(0x8141);  // ､ 、
  t[0xA5] = Double(0x8145);  // ･ ・
  t[0xB0] = Double(0x815B);  // ｰ ー
  t[0xDE] = Double(0x814A);  // ﾞ ゛
  t[0xDF] = Double(0x814B);  // ﾟ ゜
  const auto kana = MakeKanaJisTable();
  for (unsigned b = 0xA6; b <= 0xDD; ++b) {
    if (kana[b].Cell != 0) t[b] = KatakanaCell(kana[b].Cell);
  }
  return t;
}

}  // namespace

constinit const std::array<TKanaJis, 256> KanaJisTable = MakeKanaJisTable();
constinit const std::array<TFullWidthForm, 256> FullWidthTable = MakeFullWidthTable();

TFullWidthForm CombineVoicedKana(unsigned char kana, unsigned char mark) {
  TFullWidthForm none;
  none.Len = 0;
  if (mark == kVoicedMark) {
    if (kana == 0xB3) return Double(0x8394);  // ｳﾞ ヴ
    if (KanaJisTable[kana].Voiceable) return KatakanaCell(KanaJisTable[kana].Cell + 1u);
  } else if (mark == kSemiVoicedMark) {
    // Only the ha row takes the semi-voiced mark; ｶﾟ stays カ followed by ゜.
    if (kana >= 0xCA && kana <= 0xCE) return KatakanaCell(KanaJisTable[kana].Cell + 2u);
  }
  return none;
}

std::string ToZenkaku(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (IsLead(b)) {
      out += text.substr(i, 2);  // a lead byte at the very end is copied alone
      i += 2;
      continue;
    }
    if (i + 1 < n) {
      const TFullWidthForm c = CombineVoicedKana(b, static_cast<unsigned char>(text[i + 1]));
      if (c.Len == 2) {
        out.push_back(static_cast<char>(c.Bytes[0]));
        out.push_back(static_cast<char>(c.Bytes[1]));
        i += 2;
        continue;
      }
    }
    const TFullWidthForm& f = FullWidthTable[b];
    out.append(reinterpret_cast<const char*>(f.Bytes), f.Len);
    ++i;
  }
  return out;
}

bool CompareDoubleByte(unsigned char p0, unsigned char p1, unsigned char t0, unsigned char t1) {
  if (p0 == t0) {
    if (p1 == t1) return true;
    unsigned char u0 = t0, u1 = t1;
    return UpperCaseDoubleByte(u0, u1) && u0 == p0 && u1 == p1;
  }
  if (p0 == 0x87 && t0 == 0xEE && t1 >= 0xEF && t1 <= 0xF8) return p1 == t1 - 0xEF + 0x54;
  return false;
}

bool UpperCaseDoubleByte(unsigned char& c0, unsigned char& c1) {
  int d = 0;
  switch (c0) {
    case 0x82:  // ａ-ｚ
      if (c1 >= 0x81 && c1 <= 0x9A) d = 0x21;
      break;
    case 0x83:  // α-ω
      if (c1 >= 0xBF && c1 <= 0xD6) d = 0x20;
      break;
    case 0x84:  // а-я, with a gap at 0x7F
      if (c1 >= 0x70 && c1 <= 0x7E) d = 0x30;
      if (c1 >= 0x80 && c1 <= 0x91) d = 0x31;
      break;
    case 0xEE:  // ⅰ-ⅹ have their capitals under another lead byte
      if (c1 >= 0xEF && c1 <= 0xF8) {
        c0 = 0x87;
        c1 = static_cast<unsigned char>(c1 - 0xEF + 0x54);
        return true;
      }
      break;
    default:
      break;
  }
  if (d == 0) return false;
  c1 = static_cast<unsigned char>(c1 - d);
  return true;
}

}  // namespace poro
