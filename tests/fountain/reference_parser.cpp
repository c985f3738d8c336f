// The reference copy of the table-dispatched tokenizer (see reference_parser.h).
#include "reference_parser.h"

#include <algorithm>
#include <cstring>

namespace poro {
namespace reference {

namespace token_class {

namespace {
// Builds the byte-class table once: each entry is a bit set of the token_class flags, so one byte
// can be in several classes. For example '5' is kDigit, kAnk, kHex, kMail and kUrl at once.
constexpr std::array<std::uint16_t, 256> MakeTable() {
  std::array<std::uint16_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    std::uint16_t f = 0;
    const bool digit = b >= '0' && b <= '9';
    const bool upper = b >= 'A' && b <= 'Z';
    const bool lower = b >= 'a' && b <= 'z';
    // Blanks include NUL, LF and CR but not the tab (0x09), so SkipBlanks leaves a tab for TabProc
    // to return as its own toTab token.
    if ((b >= 0x00 && b <= 0x08) || (b >= 0x0A && b <= 0x20)) f |= kBlank;
    if (digit) f |= kDigit;
    if (digit || upper || lower || b == '_') f |= kAnk;
    if (digit || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f')) f |= kHex;
    if (digit || upper || lower || b == '!' || b == '$' || b == '%' || b == '&' || b == '*' ||
        b == ',' || b == '-' || b == '.' || b == '/' || b == ';' || b == '=' || b == '?' ||
        b == '@' || b == '^' || b == '_' || b == '~')
      f |= kMail;
    if (digit || upper || lower || b == '#' || b == '%' || b == '&' || b == '+' || b == '-' ||
        b == '.' || b == '/' || b == ':' || b == '=' || b == '?' || b == '_' || b == '~')
      f |= kUrl;
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) f |= kLead;
    if ((b >= 0x88 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) f |= kKanjiLead;
    if (b >= 0xA6 && b <= 0xDF) f |= kKana;
    t[static_cast<std::size_t>(b)] = f;
  }
  return t;
}
}  // namespace

const std::array<std::uint16_t, 256> kTable = MakeTable();

}  // namespace token_class

using namespace token_class;

namespace {
// True when byte b has at least one of the class bits in cls.
inline bool Is(unsigned char b, std::uint16_t cls) {
  return (kTable[b] & cls) != 0;
}
}  // namespace

RFountainParser::RFountainParser(TFountain* fountain) {
  if (!fountain) throw EFountainError("RFountainParser.Create need instance of TFountain");
  FFountain = fountain;
  const TFountainBracketCollection& items = fountain->Brackets();
  // FBrackets keeps every item, even one with an empty side, so its indices stay equal to the
  // fountain's item indices that TokenToFountainColor uses.
  FBrackets.reserve(static_cast<std::size_t>(items.Count()));
  for (int i = 0; i < items.Count(); ++i) {
    const TFountainBracketItem& item = items.Items(i);
    FBrackets.push_back({item.LeftBracket, item.RightBracket});
    // An item without a right bracket would open a region that never closes: it never opens.
    if (!item.LeftBracket.empty() && !item.RightBracket.empty())
      FBracketFirst.set(static_cast<unsigned char>(item.LeftBracket[0]));
  }
  InitMethodTable();
}

// With no fountain, FFountain stays null and no brackets are copied, so IsReserveWord is always
// false and IsBracketProc never finds a bracket.
RFountainParser::RFountainParser(NoFountain) {
  InitMethodTable();
}

RFountainParser::~RFountainParser() = default;

// The fountain argument is ignored; the parser scans with the base tables only.
RTokenParser::RTokenParser(TFountain* /*fountain*/) : RFountainParser(NoFountain{}) {}

void RFountainParser::InitMethodTable() {
  // The order of the tests matters: digits are also kAnk, so they are checked first and go to
  // IntegerProc. The byte ranges below send lead bytes to the double-byte handlers. Every byte
  // that no test picks gets SymbolProc.
  for (int b = 0; b < 256; ++b) {
    TMethod m = &RFountainParser::SymbolProc;
    const auto c = static_cast<unsigned char>(b);
    if (b == 0x00) {
      m = &RFountainParser::NullProc;
    } else if (b == 0x09) {
      m = &RFountainParser::TabProc;
    } else if (b == 0x0A) {
      m = &RFountainParser::LFProc;
    } else if (b == 0x0D) {
      m = &RFountainParser::CRProc;
    } else if (Is(c, kDigit)) {
      m = &RFountainParser::IntegerProc;
    } else if (Is(c, kAnk)) {
      m = &RFountainParser::AnkProc;
    } else if (b == 0x81 || (b >= 0x84 && b <= 0x87)) {
      m = &RFountainParser::DBSymbolProc;
    } else if (b == 0x82 || b == 0x83) {
      m = &RFountainParser::WideCharProc;
    } else if (Is(c, kKanjiLead)) {
      m = &RFountainParser::KanjiProc;
    } else if (b >= 0xA1 && b <= 0xA5) {
      m = &RFountainParser::KanaSymbolProc;
    } else if (Is(c, kKana)) {
      m = &RFountainParser::KanaProc;
    }
    FCharMethods[static_cast<std::size_t>(b)] = m;
    // FTokenMethods is indexed by token kind, not by byte. WrappedTokenProc uses it to rescan a
    // cut token by its kind from the start of the next row.
    FTokenMethods[static_cast<std::size_t>(b)] = &RFountainParser::SymbolProc;
  }
  FTokenMethods[toInteger] = &RFountainParser::IntegerProc;
  // A cut float resumes through IntegerProc as well, which yields toFloat again once it meets '.'
  // or 'E'.
  FTokenMethods[toFloat] = &RFountainParser::IntegerProc;
  FTokenMethods[toBracket] = &RFountainParser::BracketProc;
  FTokenMethods[toComment] = &RFountainParser::CommenterProc;
  FTokenMethods[toReserve] = &RFountainParser::ReserveWordProc;
  FTokenMethods[toAnk] = &RFountainParser::AnkProc;
  FTokenMethods[toDBSymbol] = &RFountainParser::DBSymbolProc;
  for (int k = toDBInt; k <= toDBKana; ++k)
    FTokenMethods[static_cast<std::size_t>(k)] = &RFountainParser::WideCharProc;
  FTokenMethods[toDBKanji] = &RFountainParser::KanjiProc;
  FTokenMethods[toKanaSymbol] = &RFountainParser::KanaSymbolProc;
  FTokenMethods[toKana] = &RFountainParser::KanaProc;
  FTokenMethods[toUrl] = &RFountainParser::UrlProc;
  FTokenMethods[toMail] = &RFountainParser::MailProc;
  FTokenMethods[toHex] = &RFountainParser::HexProc;
  FTokenMethods[toSingleQuotation] = &RFountainParser::SingleQuotationProc;
  FTokenMethods[toDoubleQuotation] = &RFountainParser::DoubleQuotationProc;
}

void RFountainParser::NewData(std::string_view text, const TRowAttributeData& data) {
  // Only pointers into text are kept, so text must stay alive and unchanged until the scan of it
  // is over.
  FBuffer = reinterpret_cast<const unsigned char*>(text.data());
  FEnd = FBuffer + text.size();
  FTokenEnd = FTokenStart = FP = FBuffer;
  // -2 means no current token belongs to a bracket region. It is set by BracketProc and
  // WrappedTokenProc.
  FTokenBracketIndex = -2;
  FToken = toEof;
  FIsWrapped = false;
  FRowAttribute = data.RowAttribute;
  FPrevRowAttribute = data.PrevRowAttribute;
  FBracketIndex = data.BracketIndex;
  FCustomInt1 = data.CustomInt1;
  // A negative stored count becomes 0, which WrappedTokenProc reads as "resume by kind".
  FWrappedByte = std::max(0, data.WrappedByte);
  FCustomInt2 = data.CustomInt2;
  FWrappedToken = data.WrappedToken;
  FCustomByte = data.CustomByte;
  FCustomStr = data.CustomStr;
  // Forgets the failed mail run of any earlier text.
  FMailFailEnd = FBuffer;
}

std::uint8_t RFountainParser::Next() {
  // A cut token resumes at the very start of the row: its stored length counts from there, and
  // the blanks it holds belong to it.
  if (FWrappedToken == 0) SkipBlanks();
  // Each token starts where the previous one ended (after skipped blanks), so tokens tile the text
  // with no gaps except blanks.
  FP = FTokenStart = FTokenEnd;
  // Set before dispatch so that QuotedString knows the row starts inside a string and does not
  // look for an opening quote.
  FIsWrapped = FWrappedToken != 0;
  if (FP >= FEnd) {
    FToken = toEof;
  } else if (FWrappedToken != 0) {
    WrappedTokenProc();
  } else {
    if (FBracketIndex < 0) {
      ScanToken();
    } else {
      BracketProc();
    }
    // A handler that took nothing would stall the scan: take one character as a symbol.
    if (FP == FTokenStart && FToken != toEof) {
      FToken = toSymbol;
      FP = NextChar(FP);
    }
  }
  FTokenEnd = FP;
  return FToken;
}

void RFountainParser::SkipBlanks() {
  const unsigned char* p = FTokenEnd;
  while (p < FEnd && Is(*p, kBlank))
    ++p;
  FTokenEnd = p;
}

bool RFountainParser::IsReserveWord() {
  // The test looks up TokenString, the span FTokenStart to FTokenEnd, so it only holds after Next
  // has set both.
  if (FIsWrapped || !FFountain) return false;
  if (FToken == toEof || FToken == toBracket || FToken == toComment) return false;
  return FFountain->ReserveWordList().IndexOf(TokenString()) >= 0;
}

bool RFountainParser::MatchAt(const unsigned char* p, std::string_view s) const {
  // Bounds-checked, so a pattern longer than the rest of the text never matches. An empty s always
  // matches.
  return static_cast<std::size_t>(FEnd - p) >= s.size() && std::memcmp(p, s.data(), s.size()) == 0;
}

bool RFountainParser::IsBracketProc() {
  // FBracketFirst holds only first bytes of items with both sides set, which makes this a quick
  // reject for most bytes.
  if (!FBracketFirst[*FP]) return false;
  for (std::size_t i = 0; i < FBrackets.size(); ++i) {
    const Bracket& b = FBrackets[i];
    if (b.Left.empty() || b.Right.empty()) continue;
    // The first matching item in list order wins. With items "(" and "(*", text "(*" always opens
    // the "(" item.
    if (MatchAt(FP, b.Left)) {
      FBracketIndex = static_cast<int>(i);
      FP += b.Left.size();
      return true;
    }
  }
  return false;
}

void RFountainParser::BracketProc() {
  if (FBracketIndex < 0 || static_cast<std::size_t>(FBracketIndex) >= FBrackets.size() ||
      FBrackets[static_cast<std::size_t>(FBracketIndex)].Right.empty()) {
    // No region can be open under an item that does not exist or cannot close: scan normally.
    FBracketIndex = -1;
    if (FP < FEnd) ScanToken();
    return;
  }
  FToken = toBracket;
  FTokenBracketIndex = FBracketIndex;
  const std::string& right = FBrackets[static_cast<std::size_t>(FBracketIndex)].Right;
  const auto r0 = static_cast<unsigned char>(right[0]);
  const unsigned char* p = FP;
  // Steps by NextChar, so a trail byte of a double-byte character is never taken as the start of
  // the right bracket.
  while (p < FEnd) {
    if (*p == r0 && MatchAt(p, right)) {
      FP = p + right.size();
      FBracketIndex = -1;
      return;
    }
    p = NextChar(p);
  }
  // No right bracket: the region runs to the text's end and FBracketIndex stays set.
  // UpdateRowAttributeData then carries it into the next row.
  FP = p;
}

bool RFountainParser::IsMailProc() {
  const unsigned char* p = FP;
  // FMailFailEnd makes a later start inside an already failed run return at once, so each run is
  // scanned only once.
  if (!Is(*p, kMail) || *p == '@' || p < FMailFailEnd) return false;
  bool at = false;
  while (p < FEnd && Is(*p, kMail)) {
    if (*p == '@') {
      at = true;
    } else if (*p == '.' && at) {
      FP = p + 1;
      return true;
    }
    ++p;
  }
  FMailFailEnd = p;
  return false;
}

void RFountainParser::MailProc() {
  FToken = toMail;
  const unsigned char* p = FP;
  // Takes the rest of the run of mail characters after the '.' that IsMailProc found.
  while (p < FEnd && Is(*p, kMail))
    ++p;
  FP = p;
}

bool RFountainParser::IsUrlProc() {
  std::size_t n = 0;
  // Only the scheme prefix is checked; on success FP is past it and UrlProc takes the run of kUrl
  // bytes. "http:" is tested first, and it cannot shadow "https:" because the two differ at their
  // fifth byte.
  switch (*FP) {
    case 'f':
      if (MatchAt(FP, "ftp:")) n = 4;
      break;
    case 'h':
      if (MatchAt(FP, "http:")) {
        n = 5;
      } else if (MatchAt(FP, "https:")) {
        n = 6;
      }
      break;
    case 'w':
      if (MatchAt(FP, "www.")) n = 4;
      break;
    default:
      break;
  }
  if (n == 0) return false;
  FP += n;
  return true;
}

void RFountainParser::UrlProc() {
  FToken = toUrl;
  const unsigned char* p = FP;
  while (p < FEnd && Is(*p, kUrl))
    ++p;
  FP = p;
}

void RFountainParser::ReserveWordProc() {
  if (FP < FEnd) {
    (this->*FCharMethods[*FP])();
    FToken = toReserve;
  } else {
    FToken = toEof;
  }
}

void RFountainParser::NullProc() {
  FToken = toEof;
}

void RFountainParser::TabProc() {
  FToken = toTab;
  ++FP;
}

void RFountainParser::LFProc() {
  FToken = toEof;
  ++FP;
}

void RFountainParser::CRProc() {
  FToken = toEof;
  ++FP;
  // CR LF ends the text as one token.
  if (FP < FEnd && *FP == 0x0A) ++FP;
}

void RFountainParser::CommenterProc() {
  FToken = toComment;
  // A comment takes the rest of the text.
  FP = FEnd;
}

void RFountainParser::HexProc() {
  FToken = toHex;
  const unsigned char* p = FP;
  // Runs after a hex prefix or "#$" has been skipped. With no hex digits the token is the prefix
  // alone.
  while (p < FEnd && Is(*p, kHex))
    ++p;
  FP = p;
}

void RFountainParser::IntegerProc() {
  const unsigned char* p = FP;
  const unsigned char* const e = FEnd;
  FToken = toInteger;
  while (p < e && Is(*p, kDigit))
    ++p;
  // Marks the number toFloat and takes an optional sign and the exponent digits. Example: "12e"
  // gives a toFloat token "12e" with no digits after the 'e'.
  auto exponent = [&] {  // p stands on "E" or "e"
    FToken = toFloat;
    ++p;
    if (p < e && (*p == '+' || *p == '-')) ++p;
    while (p < e && Is(*p, kDigit))
      ++p;
  };
  // Example: "12.5e-3" is one toFloat token. In "12. x" the dot is not taken and the token is the
  // toInteger "12".
  if (p < e && *p == '.') {
    if (p + 1 < e && Is(p[1], kDigit)) {
      FToken = toFloat;
      ++p;
      while (p < e && Is(*p, kDigit))
        ++p;
      if (p < e && (*p == 'E' || *p == 'e')) exponent();
    } else if (p + 1 < e && (p[1] == 'E' || p[1] == 'e')) {
      ++p;
      exponent();
    }
  } else if (p < e && (*p == 'E' || *p == 'e')) {
    exponent();
  }
  FP = p;
}

void RFountainParser::AnkProc() {
  FToken = toAnk;
  const unsigned char* p = FP;
  while (p < FEnd && Is(*p, kAnk))
    ++p;
  FP = p;
}

void RFountainParser::DBSymbolProc() {
  // Takes the lead and the byte after it through NextChar, without checking the second byte.
  if (FP + 1 >= FEnd) return SymbolProc();  // a lead byte that ends the text stands alone
  FToken = toDBSymbol;
  FP = NextChar(FP);
}

void RFountainParser::WideCharProc() {
  const unsigned char* p = FP;
  const unsigned char* const e = FEnd;
  const unsigned char lead = *p;
  if (p + 1 >= e) {  // a lead byte that ends the text is a character of its own
    FToken = toSymbol;
    FP = p + 1;
    return;
  }
  const unsigned char trail = p[1];
  // Reached from FTokenMethods when a toDBInt to toDBKana token resumes, so FP may stand on any
  // byte. Such a byte is taken as one character.
  if ((lead != 0x82 && lead != 0x83) || !Is(lead, kLead)) {
    FToken = Is(lead, kLead) ? toDBSymbol : toSymbol;
    FP = NextChar(p);
    return;
  }
  if (trail < 0x40 || (lead == 0x83 && trail >= 0xF1)) {  // not a character: the lead alone
    FToken = toSymbol;
    FP = p + 1;
    return;
  }
  auto run = [&](auto&& member) {
    // Takes the first pair, then further pairs while the class test holds. It stops when fewer
    // than two bytes remain, which leaves a lone last byte for the next token.
    p += 2;
    while (p + 1 < e && member(p[0], p[1]))
      p += 2;
  };
  auto long_bar = [](unsigned char l, unsigned char t) {  // "ー" and "－"
    return l == 0x81 && (t == 0x5B || t == 0x7C);
  };
  if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) {
    FToken = toDBInt;
    run([](unsigned char l, unsigned char t) {
      return (l == 0x82 && t >= 0x4F && t <= 0x58) || (l == 0x81 && (t == 0x43 || t == 0x44));
    });
  } else if (lead == 0x82 &&
             ((trail >= 0x60 && trail <= 0x79) || (trail >= 0x81 && trail <= 0x9A))) {
    FToken = toDBAlph;
    run([](unsigned char l, unsigned char t) {
      return l == 0x82 && ((t >= 0x60 && t <= 0x79) || (t >= 0x81 && t <= 0x9A));
    });
  } else if (lead == 0x82 && trail >= 0x9F && trail <= 0xF1) {
    FToken = toDBHira;
    run([&](unsigned char l, unsigned char t) {
      return (l == 0x82 && t >= 0x9F && t <= 0xF1) || long_bar(l, t);
    });
  } else if (lead == 0x83 && trail >= 0x40 && trail <= 0x96) {
    FToken = toDBKana;
    run([&](unsigned char l, unsigned char t) {
      return (l == 0x83 && t >= 0x40 && t <= 0x96) || long_bar(l, t);
    });
  } else {
    // Any other pair under these leads is a single two-byte symbol.
    FToken = toDBSymbol;
    p += 2;
  }
  FP = p;
}

void RFountainParser::KanjiProc() {
  const unsigned char* p = FP;
  const unsigned char* const e = FEnd;
  if (p + 1 >= e) return SymbolProc();  // a lead byte that ends the text stands alone
  // Example: a kanji lead followed by 0x20 moves p one byte. 0x20 is not kKanjiLead, so the token
  // is that lead alone.
  FToken = toDBKanji;
  // A lead byte followed by a byte below 0x40 counts as one byte of the run; a lead byte that
  // ends the text is a character of its own and not part of the run.
  while (p + 1 < e && Is(*p, kKanjiLead))
    p += p[1] >= 0x40 ? 2 : 1;
  FP = p;
}

void RFountainParser::KanaSymbolProc() {
  // Each of these bytes is a token of its own; runs are never joined.
  FToken = toKanaSymbol;
  ++FP;
}

void RFountainParser::KanaProc() {
  FToken = toKana;
  const unsigned char* p = FP;
  while (p < FEnd && Is(*p, kKana))
    ++p;
  FP = p;
}

void RFountainParser::SymbolProc() {
  FToken = toSymbol;
  // Always exactly one byte. DBSymbolProc and KanjiProc also use it for a lead byte at the end of
  // the text.
  ++FP;
}

void RFountainParser::QuotedString(unsigned char quote) {
  const unsigned char* p = FP;
  // A resumed string starts inside the quotes, so only a fresh one skips an opening quote.
  // Example: 'it''s' is one token; an unclosed string runs to the text's end.
  if (!FIsWrapped && p < FEnd && *p == quote) ++p;
  while (p < FEnd) {
    if (*p == quote) {
      ++p;
      if (p < FEnd && *p == quote) {  // a doubled quote stands for one quote
        ++p;
        continue;
      }
      break;
    }
    p = NextChar(p);
  }
  FP = p;
}

void RFountainParser::SingleQuotationProc() {
  // In the tables filled here, this handler is reached only through FTokenMethods, when a cut
  // toSingleQuotation resumes.
  FToken = toSingleQuotation;
  QuotedString('\'');
}

void RFountainParser::DoubleQuotationProc() {
  FToken = toDoubleQuotation;
  QuotedString('"');
}

void RFountainParser::WrappedTokenProc() {
  // A stored count takes exactly that many bytes as the cut token's tail. A zero count rescans the
  // token by its kind from the row start.
  if (FWrappedByte > 0) {
    FToken = FWrappedToken;
    // The stored cut position never reaches past the row.
    FP += std::min<std::ptrdiff_t>(FWrappedByte, FEnd - FP);
    // A counted bracket tail only arises when the right bracket itself was cut by the fold, so
    // these bytes finish it.
    if (FToken == toBracket) {
      FTokenBracketIndex = FBracketIndex;
      FBracketIndex = -1;  // the region closes in this fragment
    }
  } else {
    (this->*FTokenMethods[FWrappedToken])();
  }
  // Cleared so that the following Next skips blanks and scans normally.
  FWrappedToken = 0;
  FWrappedByte = 0;
}

void RFountainParser::ScanToken() {
  // Bracket starts are only looked for at -1. The value -2 turns bracket detection off, and a
  // value of 0 or more means a region is already open.
  if (FBracketIndex == -1 && IsBracketProc()) {
    BracketProc();
  } else {
    (this->*FCharMethods[*FP])();
  }
}

void RFountainParser::ReserveTokenKind(std::uint8_t& kind) {
  if (IsReserveWord()) kind = toReserve;
}

// Cut tokens of these kinds are resumed by kind with no byte count: the next row rescans them from
// its start.
TTokenSet RFountainParser::GetUncountedTokens() const {
  TTokenSet s;
  s.set(toComment).set(toSingleQuotation).set(toDoubleQuotation);
  return s;
}

// A cut token of these kinds spans every folded row of its line without being rescanned.
TTokenSet RFountainParser::GetCarriedTokens() const {
  TTokenSet s;
  s.set(toComment);
  return s;
}

void RFountainParser::UpdateRowAttributeData(std::int64_t row, const TRowAttributeStringList& rows,
                                             TRowAttributeData& data) {
  // 1. A line comment runs on through every folded row of its line.
  if (data.WrappedToken != 0 && GetCarriedTokens()[data.WrappedToken]) {
    // The comment goes on only while the row is folded; a row that ends its line ends the comment.
    if (data.RowAttribute != raWrapped) data.WrappedToken = 0;
    data.WrappedByte = 0;
    return;
  }
  const std::string_view own = rows.GetView(row);
  const bool folded = data.RowAttribute == raWrapped && row + 1 < rows.GetCount();
  // 2. A row of spaces passes the state through. A cut token that ends in it, or whose line ends
  // with it, goes no further.
  if (own.find_first_not_of(' ') == std::string_view::npos) {
    // An empty row also passes here, because find_first_not_of returns npos for it.
    if (data.WrappedToken != 0 && (data.WrappedByte > 0 || data.RowAttribute != raWrapped)) {
      data.WrappedToken = 0;
      data.WrappedByte = 0;
    }
    return;
  }
  // 3. A folded row is scanned together with the next one, so a token cut by the fold is seen
  // whole.
  std::string_view text = own;
  const bool joined = folded;
  if (joined) {
    FRowBuffer.assign(own);
    FRowBuffer.append(rows.GetView(row + 1));
    text = FRowBuffer;
  }
  // Tokens that end past len cross the fold. Example: own "abc de" with next row "f gh" scans "abc
  // def gh" and cuts "def" (start 4, end 7) with len 6.
  const std::int64_t len = static_cast<std::int64_t>(own.size());

  // 4, 5.
  int saved_bracket = data.BracketIndex;
  // Both hold the values after the last token scanned, which may be the cut one. They are written
  // to data only in step 8.
  int saved_custom = data.CustomInt1;
  std::uint8_t last_kind = toEof;
  std::int64_t last_start = 0, last_end = 0;
  NewData(text, data);
  for (;;) {
    const std::uint8_t kind = Next();
    if (kind == toEof) break;
    last_kind = kind;
    last_start = FTokenStart - FBuffer;
    last_end = FTokenEnd - FBuffer;
    // Bracket state is updated before the cut test, so after a cut token it shows whether the
    // region closed inside that token.
    data.BracketIndex = FBracketIndex;
    if (kind == toBracket) saved_bracket = FTokenBracketIndex;
    saved_custom = FCustomInt1;
    // CustomInt1 and CustomByte are committed only for tokens that end within this row.
    if (last_end > len) break;
    data.CustomInt1 = FCustomInt1;
    data.CustomByte = FCustomByte;
  }
  // 6.
  data.WrappedByte = 0;
  data.WrappedToken = 0;
  if (last_kind == toEof) return;
  // 7. The last token lies wholly in the next row.
  if (last_start >= len) {
    // Example: own "ab " and next "cd" scan "ab cd"; "cd" starts at 3, which equals len, so the
    // next row scans it itself.
    data.BracketIndex = -1;
    return;
  }
  // 8. Only a token cut by the fold carries on.
  if (!(last_start < len && len < last_end)) return;
  data.CustomInt1 = saved_custom;
  if (last_kind == toBracket) {
    if (data.BracketIndex == -1) {
      // The region closes inside the cut token: the next row starts inside it.
      data.BracketIndex = saved_bracket;
      if (saved_bracket >= 0 && static_cast<std::size_t>(saved_bracket) < FBrackets.size()) {
        const std::int64_t rest = last_end - len;
        if (rest < static_cast<std::int64_t>(
                       FBrackets[static_cast<std::size_t>(saved_bracket)].Right.size())) {
          data.WrappedToken = toBracket;
          data.WrappedByte = static_cast<std::int32_t>(rest);
        }
      }
    }
    return;
  }
  std::uint8_t kind = last_kind;
  // The parser still holds the cut token, because the loop stopped right after it, so the whole
  // token is tested against the reserved words.
  ReserveTokenKind(kind);
  data.WrappedToken = kind;
  if (GetUncountedTokens()[kind]) return;
  const std::int64_t text_len = static_cast<std::int64_t>(text.size());
  // A token reaching the end of the joined text may run on into row + 2, so its length in row + 1
  // is unknown and it resumes by kind.
  if (last_end == text_len && joined && rows.GetRowAttribute(row + 1) == raWrapped) return;
  const std::int64_t rest = last_end - len;
  // The row keeps 8 bits for it; a longer rest is resumed by kind instead of by a wrong count.
  data.WrappedByte = rest <= 255 ? static_cast<std::int32_t>(rest) : 0;
}

// ---- REditorParser ----

namespace {
// Bits per byte telling which recognisers may start at it, so ScanToken skips the tests that
// cannot match.
enum : std::uint8_t {
  kScanBracket = 1,
  kScanMail = 2,
  kScanUrl = 4,
  kScanComment = 8,
  kScanQuote = 16,
  kScanControl = 32,
  kScanHex = 64,
};

// Upper-cases only ASCII letters; every other byte is returned as it is.
inline unsigned char Upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}
}  // namespace

