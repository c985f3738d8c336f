#pragma once
// The editor's default fountain: reserved words, one line-comment marker, one quotation
// character, numbers with an optional hexadecimal prefix, "#" control codes, URLs, mail
// addresses, bracket regions, words, double-byte text and symbols.

#include <memory>
#include <string>
#include <vector>

#include "fountain/fountain.h"
#include "fountain/fountain_parser.h"

namespace poro {

class TEditorColor : public TFountainColor {};

// The token colours of the default fountain. Reserve is the owning fountain's Reserve colour.
// Hit and Select are not token colours: the painter uses them for search hits and the selection.
class TEditorColors : public TNotifyPersistent {
 public:
  explicit TEditorColors(TFountain* fountain);
  ~TEditorColors() override;

  TEditorColor& Ank() { return *FAnk; }
  TEditorColor& Comment() { return *FComment; }
  TEditorColor& DBCS() { return *FDBCS; }
  TEditorColor& Hit() { return *FHit; }
  TEditorColor& Int() { return *FInt; }
  TEditorColor& Mail() { return *FMail; }
  TEditorColor& Select() { return *FSelect; }
  TEditorColor& Str() { return *FStr; }
  TEditorColor& Symbol() { return *FSymbol; }
  TEditorColor& Url() { return *FUrl; }
  // The fountain's Reserve colour; null without a fountain.
  TFountainColor* Reserve() { return FFountain ? &FFountain->Reserve() : nullptr; }
  void SetReserve(const TFountainColor& value) {
    if (FFountain) FFountain->SetReserve(value);
  }
  TFountain* Fountain() const { return FFountain; }

  // Copies every colour; listeners hear one change.
  void Assign(TEditorColors& source);
  void ForEachColor(TColorVisitor& visitor) override;

 private:
  std::unique_ptr<TEditorColor> FAnk, FComment, FDBCS, FHit, FInt, FMail, FSelect, FStr, FSymbol,
      FUrl;
  TFountain* FFountain;
};

class TEditorBracketCollection : public TFountainBracketCollection {
 public:
  using TFountainBracketCollection::TFountainBracketCollection;
  // Each sets one value of every item's colour inside one update.
  virtual void SetItemsBkColor(TColor value);
  virtual void SetItemsColor(TColor value);
  virtual void SetItemsStyle(TFontStyles value);
};

class TEditorFountain : public TFountain {
 public:
  // Plain values, stored without notification (the view settings notify when they change them).
  // A parser takes them when it is created.
  std::string Commenter;     // starts a comment to the end of the line (case-sensitive)
  bool ControlCode = false;  // "#" digits and "#$" hexadecimal digits
  std::string HexPrefix;     // prefix of hexadecimal numbers (ASCII letter case ignored)
  bool Mail = false;
  std::string Quotation;  // its first byte is the quotation character
  bool Url = false;

  TEditorColors& Colors() { return *FColors; }
  void SetColors(TEditorColors& value) { FColors->Assign(value); }
  TEditorBracketCollection& EditorBrackets() {
    return static_cast<TEditorBracketCollection&>(*FBrackets);
  }

  std::unique_ptr<TFountainParser> CreateParser() override;

  // Set the background, text colour or style of every token colour (all of Colors but Select
  // and Hit); listeners hear one change.
  virtual void SetAllBkColor(TColor value);
  virtual void SetAllColor(TColor value);
  virtual void SetAllStyle(TFontStyles value);

  void ForEachColor(TColorVisitor& visitor) override;

 protected:
  TEditorFountain() = default;
  void Construct() override;
  std::unique_ptr<TFountainBracketCollection> CreateBrackets() override;
  virtual std::unique_ptr<TEditorColors> CreateColors();
  // Skips the colours named "Select" and "Hit".
  void SetColorProc(std::string_view name, TFountainColor& color) override;

  std::unique_ptr<TEditorColors> FColors;

 private:
  void SetAll(int flag, const TFountainColor& value);

  template <class T, class... A>
  friend std::unique_ptr<T> MakeComponent(A&&... args);
};

class TEditorParser : public TFountainParser {
 public:
  // `fountain` is normally a TEditorFountain; with another fountain the recognisers of the
  // default fountain stay off.
  explicit TEditorParser(TFountain* fountain);

  void NewData(std::string_view text, const TRowAttributeData& data) override;
  std::uint8_t Next() override;
  TFountainColor* TokenToFountainColor() override;

 protected:
  void InitMethodTable() override;
  void ScanToken() override;
  // Its handlers keep no state in the custom values.
  bool QuickRowStep() const override { return true; }
  // True when the handlers, InitMethodTable, ScanToken, SkipBlanks and IsReserveWord are this
  // class's own, so that Next may run one fused scan with the same result instead of dispatching
  // through the tables and virtual tests for every token. True for TEditorParser itself; a
  // descendant that overrides none of them may return true as well.
  virtual bool StockHandlers() const;

  virtual bool IsQuotation();
  virtual void QuotationProc();
  virtual bool IsCommenter();
  virtual bool IsHexPrefix();
  virtual bool IsHexControlCode();
  virtual void HexControlCodeProc();
  virtual bool IsControlCode();
  virtual void ControlCodeProc();

 private:
  TEditorFountain* editor_fountain_;
  std::string commenter_;
  std::string hex_prefix_;  // upper-cased
  bool quotation_ = false;
  unsigned char quote_ = 0;
  bool mail_ = false, url_ = false, control_code_ = false;
  // Which of the tests before the byte handler can succeed at a token's first byte.
  std::array<std::uint8_t, 256> scan_flags_{};
  bool fused_ = false;                              // StockHandlers(), taken when a scan starts
  std::array<TFountainColor*, 256> kind_colors_{};  // KindColor of every kind but toBracket

  TFountainColor* KindColor(std::uint8_t kind);

  std::uint8_t FusedNext();
  void FusedScan(const unsigned char* p);
  bool QueueDoubleByteRun(const unsigned char* p);

  // Double-byte tokens cut in one pass over a stretch of double-byte characters; only when no
  // lead byte can start a bracket, a comment, a quotation or a hexadecimal prefix.
  static constexpr int kQueueSize = 128;
  bool batch_double_byte_ = true;
  int queue_pos_ = 0, queue_len_ = 0;
  std::array<const unsigned char*, kQueueSize + 1> queue_start_{};
  std::array<std::uint8_t, kQueueSize + 1> queue_kind_{};
};

// The main window's default reserved words, in the order given (the fountain sorts them).
const std::vector<std::string>& MainWindowReserveWords();
// Gives a fountain the main window's defaults: recognisers, the "/*" "*/" bracket, colours and
// reserved words.
void SetMainWindowDefaults(TEditorFountain& fountain);

}  // namespace poro
