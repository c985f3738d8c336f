#pragma once
// The default fountain's parser: the table-driven scan of the recognisers (ScanToken and the
// handlers, editor_parser.cpp) and the fused scan that gives the same tokens faster
// (editor_fused_scan.cpp).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fountain/fountain_parser.h"

namespace poro {

class TEditorFountain;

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
  TEditorFountain* FEditorFountain;
  std::string FCommenter;
  std::string FHexPrefix;  // upper-cased
  bool FHasQuotation = false;
  unsigned char FQuote = 0;
  bool FMail = false, FUrl = false, FControlCode = false;
  // Which of the tests before the byte handler can succeed at a token's first byte; shared by
  // the table-driven scan and the fused scan.
  enum : std::uint8_t {
    kScanBracket = 1,
    kScanMail = 2,
    kScanUrl = 4,
    kScanComment = 8,
    kScanQuote = 16,
    kScanControl = 32,
    kScanHex = 64,
  };
  std::array<std::uint8_t, 256> FScanFlags{};
  bool FFused = false;                             // StockHandlers(), taken when a scan starts
  std::array<TFountainColor*, 256> FKindColors{};  // KindColor of every kind but toBracket

  TFountainColor* KindColor(std::uint8_t kind);

  std::uint8_t FusedNext();
  void FusedScan(const unsigned char* p);
  bool QueueDoubleByteRun(const unsigned char* p);

  // Double-byte tokens cut in one pass over a stretch of double-byte characters; only when no
  // lead byte can start a bracket, a comment, a quotation or a hexadecimal prefix. A longer
  // stretch is taken in several batches; 128 keeps the queue near 1 KB, inside the first-level
  // cache beside the tables.
  static constexpr int kQueueSize = 128;
  bool FBatchDoubleByte = true;
  int FQueuePos = 0, FQueueLen = 0;
  std::array<const unsigned char*, kQueueSize + 1> FQueueStart{};
  std::array<std::uint8_t, kQueueSize + 1> FQueueKind{};
};

}  // namespace poro
