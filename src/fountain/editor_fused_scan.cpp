// The default parser's fast path: one fused scan with the same result as the table-driven
// ScanToken. tests/fountain/scan_differential_test.cpp keeps the two equal.
#include <bit>
#include <cstring>
#include <typeinfo>

#include "fountain/editor_fountain.h"
#include "fountain/editor_parser.h"

namespace poro {

using namespace token_class;

// ---- The fused scan ----
//
// Next for a parser with the stock handlers: the same tests in the same order as ScanToken and
// the byte handlers, but with the run loops inline, the byte class taken from one table and the
// tests called directly. Resuming a cut token still goes through the tables.

namespace {
enum : std::uint8_t {
  kcSymbol,
  kcTab,
  kcDigit,
  kcAnk,
  kcLead,  // a double-byte character (or a lone lead byte)
  kcKanaSymbol,
  kcKana,
  kcOther,  // NUL, LF, CR: never a token start after the blanks; left to the table
};

constexpr std::array<std::uint8_t, 256> MakeDispatch() {
  std::array<std::uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    std::uint8_t c = kcSymbol;
    if (b == 0x00 || b == 0x0A || b == 0x0D) {
      c = kcOther;
    } else if (b == 0x09) {
      c = kcTab;
    } else if (b >= '0' && b <= '9') {
      c = kcDigit;
    } else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_') {
      c = kcAnk;
    } else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
      c = kcLead;
    } else if (b >= 0xA1 && b <= 0xA5) {
      c = kcKanaSymbol;
    } else if (b >= 0xA6 && b <= 0xDF) {
      c = kcKana;
    }
    t[static_cast<std::size_t>(b)] = c;
  }
  return t;
}
constexpr std::array<std::uint8_t, 256> kDispatch = MakeDispatch();

// Double-byte characters (lead * 256 + trail) by the runs they continue.
enum : std::uint8_t {
  kwInt = 1,    // full-width digits, and "，" "．"
  kwAlph = 2,   // full-width letters
  kwHira = 4,   // hiragana, and "ー" "－"
  kwKana = 8,   // katakana, and "ー" "－"
  kwKanji = 16  // a kanji lead byte with a trail byte from 0x40
};

constexpr bool KanjiLead(int b) {
  return (b >= 0x88 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

struct TDoubleByteTables {
  std::array<std::uint8_t, 65536> run{};    // the runs a character continues
  std::array<std::uint8_t, 65536> start{};  // the kind of token a character starts
  // The kind a character starts when a batch of double-byte tokens may hold it (a character
  // whose token the run loops end or continue like any other), else 0.
  std::array<std::uint8_t, 65536> batch{};
};

constexpr TDoubleByteTables MakeDoubleByteTables() {
  TDoubleByteTables t{};
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int tr = 0; tr < 256; ++tr) {
      const auto i = static_cast<std::size_t>(lead * 256 + tr);
      std::uint8_t run = 0;
      std::uint8_t start = toDBSymbol;
      if (lead == 0x81) {
        if (tr == 0x43 || tr == 0x44) run = kwInt;
        if (tr == 0x5B || tr == 0x7C) run = kwHira | kwKana;
      } else if (lead == 0x82) {
        if (tr < 0x40) {
          start = toSymbol;  // not a character: the lead byte stands alone
        } else if (tr >= 0x4F && tr <= 0x58) {
          run = kwInt;
          start = toDBInt;
        } else if ((tr >= 0x60 && tr <= 0x79) || (tr >= 0x81 && tr <= 0x9A)) {
          run = kwAlph;
          start = toDBAlph;
        } else if (tr >= 0x9F && tr <= 0xF1) {
          run = kwHira;
          start = toDBHira;
        }
      } else if (lead == 0x83) {
        if (tr < 0x40 || tr >= 0xF1) {
          start = toSymbol;
        } else if (tr <= 0x96) {
          run = kwKana;
          start = toDBKana;
        }
      } else if (KanjiLead(lead)) {
        start = toDBKanji;
        if (tr >= 0x40) run = kwKanji;
      }
      t.run[i] = run;
      t.start[i] = start;
      // A kanji lead before a byte below 0x40 ends a kanji run with one byte: left to the scan.
      if (start != toSymbol && !(start == toDBKanji && !(run & kwKanji))) t.batch[i] = start;
    }
  }
  return t;
}
constexpr TDoubleByteTables kDoubleByte = MakeDoubleByteTables();

