#pragma once
// Where the main window draws its marks for tabs and full-width spaces on a row the editor has
// just drawn. The tokens of the row decide: a tab token gets a chevron, a double-byte symbol
// token that is exactly one full-width space gets an open square.

#include <cstdint>
#include <string_view>
#include <vector>

#include "fountain/fountain_parser.h"

namespace poro {

struct TSpecialMark {
  bool Tab = false;  // false: a full-width space
  int X = 0;
  bool operator==(const TSpecialMark&) const = default;
};

struct TSpecialMarkGeometry {
  int CharWidth = 8;
  int TabSpaceCount = 8;
  int X0 = 0;               // where column 0 of the row is drawn: TextLeft - ScrollPixels
  int Left = 0, Right = 0;  // the rectangle drawn
};

// The marks of one row, scanned by `parser` from the row's stored state.
std::vector<TSpecialMark> SpecialMarks(TFountainParser& parser, std::string_view row_text,
                                       const TRowAttributeData& state,
                                       const TSpecialMarkGeometry& g);

}  // namespace poro