REditorParser::REditorParser(TFountain* fountain)
    : RFountainParser(fountain), FEditorFountain(dynamic_cast<TEditorFountain*>(fountain)) {
  if (FEditorFountain) {
    FCommenter = FEditorFountain->Commenter;
    for (char c : FEditorFountain->HexPrefix)
      FHexPrefix.push_back(static_cast<char>(Upper(static_cast<unsigned char>(c))));
    FHasQuotation = !FEditorFountain->Quotation.empty();
    if (FHasQuotation) FQuote = static_cast<unsigned char>(FEditorFountain->Quotation[0]);
    FMail = FEditorFountain->Mail;
    FUrl = FEditorFountain->Url;
    FControlCode = FEditorFountain->ControlCode;
  }
  for (int i = 0; i < 256; ++i) {
    const auto b = static_cast<unsigned char>(i);
    std::uint8_t f = 0;
    if (HasLeftBracketStart(b)) f |= kScanBracket;
    // '@' is left out to match IsMailProc, which rejects a run that starts with '@'.
    if (FMail && (kTable[b] & kMail) && b != '@') f |= kScanMail;
    if (FUrl && (b == 'f' || b == 'h' || b == 'w')) f |= kScanUrl;
    if (!FCommenter.empty() && b == static_cast<unsigned char>(FCommenter[0])) f |= kScanComment;
    if (FHasQuotation && b == FQuote) f |= kScanQuote;
    if (FControlCode && b == '#') f |= kScanControl;
    if (!FHexPrefix.empty() && Upper(b) == static_cast<unsigned char>(FHexPrefix[0])) f |= kScanHex;
    FScanFlags[b] = f;
  }
  // During the base constructor, a virtual call reaches only the base version, so the editor
  // handlers are added by calling it again here.
  InitMethodTable();
}

