#include "fountain/editor_fountain.h"

#include <bit>
#include <cstring>
#include <typeinfo>

namespace poro {

using namespace token_class;

// ---- TEditorColors ----

TEditorColors::TEditorColors(TFountain* fountain) : FFountain(fountain) {
  for (auto* c :
       {&FAnk, &FComment, &FDBCS, &FHit, &FInt, &FMail, &FSelect, &FStr, &FSymbol, &FUrl}) {
    *c = std::make_unique<TEditorColor>();
  }
  FSelect->SetBkColor(clNavy);
  FSelect->SetColor(clWhite);
  for (auto* c :
       {&FAnk, &FComment, &FDBCS, &FHit, &FInt, &FMail, &FSelect, &FStr, &FSymbol, &FUrl}) {
    (*c)->OnChange = ChangedHandler();
  }
}

TEditorColors::~TEditorColors() = default;

void TEditorColors::Assign(TEditorColors& source) {
  if (&source == this) return;
  // Reserve belongs to the fountain and reports to its listeners directly: hold them too.
  std::unique_ptr<TUpdateScope<TNotifyEventList>> listeners;
  if (FFountain)
    listeners = std::make_unique<TUpdateScope<TNotifyEventList>>(FFountain->NotifyEventList());
  TUpdateScope<TNotifyPersistent> update(*this);
  FAnk->Assign(*source.FAnk);
  FComment->Assign(*source.FComment);
  FDBCS->Assign(*source.FDBCS);
  FHit->Assign(*source.FHit);
  FInt->Assign(*source.FInt);
  FMail->Assign(*source.FMail);
  FStr->Assign(*source.FStr);
  FSymbol->Assign(*source.FSymbol);
  if (TFountainColor* r = source.Reserve()) SetReserve(*r);
  FUrl->Assign(*source.FUrl);
  FSelect->Assign(*source.FSelect);
}

void TEditorColors::ForEachColor(TColorVisitor& visitor) {
  visitor.Visit("Ank", *FAnk);
  visitor.Visit("Comment", *FComment);
  visitor.Visit("DBCS", *FDBCS);
  visitor.Visit("Hit", *FHit);
  visitor.Visit("Int", *FInt);
  visitor.Visit("Mail", *FMail);
  if (TFountainColor* r = Reserve()) visitor.Visit("Reserve", *r);
  visitor.Visit("Select", *FSelect);
  visitor.Visit("Str", *FStr);
  visitor.Visit("Symbol", *FSymbol);
  visitor.Visit("Url", *FUrl);
}

// ---- TEditorBracketCollection ----

void TEditorBracketCollection::SetItemsBkColor(TColor value) {
  TUpdateScope<TNotifyCollection> update(*this);
  for (int i = 0; i < Count(); ++i)
    Items(i).ItemColor().SetBkColor(value);
}

void TEditorBracketCollection::SetItemsColor(TColor value) {
  TUpdateScope<TNotifyCollection> update(*this);
  for (int i = 0; i < Count(); ++i)
    Items(i).ItemColor().SetColor(value);
}

void TEditorBracketCollection::SetItemsStyle(TFontStyles value) {
  TUpdateScope<TNotifyCollection> update(*this);
  for (int i = 0; i < Count(); ++i)
    Items(i).ItemColor().SetStyle(value);
}

// ---- TEditorFountain ----

void TEditorFountain::Construct() {
  TFountain::Construct();
  FColors = CreateColors();
}

std::unique_ptr<TFountainBracketCollection> TEditorFountain::CreateBrackets() {
  auto brackets = std::make_unique<TEditorBracketCollection>(this);
  brackets->OnChange = FNotifyEventList->ChangedHandler();
  return brackets;
}

std::unique_ptr<TEditorColors> TEditorFountain::CreateColors() {
  auto colors = std::make_unique<TEditorColors>(this);
  colors->OnChange = FNotifyEventList->ChangedHandler();
  return colors;
}

std::unique_ptr<TFountainParser> TEditorFountain::CreateParser() {
  return std::make_unique<TEditorParser>(this);
}

void TEditorFountain::SetAll(int flag, const TFountainColor& value) {
  TUpdateScope<TNotifyEventList> update(*FNotifyEventList);
  SetAllColors(*FColors, value, flag);
}

void TEditorFountain::SetAllBkColor(TColor value) {
  TFountainColor c;
  c.SetBkColor(value);
  SetAll(1, c);
}

void TEditorFountain::SetAllColor(TColor value) {
  TFountainColor c;
  c.SetColor(value);
  SetAll(2, c);
}

void TEditorFountain::SetAllStyle(TFontStyles value) {
  TFountainColor c;
  c.SetStyle(value);
  SetAll(4, c);
}

void TEditorFountain::SetColorProc(std::string_view name, TFountainColor& color) {
  if (CompareText(name, "Select") == 0 || CompareText(name, "Hit") == 0) return;
  TFountain::SetColorProc(name, color);
}

void TEditorFountain::ForEachColor(TColorVisitor& visitor) {
  TFountain::ForEachColor(visitor);
  FColors->ForEachColor(visitor);
}

// ---- TEditorParser ----

namespace {
enum : std::uint8_t {
  kScanBracket = 1,
  kScanMail = 2,
  kScanUrl = 4,
  kScanComment = 8,
  kScanQuote = 16,
  kScanControl = 32,
  kScanHex = 64,
};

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
  fused_ = StockHandlers();
  queue_pos_ = queue_len_ = 0;
}

std::uint8_t TEditorParser::Next() {
  if (queue_pos_ < queue_len_) {
    // The next token of a batch: tokens of a batch follow each other without blanks.
    const auto i = static_cast<std::size_t>(queue_pos_++);
    FTokenStart = queue_start_[i];
    FP = FTokenEnd = queue_start_[i + 1];
    FToken = queue_kind_[i];
    FIsWrapped = false;
    return FToken;
  }
  if (fused_ && FWrappedToken == 0) return FusedNext();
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
  if (const std::uint8_t f = scan_flags_[b]) {
    if ((f & kScanBracket) && FBracketIndex == -1 && TFountainParser::IsBracketProc())
      return TFountainParser::BracketProc();
    if ((f & kScanMail) && p >= mail_fail_end_) {
      // Word characters are mail characters without "@" and ".": when the word at p is followed
      // by a byte that is not a mail character, the mail test fails there.
      const unsigned char* q = WordEnd(p, e);
      if (q == e || !(kTable[*q] & kMail)) {
        mail_fail_end_ = q;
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
      if (batch_double_byte_ && kDoubleByte.batch[code] && QueueDoubleByteRun(p)) return;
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
  // Token i runs from queue_start_[i] to queue_start_[i + 1]. Every step writes the slot after
  // the last token; only a cut keeps it. Selections are done with masks so that no branch
  // depends on where a token ends.
  queue_start_[0] = p;
  queue_kind_[0] = kDoubleByte.batch[static_cast<std::size_t>(p[0]) << 8 | p[1]];
  std::uint8_t run = kRunOfKind[queue_kind_[0]];
  int n = 0;
  p += 2;
  while (p + 1 < e && n < kQueueSize) {
    const std::size_t code = static_cast<std::size_t>(p[0]) << 8 | p[1];
    const std::uint8_t k = kDoubleByte.batch[code];
    if (k == 0) break;
    const int cut = (kDoubleByte.run[code] & run) == 0;
    const auto mask = static_cast<std::uint8_t>(-cut);
    queue_start_[static_cast<std::size_t>(n + 1)] = p;
    queue_kind_[static_cast<std::size_t>(n + 1)] = k;
    n += cut;
    run = static_cast<std::uint8_t>((run & ~mask) | (kRunOfKind[k] & mask));
    p += 2;
  }
  if (n == 0) return false;
  queue_len_ = n;
  queue_pos_ = 1;
  FToken = queue_kind_[0];
  FP = queue_start_[1];
  return true;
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

// ---- Main window defaults ----

const std::vector<std::string>& MainWindowReserveWords() {
  static const std::vector<std::string> words = {
      "#define", "#elif", "#else", "#endif", "#error", "#if", "#ifdef", "#ifndef", "#import",
      "#include", "#line", "#pragma", "#undef", "<", "<LI>", ">", "ABSOLUTE", "ABSTRACT", "AND",
      "ARRAY", "AS", "ASM", "ASSEMBLER", "AUTOMATED", "BEGIN", "body", "break", "CASE", "catch",
      "CDECL", "center", "CLASS", "CONST", "CONSTRUCTOR", "continue", "DEFAULT", "delete",
      "DESTRUCTOR", "DISPID", "DISPINTERFACE", "DIV", "DO", "DOWNTO", "DYNAMIC", "ELSE", "END",
      "EXCEPT", "EXPORT", "EXPORTS", "extends", "EXTERNAL", "FAR", "FILE", "FINALIZATION",
      "FINALLY", "font", "FOR", "FORWARD", "FUNCTION", "GOTO", "head", "height", "href", "html",
      "IF", "img", "IMPLEMENTATION", "implements", "IN", "INDEX", "INHERITED", "INITIALIZATION",
      "INLINE", "INTERFACE", "IS", "LABEL", "LIBRARY", "MESSAGE", "meta", "MOD", "mod's", "NAME",
      "NEAR", "new", "NIL", "NODEFAULT", "NOT", "OBJECT", "OF", "OR", "OUT", "OVERRIDE", "PACKED",
      "PASCAL", "PRIVATE", "PROCEDURE", "PROGRAM", "PROPERTY", "PROTECTED", "PUBLIC", "PUBLISHED",
      "RAISE", "READ", "READONLY", "RECORD", "REGISTER", "REPEAT", "RESIDENT", "RESOURCESTRING",
      "return", "SAFECALL", "SET", "SHL", "SHR", "size", "STDCALL", "STORED", "STRING", "switch",
      "THEN", "THREADVAR", "title", "TO", "TRY", "TYPE", "UNIT", "UNTIL", "USES", "VAR", "VIRTUAL",
      "void", "WHILE", "width", "WITH", "WRITE", "WRITEONLY",
      // name=value entries
      "BracketColorIndex=5", "BracketCount=2", "BracketLeft=(*", "BracketLeft={", "BracketRight=*)",
      "BracketRight=}", "Canceler='", "Commenter=//", "CommenterFirstToken=0", "Quotation='",
      // patterns: routine headings, merge markers, HTML tags
      R"(^([Cc][Oo][Nn][Ss][Tt][Rr][Uu][Cc][Tt][Oo][Rr]|[Dd][Ee][Ss][Tt][Rr][Uu][Cc][Tt][Oo][Rr])[ \t]+[_a-zA-Z])",
      R"(^([Pp][Rr][Oo][Cc][Ee][Dd][Uu][Rr][Ee]|[Ff][Uu][Nn][Cc][Tt][Ii][Oo][Nn])[ \t]+[_a-zA-Z])",
      R"(^[_a-zA-Z][^\(=;:]* [_a-zA-Z][_a-zA-Z0-9]*\([^;]*$)",
      R"(^[_a-zA-Z][^\(=;:]* operator[^\(;]+\([^;]*$)", R"(^[_a-zA-Z][^\(=;:]*::[^\(;]+\([^;]*$)",
      R"(^[_a-zA-Z][_a-zA-Z0-9]*[a-z]+[_a-zA-Z0-9]* *\([^;]*$)", "^<<<<<<<", "^======", "^>>>>>>",
      "</?[Aa][Dd][Dd][Rr][Ee][Ss][Ss][^>]*>", "</?[Bb][Ll][Oo][Cc][Kk][Qq][Uu][Oo][Tt][Ee][^>]*>",
      "</?[Bb][Oo][Dd][Yy][^>]*>", "</?[Dd][Ii][Vv][^>]*>", "</?[Hh][1-6].*", "</?[Hh][1-6][^>]*>",
      "</?[Hh][Ee][Aa][Dd]>", "</?[Hh][Rr][^>]*>", "</?[Oo][Ll][^>]*>", "</?[Pp][^>]*>",
      "</?[Pp][Rr][Ee][^>]*>", "</?[Tt][Aa][Bb][Ll][Ee][^>]*>", "</?[Tt][Ii][Tt][Ll][Ee].*",
      "</?[Tt][Ii][Tt][Ll][Ee][^>]*>", "</?[Uu][Ll][^>]*>", "<[^>]+>", "<[Ll][Ii]>.*"};
  return words;
}

void SetMainWindowDefaults(TEditorFountain& fountain) {
  TUpdateScope<TNotifyEventList> update(fountain.NotifyEventList());
  fountain.Commenter = "//";
  fountain.ControlCode = true;
  fountain.HexPrefix = "$";
  fountain.Mail = true;
  fountain.Quotation = "\"";
  fountain.Url = true;

  TFountainBracketCollection brackets(nullptr);
  TFountainBracketItem& item = brackets.Add();
  item.LeftBracket = "/*";
  item.RightBracket = "*/";
  item.ItemColor().SetColor(clTeal);
  item.ItemColor().SetBkColor(clWhite);
  item.ItemColor().SetStyle({fsBold});
  fountain.SetBrackets(brackets);

  struct Row {
    TFountainColor& color;
    TColor text, back;
    TFontStyles style;
  };
  TEditorColors& c = fountain.Colors();
  const Row rows[] = {
      {c.Ank(), clBlack, clWhite, {}},
      {c.Comment(), clTeal, clWhite, {fsBold}},
      {c.DBCS(), clWindowText, clWindow, {}},
      {c.Hit(), clRed, clNone, {}},
      {c.Int(), clWindowText, clWindow, {}},
      {c.Mail(), clBlue, clWhite, {}},
      {fountain.Reserve(), clNavy, clWhite, {fsBold}},
      {c.Select(), clWhite, clNavy, {}},
      {c.Str(), clPurple, clWhite, {fsBold}},
      {c.Symbol(), clBlack, clWhite, {}},
      {c.Url(), clBlue, clWhite, {}},
  };
  for (const Row& r : rows) {
    r.color.SetColor(r.text);
    r.color.SetBkColor(r.back);
    r.color.SetStyle(r.style);
  }

  TSortedStringList words;
  words.Assign(MainWindowReserveWords());
  fountain.SetReserveWordList(words);
}

}  // namespace poro
