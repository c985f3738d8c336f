#pragma once
// The two colour schemes of the settings window, white and black: every colour an editor shows
// and the reserved-word list a document receives with its scheme.

#include <string>
#include <vector>

#include "fountain/fountain_color_types.h"

namespace poro {

// Background, text colour and font style of one kind of text.
struct TSchemeColor {
  TColor BkColor = clNone;
  TColor Color = clNone;
  TFontStyles Style;
};

struct TColorScheme {
  TColor Color = clNone;  // the editor's background
  TColor LeftbarBkColor = clNone;
  TColor LeftbarColor = clNone;
  TColor RulerBkColor = clNone;
  TColor RulerColor = clNone;
  TColor RulerMarkColor = clNone;
  TColor EofMarkColor = clNone;
  TColor UnderlineColor = clNone;
  TColor MarkColor = clNone;  // the return, wrap and hide marks
  TSchemeColor Ank, Comment, DBCS, Hit, Int, Mail, Reserve, Select, Str, Symbol, Url;
  TSchemeColor Bracket;  // the one bracket pair "/*" ... "*/"
  std::vector<std::string> ReserveWordList;
};

// The white scheme names every colour itself (white and black, never the desktop's window
// colours), so a dark desktop theme cannot mix into it.
const TColorScheme& WhiteScheme();
const TColorScheme& BlackScheme();
// 0 white, 1 black; null for any other index (no scheme is applied).
const TColorScheme* SchemeByIndex(int index);

// The reserved words both schemes carry, in case-insensitive order (the white scheme has an
// empty entry more, at its head).
std::vector<std::string> SchemeReserveWords();

}  // namespace poro
