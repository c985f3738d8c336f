#pragma once
// Text rules of editing that need no caret: tab and full-width-space expansion, the indent
// text, and the bounded searches for the indent of earlier rows that Enter and BackSpace use.

#include <cstdint>
#include <string>
#include <string_view>

#include "text/dbcs.h"

namespace poro {

class TEditorScreenStrings;

// How far up Enter and BackSpace look for an earlier row's indent. A keystroke must not walk
// from the document's start: past this many rows the search gives up.
inline constexpr std::int64_t kIndentSearchRows = 256;

// Every tab replaced by spaces up to its tab stop (no further than the fold width while
// wrapping). Positions count from the last line break in the text.
std::string ExpandTabs(std::string_view text, const TCellView& view);
// Every full-width space replaced by 2 - (L mod 2) spaces, L the length so far on its line
// (no further than the fold width while wrapping).
std::string ExpandWideSpaces(std::string_view text, const TCellView& view);

// An indent of `width` cells: tabs then spaces with `tab_indent`, else spaces.
std::string IndentText(std::int64_t width, bool tab_indent, int tab_space_count);

// The indent width of the nearest non-empty logical line above row `row` (its first row's
// IndentWidth), searching over rows that begin a logical line; 0 when there is none within
// kIndentSearchRows rows.
std::int64_t PrevSpaceIndent(const TEditorScreenStrings& doc, const TCellView& view,
                             std::int64_t row);

// BackSpace's unindent target for a caret at column `col` on row `row`: walks up from row - 1
// for an indent narrower than `col` (see TEditor::BackSpace). When none is found within
// kIndentSearchRows rows, the previous tab stop.
std::int64_t UnindentTarget(const TEditorScreenStrings& doc, const TCellView& view,
                            std::int64_t row, std::int64_t col);

}  // namespace poro
