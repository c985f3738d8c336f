// Positions of the tab and full-width-space marks on a drawn row.
#include "workspace/blank_marks.h"

namespace poro {

std::vector<TSpecialMark> SpecialMarks(TFountainParser& parser, std::string_view row_text,
                                       const TRowAttributeData& state,
                                       const TSpecialMarkGeometry& g) {
  std::vector<TSpecialMark> marks;
  constexpr std::string_view kWideSpace = "\x81\x40";
  // A row with no tab and no full-width space needs no parse at all.
  if (row_text.find('\t') == std::string_view::npos &&
      row_text.find(kWideSpace) == std::string_view::npos)
    return marks;
  // Non-positive widths are clamped to 1, so the modulo below never divides by zero.
  const int w = g.CharWidth > 0 ? g.CharWidth : 1;
  const int t = g.TabSpaceCount > 0 ? g.TabSpaceCount : 1;
  std::int64_t extra = 0;  // pixels the tabs met so far added
  parser.NewData(row_text, state);
  for (std::uint8_t kind = parser.Next(); kind != toEof; kind = parser.Next()) {
    const std::int64_t p = parser.SourcePos();
    const std::int64_t x = g.X0 + p * w + extra;
    if (kind == toTab) {
      if (x >= g.Left && x <= g.Right - w) marks.push_back({true, static_cast<int>(x)});
      // col is the tab's drawn column. Its fill runs to the next multiple of t. Example: t = 4, w
      // = 8, a tab at column 1 adds 8 × (4 − 2) = 16 pixels, so the next character lands at column
      // 4.
      const std::int64_t col = p + extra / w;
      extra += static_cast<std::int64_t>(w) * (t - (col % t + 1));
    } else if (kind == toDBSymbol && parser.TokenString() == kWideSpace) {
      // A full-width space spans two cells, so its whole width must lie within Right.
      if (x >= g.Left && x <= g.Right - 2 * w) marks.push_back({false, static_cast<int>(x)});
    }
  }
  return marks;
}

}  // namespace poro
