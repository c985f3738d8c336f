#pragma once
// The tokenizer: splits one row of Shift-JIS text into tokens, tells each token's kind (and,
// through a fountain, its colour), and carries the parser state from the start of one row to
// the start of the next.
//
// A parser scans raw row bytes and never reads past the end of the text it is given. The first
// byte of a token picks its handler through a 256-entry table; a token cut by a fold is resumed
// through a table by kind. Tokens are pointer pairs into the caller's text: nothing is allocated
// per token. The text must stay unchanged while the parser uses it.

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fountain/fountain.h"
#include "text/row_parser.h"
#include "text/string_list.h"

namespace poro {

// Token kinds. 2, 5, 10 and 13 are never produced.
enum TTokenKind : std::uint8_t {
  toEof = 0,
  toSymbol = 1,
  toInteger = 3,
  toFloat = 4,
  toBracket = 6,
  toComment = 7,
  toReserve = 8,
  toTab = 9,
  toAnk = 11,
  toDBSymbol = 12,
  toDBInt = 14,
  toDBAlph = 15,
  toDBHira = 16,
  toDBKana = 17,
  toDBKanji = 18,
  toKanaSymbol = 19,
  toKana = 20,
  toUrl = 21,
  toMail = 22,
  toHex = 23,
  toSingleQuotation = 24,
  toDoubleQuotation = 25,
  toQuotation = 26,
  toControlCode = 27,
  toHexControlCode = 28,
};

using TTokenSet = std::bitset<256>;

// Byte classes shared by the tokenizer's handlers.
namespace token_class {
inline constexpr std::uint16_t kBlank = 1 << 0;  // skipped between tokens: 0x00-0x08, 0x0A-0x20
inline constexpr std::uint16_t kDigit = 1 << 1;
inline constexpr std::uint16_t kAnk = 1 << 2;  // "0"-"9", "A"-"Z", "_", "a"-"z"
inline constexpr std::uint16_t kHex = 1 << 3;
inline constexpr std::uint16_t kMail = 1 << 4;
inline constexpr std::uint16_t kUrl = 1 << 5;
inline constexpr std::uint16_t kLead = 1 << 6;
inline constexpr std::uint16_t kKanjiLead = 1 << 7;  // 0x88-0x9F, 0xE0-0xFC
inline constexpr std::uint16_t kKana = 1 << 8;       // 0xA6-0xDF
extern const std::array<std::uint16_t, 256> kTable;
}  // namespace token_class

class TFountainParser : public TRowParser {
 public:
  using TMethod = void (TFountainParser::*)();

  // Raises EFountainError "TFountainParser.Create need instance of TFountain" without a
  // fountain. The parser takes the fountain's brackets when it is created.
  explicit TFountainParser(TFountain* fountain);
  ~TFountainParser() override;
  TFountainParser(const TFountainParser&) = delete;
  TFountainParser& operator=(const TFountainParser&) = delete;

  // Starts a scan of `text` in the state `data` (the stored state at the start of its row).
  virtual void NewData(std::string_view text, const TRowAttributeData& data);
  // Scans the next token, makes it current and returns its kind (toEof at the end).
  virtual std::uint8_t Next();

  std::uint8_t Token() const { return FToken; }
  std::string_view TokenString() const {
    return {reinterpret_cast<const char*>(FTokenStart), static_cast<std::size_t>(TokenLength())};
  }
  std::int64_t SourcePos() const { return FTokenStart - FBuffer; }
  std::int64_t TokenLength() const { return FTokenEnd - FTokenStart; }
  // True when the current token is in the fountain's reserved word list (never for a continued
  // token, the end, a bracket region or a comment).
  virtual bool IsReserveWord();
  // The colour of the current token, or null when the view's own colours apply.
  virtual TFountainColor* TokenToFountainColor() = 0;

  // The row step: `data` holds the state at the start of `row`; on return, the state at the
  // start of row + 1.
  void UpdateRowAttributeData(std::int64_t row, const TRowAttributeStringList& rows,
                              TRowAttributeData& data) override;

  TFountain* Fountain() const { return FFountain; }
  int BracketIndex() const { return FBracketIndex; }
  int TokenBracketIndex() const { return FTokenBracketIndex; }
  bool IsWrapped() const { return FIsWrapped; }
  int CustomInt1() const { return FCustomInt1; }
  int CustomInt2() const { return FCustomInt2; }
  std::uint8_t CustomByte() const { return FCustomByte; }