void REditorParser::InitMethodTable() {
  RFountainParser::InitMethodTable();
  FTokenMethods[toQuotation] = static_cast<TMethod>(&REditorParser::QuotationProc);
  FTokenMethods[toControlCode] = static_cast<TMethod>(&REditorParser::ControlCodeProc);
  FTokenMethods[toHexControlCode] = static_cast<TMethod>(&REditorParser::HexControlCodeProc);
}

void REditorParser::ScanToken() {
  const unsigned char b = *FP;
  const std::uint8_t f = FScanFlags[b];
  if (f != 0) {
    if ((f & kScanBracket) && FBracketIndex == -1 && IsBracketProc()) return BracketProc();
    if ((f & kScanMail) && IsMailProc()) return MailProc();
    if ((f & kScanUrl) && IsUrlProc()) return UrlProc();
    if ((f & kScanComment) && IsCommenter()) return CommenterProc();
    if ((f & kScanQuote) && IsQuotation()) return QuotationProc();
    if ((f & kScanControl) && IsHexControlCode()) return HexControlCodeProc();
    if ((f & kScanControl) && IsControlCode()) return ControlCodeProc();
    if ((f & kScanHex) && IsHexPrefix()) return HexProc();
  }
  (this->*FCharMethods[b])();
}

bool REditorParser::IsQuotation() {
  // Only the first character of Quotation is used as the quote.
  if (!FHasQuotation || *FP != FQuote) return false;
  ++FP;
  return true;
}