// The run a token of a double-byte kind continues over.
constexpr std::array<std::uint8_t, 32> MakeRunOfKind() {
  std::array<std::uint8_t, 32> t{};
  t[toDBInt] = kwInt;
  t[toDBAlph] = kwAlph;
  t[toDBHira] = kwHira;
  t[toDBKana] = kwKana;
  t[toDBKanji] = kwKanji;
  return t;
}
constexpr std::array<std::uint8_t, 32> kRunOfKind = MakeRunOfKind();

// The end of the run of word bytes ("0"-"9", "A"-"Z", "_", "a"-"z") from p: eight bytes at a
// time while eight bytes are left, so that where a word ends costs no branch per byte.
inline const unsigned char* WordEnd(const unsigned char* p, const unsigned char* e) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  // Per byte (of the low 7 bits x): the high bit is set when x >= lo, or when x > hi.
  auto at_least = [](std::uint64_t x, unsigned lo) { return (x + kOnes * (0x80 - lo)) & kHigh; };
  auto above = [](std::uint64_t x, unsigned hi) { return (x + kOnes * (0x7F - hi)) & kHigh; };
  while (e - p >= 8) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    const std::uint64_t x = v & ~kHigh;
    const std::uint64_t word =
        ~v & kHigh &
        ((at_least(x, '0') & ~above(x, '9')) | (at_least(x, 'A') & ~above(x, 'Z')) |
         (at_least(x, 'a') & ~above(x, 'z')) | (at_least(x, '_') & ~above(x, '_')));
    const std::uint64_t other = ~word & kHigh;
    if (other) {
      const int bits = std::endian::native == std::endian::big ? std::countl_zero(other)
                                                               : std::countr_zero(other);
      return p + bits / 8;
    }
    p += 8;
  }
  while (p < e && (kTable[*p] & kAnk))
    ++p;
  return p;
}
}  // namespace

bool TEditorParser::StockHandlers() const {
  return typeid(*this) == typeid(TEditorParser);
}

void TEditorParser::NewData(std::string_view text, const TRowAttributeData& data) {
  TFountainParser::NewData(text, data);
  FFused = StockHandlers();
  FQueuePos = FQueueLen = 0;
}

std::uint8_t TEditorParser::Next() {
  if (FQueuePos < FQueueLen) {
    // The next token of a batch: tokens of a batch follow each other without blanks.
    const auto i = static_cast<std::size_t>(FQueuePos++);
    FTokenStart = FQueueStart[i];
    FP = FTokenEnd = FQueueStart[i + 1];
    FToken = FQueueKind[i];
    FIsWrapped = false;
    return FToken;
  }
  if (FFused && FWrappedToken == 0) return FusedNext();
  return TFountainParser::Next();
}

std::uint8_t TEditorParser::FusedNext() {
  const unsigned char* p = FTokenEnd;
  const unsigned char* const e = FEnd;
  while (p < e && (kTable[*p] & kBlank))
    ++p;
  FP = FTokenStart = p;
  FIsWrapped = false;
  if (p >= e) {
    FToken = toEof;
  } else {
    if (FBracketIndex < 0) {
      FusedScan(p);
    } else {
      TFountainParser::BracketProc();
    }
    if (FP == FTokenStart && FToken != toEof) {
      FToken = toSymbol;
      FP = NextChar(FP);
    }
  }
  FTokenEnd = FP;
  return FToken;
}

