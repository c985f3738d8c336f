// The default fountain's parser: recognisers set up from the fountain, the table-driven scan
// and its handlers, and the colour of each token.
#include "fountain/editor_parser.h"

#include "fountain/editor_fountain.h"

namespace poro {

using namespace token_class;

namespace {
// This upper-cases ASCII letters only, for example 'x' (0x78) becomes 'X' (0x58). Bytes above
// 0x7F, such as double-byte text, pass through unchanged.
inline unsigned char Upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}
}  // namespace

TEditorParser::TEditorParser(TFountain* fountain)
    : TFountainParser(fountain), FEditorFountain(dynamic_cast<TEditorFountain*>(fountain)) {
  if (FEditorFountain) {
    FCommenter = FEditorFountain->Commenter;
    // The prefix is stored upper-cased so that IsHexPrefix can upper-case the text and compare.
    // For example, a prefix of "0x" is stored as "0X" and matches both "0x" and "0X".
    for (char c : FEditorFountain->HexPrefix)
      FHexPrefix.push_back(static_cast<char>(Upper(static_cast<unsigned char>(c))));
    FHasQuotation = !FEditorFountain->Quotation.empty();
    // Only the first byte of Quotation is used; the rest of the string is ignored.
    if (FHasQuotation) FQuote = static_cast<unsigned char>(FEditorFountain->Quotation[0]);
    FMail = FEditorFountain->Mail;
    FUrl = FEditorFountain->Url;
    FControlCode = FEditorFountain->ControlCode;
  }
  // This builds a per-byte table of the tests that could succeed at a token's first byte. A zero
  // entry lets both scans go straight to the byte handler. For example, a Commenter of "//" gives
  // '/' the comment flag.
  for (int i = 0; i < 256; ++i) {
    const auto b = static_cast<unsigned char>(i);
    std::uint8_t f = 0;
    if (HasLeftBracketStart(b)) f |= kScanBracket;
    // '@' never gets the mail flag, so the mail test is not tried at '@'.
    if (FMail && (kTable[b] & kMail) && b != '@') f |= kScanMail;
    if (FUrl && (b == 'f' || b == 'h' || b == 'w')) f |= kScanUrl;
    if (!FCommenter.empty() && b == static_cast<unsigned char>(FCommenter[0])) f |= kScanComment;
    if (FHasQuotation && b == FQuote) f |= kScanQuote;
    if (FControlCode && b == '#') f |= kScanControl;
    if (!FHexPrefix.empty() && Upper(b) == static_cast<unsigned char>(FHexPrefix[0])) f |= kScanHex;
    FScanFlags[b] = f;
    // If a test can start at a lead byte, a double-byte batch could pass over a place where that
    // test would succeed. Batching is therefore turned off for this parser.
    if (f != 0 && (kTable[b] & kLead)) FBatchDoubleByte = false;
  }
  // The colour objects live as long as the fountain; only their values change.
  if (FEditorFountain)
    for (int k = 0; k < 256; ++k)
      if (k != toBracket)
        FKindColors[static_cast<std::size_t>(k)] = KindColor(static_cast<std::uint8_t>(k));
  // Because this call runs in TEditorParser's constructor, it resolves to
  // TEditorParser::InitMethodTable even when a descendant overrides it.
  InitMethodTable();
}

void TEditorParser::InitMethodTable() {
  // The base table is filled first, then three entries are replaced by this class's handlers.
  TFountainParser::InitMethodTable();
  FTokenMethods[toQuotation] = static_cast<TMethod>(&TEditorParser::QuotationProc);
  FTokenMethods[toControlCode] = static_cast<TMethod>(&TEditorParser::ControlCodeProc);
  FTokenMethods[toHexControlCode] = static_cast<TMethod>(&TEditorParser::HexControlCodeProc);
}