void REditorParser::QuotationProc() {
  if (!FEditorFountain || !FHasQuotation) {
    FToken = toEof;
    return;
  }
  // FP is already past the opening quote (IsQuotation), or is inside the string when a cut
  // toQuotation resumes.
  FToken = toQuotation;
  const unsigned char* p = FP;
  while (p < FEnd) {
    if (*p == FQuote) {
      ++p;
      if (p < FEnd && *p == FQuote) {  // a doubled quote stands for one quote
        ++p;
        continue;
      }
      break;
    }
    p = NextChar(p);
  }
  FP = p;
}

bool REditorParser::IsCommenter() {
  return !FCommenter.empty() && MatchAt(FP, FCommenter);
}

bool REditorParser::IsHexPrefix() {
  // The stored prefix is upper-case, so "0x" and "0X" both match a prefix of "0x".
  if (FHexPrefix.empty() || static_cast<std::size_t>(FEnd - FP) < FHexPrefix.size()) return false;
  for (std::size_t i = 0; i < FHexPrefix.size(); ++i)
    if (Upper(FP[i]) != static_cast<unsigned char>(FHexPrefix[i])) return false;
  FP += FHexPrefix.size();
  return true;
}

bool REditorParser::IsHexControlCode() {
  if (!FControlCode || !MatchAt(FP, "#$")) return false;
  FP += 2;
  return true;
}

