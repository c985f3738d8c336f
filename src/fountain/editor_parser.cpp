// The default fountain's parser: recognisers set up from the fountain, the table-driven scan
// and its handlers, and the colour of each token.
#include "fountain/editor_parser.h"

#include "fountain/editor_fountain.h"

namespace poro {

using namespace token_class;

namespace {
inline unsigned char Upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}
}  // namespace

TEditorParser::TEditorParser(TFountain* fountain)
    : TFountainParser(fountain), editor_fountain_(dynamic_cast<TEditorFountain*>(fountain)) {
  if (editor_fountain_) {
    commenter_ = editor_fountain_->Commenter;
    for (char c : editor_fountain_->HexPrefix)
      hex_prefix_.push_back(static_cast<char>(Upper(static_cast<unsigned char>(c))));
    quotation_ = !editor_fountain_->Quotation.empty();
    if (quotation_) quote_ = static_cast<unsigned char>(editor_fountain_->Quotation[0]);
    mail_ = editor_fountain_->Mail;
    url_ = editor_fountain_->Url;
    control_code_ = editor_fountain_->ControlCode;
  }
  for (int i = 0; i < 256; ++i) {
    const auto b = static_cast<unsigned char>(i);
    std::uint8_t f = 0;
    if (HasLeftBracketStart(b)) f |= kScanBracket;
    if (mail_ && (kTable[b] & kMail) && b != '@') f |= kScanMail;
    if (url_ && (b == 'f' || b == 'h' || b == 'w')) f |= kScanUrl;
    if (!commenter_.empty() && b == static_cast<unsigned char>(commenter_[0])) f |= kScanComment;
    if (quotation_ && b == quote_) f |= kScanQuote;
    if (control_code_ && b == '#') f |= kScanControl;
    if (!hex_prefix_.empty() && Upper(b) == static_cast<unsigned char>(hex_prefix_[0]))
      f |= kScanHex;
    scan_flags_[b] = f;
    if (f != 0 && (kTable[b] & kLead)) batch_double_byte_ = false;
  }
  // The colour objects live as long as the fountain; only their values change.
  if (editor_fountain_)
    for (int k = 0; k < 256; ++k)
      if (k != toBracket)
        kind_colors_[static_cast<std::size_t>(k)] = KindColor(static_cast<std::uint8_t>(k));
  InitMethodTable();
}

void TEditorParser::InitMethodTable() {
  TFountainParser::InitMethodTable();
  FTokenMethods[toQuotation] = static_cast<TMethod>(&TEditorParser::QuotationProc);
  FTokenMethods[toControlCode] = static_cast<TMethod>(&TEditorParser::ControlCodeProc);
  FTokenMethods[toHexControlCode] = static_cast<TMethod>(&TEditorParser::HexControlCodeProc);
}

void TEditorParser::ScanToken() {
  const unsigned char b = *FP;
  const std::uint8_t f = scan_flags_[b];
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

bool TEditorParser::IsQuotation() {
  if (!quotation_ || *FP != quote_) return false;
  ++FP;
  return true;
}

void TEditorParser::QuotationProc() {
  if (!editor_fountain_ || !quotation_) {
    FToken = toEof;
    return;
  }
  FToken = toQuotation;
  const unsigned char* p = FP;
  while (p < FEnd) {
    if (*p == quote_) {
      ++p;
      if (p < FEnd && *p == quote_) {  // a doubled quote stands for one quote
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
  return !commenter_.empty() && MatchAt(FP, commenter_);
}

bool TEditorParser::IsHexPrefix() {
  if (hex_prefix_.empty() || static_cast<std::size_t>(FEnd - FP) < hex_prefix_.size()) return false;
  for (std::size_t i = 0; i < hex_prefix_.size(); ++i)
    if (Upper(FP[i]) != static_cast<unsigned char>(hex_prefix_[i])) return false;
  FP += hex_prefix_.size();
  return true;
}

bool TEditorParser::IsHexControlCode() {
  if (!control_code_ || !MatchAt(FP, "#$")) return false;
  FP += 2;
  return true;
}

void TEditorParser::HexControlCodeProc() {
  FToken = toHexControlCode;
  const unsigned char* p = FP;
  while (p < FEnd && (kTable[*p] & kHex))
    ++p;
  FP = p;
}

bool TEditorParser::IsControlCode() {
  if (!control_code_ || *FP != '#') return false;
  ++FP;
  return true;
}

void TEditorParser::ControlCodeProc() {
  FToken = toControlCode;
  const unsigned char* p = FP;
  while (p < FEnd && (kTable[*p] & kDigit))
    ++p;
  FP = p;
}

TFountainColor* TEditorParser::TokenToFountainColor() {
  if (!editor_fountain_) return nullptr;
  if (fused_) {
    // IsReserveWord and the colour by kind, without the calls and the switch.
    if (!FIsWrapped && FToken != toEof && FToken != toBracket && FToken != toComment &&
        FFountain->ReserveWordList().Contains(TokenString()))
      return &editor_fountain_->Reserve();
    if (FToken != toBracket) return kind_colors_[FToken];
  } else if (IsReserveWord()) {
    return &editor_fountain_->Reserve();
  }
  return KindColor(FToken);
}

TFountainColor* TEditorParser::KindColor(std::uint8_t kind) {
  TEditorColors& c = editor_fountain_->Colors();
  switch (kind) {
    case toSymbol:
      return &c.Symbol();
    case toInteger:
    case toFloat:
    case toHex:
      return &c.Int();
    case toBracket: {
      TFountainBracketCollection& b = editor_fountain_->Brackets();
      if (FTokenBracketIndex >= 0 && FTokenBracketIndex < b.Count())
        return &b.Items(FTokenBracketIndex).ItemColor();
      return nullptr;
    }
    case toComment:
      return &c.Comment();
    case toReserve:
      return &editor_fountain_->Reserve();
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
