#pragma once
// A laid-out page turned into canvas calls in device dots, and a page of recorded canvas calls
// that can be replayed onto any canvas (printer, preview, PDF).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "print/print_layout.h"

namespace poro {

// Canvas calls kept in order, with their texts copied.
class TRecordedPage : public Canvas {
 public:
  void SetFont(const TFontSpec& font) override;
  void FillRect(const TCanvasRect& rect, TCanvasColor color) override;
  void DrawRowText(const TRowText& row) override;
  void Line(int x1, int y1, int x2, int y2, TCanvasColor color) override;
  void DottedLine(int x1, int y, int x2, TCanvasColor back, TCanvasColor dot) override;
  void DrawImage(int x, int y, int list, int index) override;

  void Replay(Canvas& target) const;
  void Clear();
  std::size_t CallCount() const { return calls_.size(); }

 private:
  enum class Kind : std::uint8_t { kFont, kFill, kText, kLine, kDotted, kImage };
  struct Call {
    Kind kind;
    int a = 0, b = 0, c = 0, d = 0;
    TCanvasColor color = 0, color2 = 0;
    std::size_t index = 0;  // into fonts_ or rows_
  };
  struct Row {
    TRowText row;  // Text and Spans point into text and spans below once replayed
    std::string text;
    std::vector<TTextSpan> spans;
  };
  std::vector<Call> calls_;
  std::vector<TFontSpec> fonts_;
  std::vector<Row> rows_;
};

// Draws a page: header and footer in their bands, line numbers right-aligned before each
// column, rows left-aligned in their columns with tabs expanded. Text is black.
void RecordPage(const TPrintPage& page, const TStringsPrinter& settings, const TPageLayout& layout,
                Canvas& canvas);

}  // namespace poro
