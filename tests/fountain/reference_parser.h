#pragma once
// The tokenizer as it was before its scan was made fast: a plain copy of the table-dispatched
// parser and of the editor parser's recognisers, kept here only as the reference that the
// randomized comparison checks the real parser against. Do not speed this one up.

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fountain/editor_fountain.h"
#include "fountain/fountain.h"
#include "fountain/fountain_parser.h"
#include "text/row_parser.h"
#include "text/string_list.h"

namespace poro {

namespace reference {

// Byte classes, copied so that the reference does not follow changes to the real table.
namespace token_class {
inline constexpr std::uint16_t kBlank = 1 << 0;
inline constexpr std::uint16_t kDigit = 1 << 1;
inline constexpr std::uint16_t kAnk = 1 << 2;
inline constexpr std::uint16_t kHex = 1 << 3;
inline constexpr std::uint16_t kMail = 1 << 4;
inline constexpr std::uint16_t kUrl = 1 << 5;
inline constexpr std::uint16_t kLead = 1 << 6;
inline constexpr std::uint16_t kKanjiLead = 1 << 7;
inline constexpr std::uint16_t kKana = 1 << 8;
extern const std::array<std::uint16_t, 256> kTable;
}  // namespace token_class

class RFountainParser : public TRowParser {
 public:
  using TMethod = void (RFountainParser::*)();

  // Raises EFountainError "RFountainParser.Create need instance of TFountain" without a
  // fountain. The parser takes the fountain's brackets when it is created.
  explicit RFountainParser(TFountain* fountain);
  ~RFountainParser() override;
  RFountainParser(const RFountainParser&) = delete;
  RFountainParser& operator=(const RFountainParser&) = delete;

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
  explicit RFountainParser(NoFountain);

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

 private:
  std::vector<Bracket> FBrackets;
  std::bitset<256> FBracketFirst;
  // A failed mail test scanned the run of mail characters up to here without finding "@" and
  // then "."; any later start inside that run fails as well.
  const unsigned char* FMailFailEnd = nullptr;
  std::string FRowBuffer;  // a folded row joined with the next one
};

// A parser that needs no fountain: for token lookups that must not depend on colouring. With
// BracketIndex -2 it never looks for brackets.
class RTokenParser : public RFountainParser {
 public:
  explicit RTokenParser(TFountain* fountain = nullptr);
  TFountainColor* TokenToFountainColor() override { return nullptr; }
};

class REditorParser : public RFountainParser {
 public:
  explicit REditorParser(TFountain* fountain);

  TFountainColor* TokenToFountainColor() override;

 protected:
  void InitMethodTable() override;
  void ScanToken() override;

  virtual bool IsQuotation();
  virtual void QuotationProc();
  virtual bool IsCommenter();
  virtual bool IsHexPrefix();
  virtual bool IsHexControlCode();
  virtual void HexControlCodeProc();
  virtual bool IsControlCode();
  virtual void ControlCodeProc();

 private:
  TEditorFountain* FEditorFountain;
  std::string FCommenter;
  std::string FHexPrefix;  // upper-cased
  bool FHasQuotation = false;
  unsigned char FQuote = 0;
  bool FMail = false, FUrl = false, FControlCode = false;
  std::array<std::uint8_t, 256> FScanFlags{};
};

}  // namespace reference
}  // namespace poro
