#pragma once
// Printing a document's lines on a QPrinter (a printer or a PDF file) and preparing the pages
// of a preview: pages are laid out, recorded and replayed one at a time.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "print/page_recorder.h"
#include "print/print_layout.h"
#include "print/strings_printer.h"

class QPrinter;

namespace poro {

class TStrings;

enum class TPrintOutcome { kPrinted, kCancelled, kFailed };

struct TPrintResult {
  TPrintOutcome Outcome = TPrintOutcome::kPrinted;
  QString Error;  // why it failed
  int PagesPrinted = 0;
};

// Reports progress (0 to 100) with a text and lets the window breathe; false when the user
// asked to cancel.
using TPrintProgress = std::function<bool(const QString& text, int percent)>;

// The printable page of printer in its dots, and where it lies on the paper.
TPrintDevice PrintDeviceOf(QPrinter& printer);

// The clock of "%y %m %d %t": local time, "%t" in the system locale's time format.
TPrintClock LocaleClock();

// Lays out the lines and prints the pages the range and odd/even options choose. A PDF file
// is written under a temporary name and only replaces the named file once complete; a failed or
// cancelled print leaves no partial file.
TPrintResult PrintLines(const TStringsPrinter& settings, const TStrings& lines, QPrinter& printer,
                        const TPrintClock& clock, const TPrintProgress& progress);

// The pages of a preview: laid out once to find where each page starts, then each page laid
// out again and recorded when it is shown.
class TPreviewPages {
 public:
  // Null when the layout was cancelled.
  static std::unique_ptr<TPreviewPages> Build(const TStringsPrinter& settings,
                                              const TStrings& lines, QPrinter& printer,
                                              const TPrintClock& clock,
                                              const TPrintProgress& progress);

  int Count() const { return static_cast<int>(starts_.size()); }
  const TPrintDevice& Device() const { return device_; }
  // Page index (0-based) recorded in the page's dots.
  void Record(int index, TRecordedPage& out);

 private:
  TPreviewPages(const TStringsPrinter& settings, const TStrings& lines, const TPrintDevice& device,
                const TFixedPrintFontMetrics& font, const TPrintClock& clock);

  TStringsPrinter settings_;
  TPrintDevice device_;
  TFixedPrintFontMetrics font_;
  TPageLayout layout_;
  std::vector<TPageLayout::Position> starts_;
};

}  // namespace poro