void TEditorParser::FusedScan(const unsigned char* p) {
  const unsigned char* const e = FEnd;
  const unsigned char b = *p;
  const unsigned char* word_end = nullptr;  // end of the word at p, when the mail test found it
  if (const std::uint8_t f = FScanFlags[b]) {
    if ((f & kScanBracket) && FBracketIndex == -1 && TFountainParser::IsBracketProc())
      return TFountainParser::BracketProc();
    if ((f & kScanMail) && p >= FMailFailEnd) {
      // Word characters are mail characters without "@" and ".": when the word at p is followed
      // by a byte that is not a mail character, the mail test fails there.
      const unsigned char* q = WordEnd(p, e);
      if (q == e || !(kTable[*q] & kMail)) {
        FMailFailEnd = q;
        word_end = q;
      } else if (TFountainParser::IsMailProc()) {
        return TFountainParser::MailProc();
      }
    }
    if ((f & kScanUrl) && TFountainParser::IsUrlProc()) return TFountainParser::UrlProc();
    if ((f & kScanComment) && TEditorParser::IsCommenter()) return TFountainParser::CommenterProc();
    if ((f & kScanQuote) && TEditorParser::IsQuotation()) return TEditorParser::QuotationProc();
    if ((f & kScanControl) && TEditorParser::IsHexControlCode())
      return TEditorParser::HexControlCodeProc();
    if ((f & kScanControl) && TEditorParser::IsControlCode())
      return TEditorParser::ControlCodeProc();
    if ((f & kScanHex) && TEditorParser::IsHexPrefix()) return TFountainParser::HexProc();
  }
  switch (kDispatch[b]) {
    case kcAnk:
      if (!word_end) word_end = WordEnd(p + 1, e);
      FToken = toAnk;
      FP = word_end;
      return;
    case kcSymbol:
      FToken = toSymbol;
      FP = p + 1;
      return;
    case kcTab:
      FToken = toTab;
      FP = p + 1;
      return;
    case kcDigit:
      return TFountainParser::IntegerProc();
    case kcLead: {
      if (p + 1 >= e) break;  // a lead byte that ends the text stands alone
      const std::size_t code = static_cast<std::size_t>(b) << 8 | p[1];
      const std::uint8_t kind = kDoubleByte.start[code];
      if (kind == toSymbol) break;
      if (FBatchDoubleByte && kDoubleByte.batch[code] && QueueDoubleByteRun(p)) return;
      FToken = kind;
      const std::uint8_t run = kRunOfKind[kind];
      if (run == kwKanji) {
        // The run of kanji lead bytes: a lead followed by a byte below 0x40 is one byte of it,
        // and the last.
        while (p + 1 < e && (kDoubleByte.run[static_cast<std::size_t>(p[0]) << 8 | p[1]] & run))
          p += 2;
        if (p + 1 < e && KanjiLead(*p)) ++p;
      } else {
        p += 2;
        while (p + 1 < e && (kDoubleByte.run[static_cast<std::size_t>(p[0]) << 8 | p[1]] & run))
          p += 2;
      }
      FP = p;
      return;
    }
    case kcKanaSymbol:
      FToken = toKanaSymbol;
      FP = p + 1;
      return;
    case kcKana:
      ++p;
      while (p < e && (kTable[*p] & kKana))
        ++p;
      FToken = toKana;
      FP = p;
      return;
    default:
      return (this->*FCharMethods[b])();
  }
  // A lead byte that ends the text, or one that starts no character, is a byte of its own.
  FToken = toSymbol;
  FP = p + 1;
}

// Cuts the stretch of double-byte characters from p into tokens in one pass, without a branch per
// token end, and makes the first of them current; the next calls of Next take the others. The
// stretch's last token is not queued: it may end in a way only the scan knows (the row end, a
// lone lead byte, a kanji run's last byte), so the scan takes it from its start as before.
// Returns false when the stretch holds one token only.
bool TEditorParser::QueueDoubleByteRun(const unsigned char* p) {
  const unsigned char* const e = FEnd;
  // Token i runs from FQueueStart[i] to FQueueStart[i + 1]. Every step writes the slot after
  // the last token; only a cut keeps it. Selections are done with masks so that no branch
  // depends on where a token ends.
  FQueueStart[0] = p;
  FQueueKind[0] = kDoubleByte.batch[static_cast<std::size_t>(p[0]) << 8 | p[1]];
  std::uint8_t run = kRunOfKind[FQueueKind[0]];
  int n = 0;
  p += 2;
  while (p + 1 < e && n < kQueueSize) {
    const std::size_t code = static_cast<std::size_t>(p[0]) << 8 | p[1];
    const std::uint8_t k = kDoubleByte.batch[code];
    if (k == 0) break;
    const int cut = (kDoubleByte.run[code] & run) == 0;
    const auto mask = static_cast<std::uint8_t>(-cut);
    FQueueStart[static_cast<std::size_t>(n + 1)] = p;
    FQueueKind[static_cast<std::size_t>(n + 1)] = k;
    n += cut;
    run = static_cast<std::uint8_t>((run & ~mask) | (kRunOfKind[k] & mask));
    p += 2;
  }
  if (n == 0) return false;
  FQueueLen = n;
  FQueuePos = 1;
  FToken = FQueueKind[0];
  FP = FQueueStart[1];
  return true;
}

}  // namespace poro
