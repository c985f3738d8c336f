#pragma once
// The editor's selection as data, and the text rules that work on it without a window: the
// bounds of a stream or box selection, the bytes a box takes from a row, the selected text and
// its length, and the rows with the selection removed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_block.h"
#include "text/dbcs.h"

namespace poro {

class TEditorScreenStrings;

enum TSelectionMode : std::uint8_t { smStream, smBox };

// none, anchored (an anchor is set, nothing selected yet), selected, hit (a search hit).
enum class TSelectState : std::uint8_t { None = 0, Anchored = 1, Selected = 2, Hit = 3 };

// Display bounds: rows inclusive, columns with the end exclusive.
struct TSelectionBounds {
  std::int64_t StartRow = 0;
  std::int64_t EndRow = 0;
  std::int64_t StartCol = 0;
  std::int64_t EndCol = 0;
  bool operator==(const TSelectionBounds&) const = default;
};

// Text bounds: the selected bytes, start inclusive and end inclusive (an empty range on one row
// has EndByte = StartByte - 1).
struct TSelectionTextBounds {
  std::int64_t StartRow = 0;
  std::int64_t EndRow = 0;
  std::int64_t StartByte = 0;
  std::int64_t EndByte = -1;
  bool operator==(const TSelectionTextBounds&) const = default;
};

struct TEditorSelection {
  TSelectState State = TSelectState::None;
  TSelectionMode Mode = smStream;
  std::int64_t AnchorRow = 0;
  std::int64_t AnchorByte = 0;
  std::int64_t AnchorCol = 0;
  TSelectionTextBounds Text;
  TSelectionBounds Display;
  TSelectionBounds Previous;  // the display bounds at the last repaint
  bool HitFlag = false;       // a selection made now becomes a hit
  std::int64_t HitLength = 0;

  // Whole-row selection by the mouse in the left margin.
  bool RowSelecting = false;
  std::int64_t RowSelFirst = 0;
  std::int64_t RowSelLast = 0;
  bool RowSelExtended = false;  // the first row was extended downwards once
  bool RowSelFromLast = false;  // it started on the last row, which has no line end

  bool Selected() const { return State == TSelectState::Selected; }
  bool SelectedOrHit() const {
    return State == TSelectState::Selected || State == TSelectState::Hit;
  }
};

// The row's text (empty outside the list) and its display width.
std::string_view SelRowText(const TEditorScreenStrings& doc, std::int64_t row);
std::int64_t SelRowLength(const TEditorScreenStrings& doc, const TCellView& view, std::int64_t row);

// Sets the anchor at a caret position: its byte limited to the row's length and, outside box
// mode, its column limited to the row's width. Bounds collapse onto it.
void AnchorSelection(TEditorSelection& sel, const TEditorScreenStrings& doc, const TCellView& view,
                     std::int64_t row, std::int64_t col);

// Recomputes text and display bounds from the anchor and the caret.
void UpdateSelectionBounds(TEditorSelection& sel, const TEditorScreenStrings& doc,
                           const TCellView& view, std::int64_t caret_row, std::int64_t caret_col);

// The byte of a display column in a row: ColumnToByte, moved off the second cell of a
// double-byte character towards `direction`, limited to the row.
std::int64_t CaretByte(const TCellView& view, std::string_view text, std::int64_t col);

// The bytes of a row inside a box from display column s to e (exclusive): [first, last).
// A double-byte character or a tab that starts left of the box is not taken; one whose first
// cell is the box's last cell, or a tab that reaches past the right edge, is.
struct TByteRange {
  std::int64_t First = 0;
  std::int64_t Last = 0;  // exclusive
};
TByteRange BoxByteRange(const TCellView& view, std::string_view text, std::int64_t s,
                        std::int64_t e);

// SelText: the selected bytes; box rows each end with CR LF, a stream joins folded rows without
// a break and ends every hard line with CR LF.
std::string SelectionText(const TEditorSelection& sel, const TEditorScreenStrings& doc,
                          const TCellView& view);
// The same bytes in a block of their own exact size, in memory advised for huge pages (a copy
// of a whole large document is mostly first-touch page faults otherwise).
TByteBlock SelectionBlock(const TEditorSelection& sel, const TEditorScreenStrings& doc,
                          const TCellView& view);
// SelLength: 0 unless text is selected; line ends count 2.
std::int64_t SelectionLength(const TEditorSelection& sel, const TEditorScreenStrings& doc,
                             const TCellView& view);

// A row of the selection with the selected bytes removed, and where they were.
struct TRowWithoutSelection {
  std::string Text;
  std::uint8_t Attribute = 0;
  std::int64_t InsertByte = 0;
};
// DeleteSelection's replacement rows: one per display row in box mode, one joined row for a
// stream.
std::vector<TRowWithoutSelection> RowsWithoutSelection(const TEditorSelection& sel,
                                                       const TEditorScreenStrings& doc,
                                                       const TCellView& view);
// The rows joined with CR LF after each raCrlf row.
std::string JoinRows(const std::vector<TRowWithoutSelection>& rows);

// Character offsets: bytes from the start of `from_row` to (row, byte), each earlier raCrlf row
// counting its length plus 2, the last row plus 1, a folded row its length.
std::int64_t OffsetFromRow(const TEditorScreenStrings& doc, std::int64_t from_row, std::int64_t row,
                           std::int64_t byte);
// The row from which edits count the caret offset: max(line start of row, row - 1).
std::int64_t OffsetAnchorRow(const TEditorScreenStrings& doc, std::int64_t row);

}  // namespace poro