void TEditorParser::ScanToken() {
  const unsigned char b = *FP;
  const std::uint8_t f = FScanFlags[b];
  if (f != 0) {
    // The order of these tests decides which token wins, and FusedScan repeats the same order.
    // Brackets are tried only when FBracketIndex is -1. A successful Is test has already moved FP
    // past its marker, and a failed one leaves FP where it was.
    if ((f & kScanBracket) && FBracketIndex == -1 && IsBracketProc()) return BracketProc();
    if ((f & kScanMail) && IsMailProc()) return MailProc();
    if ((f & kScanUrl) && IsUrlProc()) return UrlProc();
    if ((f & kScanComment) && IsCommenter()) return CommenterProc();
    if ((f & kScanQuote) && IsQuotation()) return QuotationProc();
    // "#$" is tried before "#". For "#$1F" this gives one hex control code; the other way round,
    // IsControlCode would take "#" and ControlCodeProc would find no digits.
    if ((f & kScanControl) && IsHexControlCode()) return HexControlCodeProc();
    if ((f & kScanControl) && IsControlCode()) return ControlCodeProc();
    if ((f & kScanHex) && IsHexPrefix()) return HexProc();
  }
  (this->*FCharMethods[b])();
}

bool TEditorParser::IsQuotation() {
  // This consumes the opening quote, so QuotationProc starts on the first byte inside it.
  if (!FHasQuotation || *FP != FQuote) return false;
  ++FP;
  return true;
}

void TEditorParser::QuotationProc() {
  // Without a quotation character the handler reports toEof.
  if (!FEditorFountain || !FHasQuotation) {
    FToken = toEof;
    return;
  }
  FToken = toQuotation;
  const unsigned char* p = FP;
  // For the text a""b" after the opening quote, the loop steps over 'a', skips the doubled quote
  // and 'b', then stops just past the last quote. An unclosed quotation runs to FEnd.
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

bool TEditorParser::IsCommenter() {
  return !FCommenter.empty() && MatchAt(FP, FCommenter);
}

bool TEditorParser::IsHexPrefix() {
  // The length check comes first, so the comparison never reads past FEnd.
  if (FHexPrefix.empty() || static_cast<std::size_t>(FEnd - FP) < FHexPrefix.size()) return false;
  for (std::size_t i = 0; i < FHexPrefix.size(); ++i)
    if (Upper(FP[i]) != static_cast<unsigned char>(FHexPrefix[i])) return false;
  FP += FHexPrefix.size();
  return true;
}

bool TEditorParser::IsHexControlCode() {
  if (!FControlCode || !MatchAt(FP, "#$")) return false;
  FP += 2;
  return true;
}

void TEditorParser::HexControlCodeProc() {
  FToken = toHexControlCode;
  const unsigned char* p = FP;
  // FP is already past "#$". A "#$" with no hex digits after it still makes a two-byte token.
  while (p < FEnd && (kTable[*p] & kHex))
    ++p;
  FP = p;
}

bool TEditorParser::IsControlCode() {
  if (!FControlCode || *FP != '#') return false;
  ++FP;
  return true;
}

void TEditorParser::ControlCodeProc() {
  FToken = toControlCode;
  const unsigned char* p = FP;
  // For "#12a" the token is "#12"; the 'a' is left for the next token.
  while (p < FEnd && (kTable[*p] & kDigit))
    ++p;
  FP = p;
}

TFountainColor* TEditorParser::TokenToFountainColor() {
  if (!FEditorFountain) return nullptr;
  // FKindColors was filled in the constructor for every kind but toBracket. Kinds outside
  // KindColor's switch hold null there, as KindColor itself would return.
  if (FFused) {
    // IsReserveWord and the colour by kind, without the calls and the switch.
    if (!FIsWrapped && FToken != toEof && FToken != toBracket && FToken != toComment &&
        FFountain->ReserveWordList().Contains(TokenString()))
      return &FEditorFountain->Reserve();
    // Brackets fall through to KindColor, which picks the item by FTokenBracketIndex.
    if (FToken != toBracket) return FKindColors[FToken];
  } else if (IsReserveWord()) {
    return &FEditorFountain->Reserve();
  }
  return KindColor(FToken);
}

TFountainColor* TEditorParser::KindColor(std::uint8_t kind) {
  TEditorColors& c = FEditorFountain->Colors();
  switch (kind) {
    case toSymbol:
      return &c.Symbol();
    case toInteger:
    case toFloat:
    case toHex:
      return &c.Int();
    case toBracket: {
      TFountainBracketCollection& b = FEditorFountain->Brackets();
      // An index outside the collection, including -1, gives no colour.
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
    default:
      return nullptr;
  }
}

}  // namespace poro