void REditorParser::HexControlCodeProc() {
  FToken = toHexControlCode;
  const unsigned char* p = FP;
  while (p < FEnd && (kTable[*p] & kHex))
    ++p;
  FP = p;
}

bool REditorParser::IsControlCode() {
  if (!FControlCode || *FP != '#') return false;
  ++FP;
  return true;
}

// '#' followed by decimal digits; a lone "#" is a token too.
void REditorParser::ControlCodeProc() {
  FToken = toControlCode;
  const unsigned char* p = FP;
  while (p < FEnd && (kTable[*p] & kDigit))
    ++p;
  FP = p;
}

TFountainColor* REditorParser::TokenToFountainColor() {
  if (!FEditorFountain) return nullptr;
  // A reserved word gets the Reserve colour whatever its scanned kind.
  if (IsReserveWord()) return &FEditorFountain->Reserve();
  TEditorColors& c = FEditorFountain->Colors();
  switch (FToken) {
    case toSymbol:
      return &c.Symbol();
    case toInteger:
    case toFloat:
    case toHex:
      return &c.Int();
    case toBracket: {
      TFountainBracketCollection& b = FEditorFountain->Brackets();
      // FTokenBracketIndex indexes the fountain's items directly, which matches FBrackets because
      // both keep the same order.
      if (FTokenBracketIndex >= 0 && FTokenBracketIndex < b.Count())
        return &b.Items(FTokenBracketIndex).ItemColor();
      return nullptr;
    }
    case toComment:
      return &c.Comment();
    case toReserve:
      return &FEditorFountain->Reserve();
    case toAnk:
      return &c.Ank();
    case toDBSymbol:
    case toDBInt:
    case toDBAlph:
    case toDBHira:
    case toDBKana:
    case toDBKanji:
    case toKanaSymbol:
    case toKana:
      return &c.DBCS();
    case toUrl:
      return &c.Url();
    case toMail:
      return &c.Mail();
    case toQuotation:
    case toControlCode:
    case toHexControlCode:
      return &c.Str();
    // Tabs, the end and any other kind get null, and the view's own colours apply.
    default:
      return nullptr;
  }
}

}  // namespace reference
}  // namespace poro