 protected:
  struct NoFountain {};
  explicit TFountainParser(NoFountain);

  // Fills both dispatch tables. A descendant that adds handlers overrides it and calls it again
  // from its own constructor.
  virtual void InitMethodTable();
  virtual void SkipBlanks();
  virtual bool IsBracketProc();
  virtual void BracketProc();
  virtual bool IsMailProc();
  virtual void MailProc();
  virtual bool IsUrlProc();
  virtual void UrlProc();
  virtual void ReserveWordProc();
  virtual void NullProc();
  virtual void TabProc();
  virtual void LFProc();
  virtual void CRProc();
  virtual void CommenterProc();
  virtual void HexProc();
  virtual void IntegerProc();
  virtual void AnkProc();
  virtual void DBSymbolProc();
  virtual void WideCharProc();
  virtual void KanjiProc();
  virtual void KanaSymbolProc();
  virtual void KanaProc();
  virtual void SymbolProc();
  virtual void SingleQuotationProc();
  virtual void DoubleQuotationProc();
  virtual void WrappedTokenProc();
  virtual void ScanToken();
  virtual void ReserveTokenKind(std::uint8_t& kind);
  virtual TTokenSet GetUncountedTokens() const;
  virtual TTokenSet GetCarriedTokens() const;
  // True when the row step may pass a row through without scanning it once it is sure no bracket
  // region or cut token can start or end in it. A descendant whose handlers keep state of their
  // own in the custom values must return false.
  virtual bool QuickRowStep() const { return false; }
  // True when some byte of `row` is the first byte of a left bracket that can open a region.
  bool MayOpenBracket(std::string_view row) const;

  // One character on from p: two bytes at a lead byte that has a byte after it, else one.
  const unsigned char* NextChar(const unsigned char* p) const {
    return p + ((token_class::kTable[*p] & token_class::kLead) && p + 1 < FEnd ? 2 : 1);
  }
  bool MatchAt(const unsigned char* p, std::string_view s) const;
  void QuotedString(unsigned char quote);

  struct Bracket {
    std::string Left;
    std::string Right;
  };
  // The fountain's brackets as they were when the parser was created.
  const std::vector<Bracket>& Brackets() const { return FBrackets; }
  bool HasLeftBracketStart(unsigned char b) const { return FBracketFirst[b]; }

  const unsigned char* FBuffer = nullptr;
  const unsigned char* FEnd = nullptr;  // the text ends here; nothing at or after it is read
  int FBracketIndex = -1;
  std::string FCustomStr;
  int FTokenBracketIndex = -2;
  int FCustomInt1 = 0;
  TFountain* FFountain = nullptr;
  bool FIsWrapped = false;
  std::array<TMethod, 256> FCharMethods{};
  const unsigned char* FP = nullptr;
  std::uint8_t FPrevRowAttribute = 0;
  std::uint8_t FCustomByte = 0;
  int FCustomInt2 = 0;
  std::uint8_t FRowAttribute = 0;
  const unsigned char* FTokenEnd = nullptr;
  std::uint8_t FWrappedToken = 0;
  std::uint8_t FToken = toEof;
  std::array<TMethod, 256> FTokenMethods{};
  const unsigned char* FTokenStart = nullptr;
  int FWrappedByte = 0;
  // A failed mail test scanned the run of mail characters up to here without finding "@" and
  // then "."; any later start inside that run fails as well.
  const unsigned char* FMailFailEnd = nullptr;

 private:
  std::vector<Bracket> FBrackets;
  std::bitset<256> FBracketFirst;
  int FBracketFirstCount = 0;
  unsigned char FBracketFirstOnly = 0;  // the one first byte when there is only one
  std::string FRowBuffer;               // a folded row joined with the next one
};

// A parser that needs no fountain: for token lookups that must not depend on colouring. With
// BracketIndex -2 it never looks for brackets.
class TTokenParser : public TFountainParser {
 public:
  explicit TTokenParser(TFountain* fountain = nullptr);
  TFountainColor* TokenToFountainColor() override { return nullptr; }
};

}  // namespace poro
