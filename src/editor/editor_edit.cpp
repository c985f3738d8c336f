// TEditor: typing, overwrite, Tab, Enter, BackSpace, Delete, paste, indent, undo and redo.
// Every change is one ReplaceRows call (one undo step); the caret is put back by a character
// offset because folding may move row boundaries.
#include <algorithm>
#include <cstring>

#include "editor/editor.h"
#include "editor/editor_edit_rules.h"

namespace poro {
namespace {

// Line breaks of pasted text as CR LF, the form the document counts offsets in.
std::string NormalizeBreaks(std::string_view text) {
  std::string out;
  // Each lone break grows by one byte when written as CR LF, so a little room is reserved beyond
  // the input size.
  out.reserve(text.size() + text.size() / 16 + 2);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t j = text.find_first_of("\r\n", i);
    if (j == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, j - i));
    out += "\r\n";
    // A CR directly followed by LF is consumed as one break (2 bytes). A lone CR or lone LF is
    // consumed as 1 byte.
    i = j + (text[j] == '\r' && j + 1 < text.size() && text[j + 1] == '\n' ? 2 : 1);
  }
  return out;
}

// Whether every line break of `text` is already CR LF (a paste of our own copy), so it goes in
// as it is, without a normalised copy.
bool AllBreaksCrlf(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  // First pass: every LF must have a CR just before it, so "\nb" fails because its LF sits at the
  // very start. Empty text and text without breaks pass both loops.
  for (const char* p = begin; p < end; ++p) {
    p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (!p) break;
    if (p == begin || p[-1] != '\r') return false;
  }
  // Second pass: every CR must have an LF right after it, so a trailing "a\r" fails.
  for (const char* p = begin; p < end; ++p) {
    p = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
    if (!p) break;
    if (p + 1 == end || p[1] != '\n') return false;
  }
  return true;
}

// ReplaceAndPlace uses this to choose the scope flag when the new text may add rows.
bool HasBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// For a cell at or beyond the row's width, CharAtCell returns Byte = text size, Col = the row's
// total width, and Bytes = Cells = 0.
struct TCharAt {
  std::int64_t Byte = 0;   // first byte of the character
  std::int64_t Bytes = 0;  // 0 when the cell lies beyond the text
  std::int64_t Col = 0;    // its first cell
  std::int64_t Cells = 0;
};

// The character covering display cell `cell` of a row.
TCharAt CharAtCell(const TCellView& view, std::string_view text, std::int64_t cell) {
  TCharAt r;
  const auto n = static_cast<std::int64_t>(text.size());
  std::int64_t col = 0;
  const std::int64_t t = std::max(1, view.TabSpaceCount);
  // Walks from cell 0, because tab widths depend on the column where each tab starts. A lead byte
  // at the very end of the text counts as one byte and one cell.
  for (std::int64_t b = 0; b < n;) {
    const unsigned char c = static_cast<unsigned char>(text[static_cast<std::size_t>(b)]);
    std::int64_t bytes = 1, cells = 1;
    if (IsLeadByte(c) && b + 1 < n) {
      bytes = cells = 2;
    } else if (c == '\t') {
      // A tab fills up to the next tab stop: with TabSpaceCount 4 and col 6 it takes 2 cells.
      cells = t - col % t;
      // When wrapping, a tab stops at the wrap width. With WrapByte 10, col 9 and TabSpaceCount 4,
      // the tab gets min(3, 1) = 1 cell.
      if (view.WordWrap && view.WrapByte > 0)
        cells = std::min<std::int64_t>(cells, view.WrapByte - col % view.WrapByte);
      cells = std::max<std::int64_t>(1, cells);
    }
    // The first character whose span [col, col + cells) holds `cell` is returned, so a cell inside
    // a tab's fill yields the tab itself.
    if (cell < col + cells) return {b, bytes, col, cells};
    b += bytes;
    col += cells;
  }
  r.Byte = n;
  r.Col = col;
  return r;
}

}  // namespace

// Columns past the row's text map to virtual bytes, one per cell: for "abc" (width 3), col 5 gives
// byte 5. Callers pad those bytes with spaces.
std::int64_t TEditor::CaretByteOf(std::int64_t row, std::int64_t col) const {
  const std::string_view text = GetRowView(row);
  const std::int64_t width = ::poro::TextWidth(CellView(), text);
  if (col >= width) return static_cast<std::int64_t>(text.size()) + (col - width);
  return CaretByte(CellView(), text, col);
}

void TEditor::ReplaceAndPlace(std::int64_t row, std::int64_t rows, std::string_view text,
                              std::int64_t anchor, std::int64_t offset) {
  // The scope's flag is set when the new text holds a break or the call replaces zero or several
  // rows rather than one.
  TEditScope scope(*this, HasBreak(text) || rows != 1);
  FList->ReplaceRows(row, rows, text);
  // The caret is placed after the change. `offset` counts characters from the start of `anchor` in
  // the text as it reads after ReplaceRows, and callers compute it beforehand.
  SetCaretByOffset(anchor, offset);
}

// Every editing entry point goes through here. Read-only stops the edit, and a selection in the
// Hit state is dropped before callers test FSel.Selected().
bool TEditor::PrepareEdit() {
  if (FReadOnly) return false;
  if (FSel.State == TSelectState::Hit) ClearSelection();
  return true;
}

void TEditor::ReplaceSelection(std::string_view text) {
  const TCellView view = CellView();
  // Each returned row holds the row's text with its selected part removed. The new text goes into
  // the first row at InsertByte, and the joined rows then replace the whole selected row range.
  std::vector<TRowWithoutSelection> rows = RowsWithoutSelection(FSel, *FList, view);
  const std::int64_t n = RowCount();
  // Box selections span display rows, and stream selections span text rows. The end is clamped to
  // the last existing row.
  const std::int64_t start = FSel.Mode == smBox ? FSel.Display.StartRow : FSel.Text.StartRow;
  const std::int64_t end =
      std::min(FSel.Mode == smBox ? FSel.Display.EndRow : FSel.Text.EndRow, n - 1);
  const std::int64_t anchor = OffsetAnchorRow(*FList, start);
  std::int64_t at = 0;
  if (!rows.empty()) {
    at = rows.front().InsertByte;
    rows.front().Text.insert(static_cast<std::size_t>(at), text);
  }
  // The caret lands just after the inserted text. For example, an insert at byte 4 of the start
  // row with "xy" puts it 6 characters past the start row's offset from the anchor.
  const std::int64_t offset =
      OffsetFromRow(*FList, anchor, start, at) + static_cast<std::int64_t>(text.size());
  const std::string joined = JoinRows(rows);
  // The selection is cleared only after all of its fields have been read above.
  ClearSelection();
  // A selection starting on the row after the final line end replaces no rows; the text alone is
  // appended there.
  if (start >= n) {
    ReplaceAndPlace(n, 0, text, anchor, offset);
  } else {
    ReplaceAndPlace(start, end - start + 1, joined, anchor, offset);
  }
}

void TEditor::InsertString(std::string_view text) {
  if (text.empty() || !PrepareEdit()) return;
  if (FSel.Selected()) {
    ReplaceSelection(text);
    return;
  }
  const TCellView view = CellView();
  const std::int64_t n = RowCount();
  const std::int64_t r = FRow;
  // The caret byte may exceed the row's length when the caret stands past the end of the text.
  const std::int64_t x = CaretByteOf(r, FCol);
  const std::int64_t anchor = OffsetAnchorRow(*FList, r);
  // The offset counts real bytes up to the caret, then the padding spaces, then the text. For row
  // "ab" with the caret at col 5, that is the offset of byte 2, plus 3, plus the text length,
  // matching the three spaces appended below.
  const std::int64_t offset =
      OffsetFromRow(*FList, anchor, r,
                    std::min<std::int64_t>(x, static_cast<std::int64_t>(GetRowView(r).size()))) +
      std::max<std::int64_t>(0, x - static_cast<std::int64_t>(GetRowView(r).size())) +
      static_cast<std::int64_t>(text.size());
  if (r >= n) {
    // The row after the final line end: the text becomes a new last row.
    std::string s(static_cast<std::size_t>(std::max<std::int64_t>(0, x)), ' ');
    s += text;
    ReplaceAndPlace(n, 0, s, anchor, offset);
    return;
  }
  const std::string_view t = FList->GetView(r);
  const auto len = static_cast<std::int64_t>(t.size());
  std::string s;
  std::int64_t last = r;
  // Caret past the end: the row is padded with spaces up to the caret and the text is appended.
  // This happens in overwrite mode too.
  if (x >= len) {
    s.reserve(static_cast<std::size_t>(x) + text.size());
    s.append(t);
    s.append(static_cast<std::size_t>(x - len), ' ');
    s.append(text);
  } else if (FOverWrite) {
    // The cells from Col to Col + the text's width are replaced, across folded rows of the
    // same logical line when the end lies beyond this row.
    std::int64_t end_cell = FCol + ::poro::TextWidth(view, text);
    std::string_view lt = t;
    // The end cell is carried into the following folded rows. For example, a raWrapped row 8 cells
    // wide with FCol 6 and text width 4 gives end_cell 10, which becomes cell 2 of the next row,
    // and `last` moves on one row.
    while (end_cell > ::poro::TextWidth(view, lt) && FList->GetRowAttribute(last) == raWrapped &&
           last + 1 < n) {
      end_cell -= ::poro::TextWidth(view, lt);
      ++last;
      lt = FList->GetView(last);
    }
    // Everything from the caret to the end cell is dropped, including the tails of the rows
    // between r and last.
    s.append(t.substr(0, static_cast<std::size_t>(x)));
    s.append(text);
    const TCharAt c = CharAtCell(view, lt, end_cell);
    // Bytes 0 means the end lies past `lt`'s text, so nothing of that row is kept.
    if (c.Bytes > 0) {
      if (c.Col < end_cell) {
        // The end falls inside a character: the rest of a double-byte character becomes a
        // space; a tab's remaining fill goes with it.
        if (c.Bytes == 2) s += ' ';
        s.append(lt.substr(static_cast<std::size_t>(c.Byte + c.Bytes)));
      } else {
        // The end falls on a character boundary, so that character and everything after it are
        // kept.
        s.append(lt.substr(static_cast<std::size_t>(c.Byte)));
      }
    }
  } else {
    s.reserve(t.size() + text.size() + 2);
    s.append(t.substr(0, static_cast<std::size_t>(x)));
    s.append(text);
    s.append(t.substr(static_cast<std::size_t>(x)));
  }
  // Row views hold no line end, so the replaced last row's CR LF is written back. A row of another
  // attribute gets none.
  if (FList->GetRowAttribute(last) == raCrlf) s += "\r\n";
  ReplaceAndPlace(r, last - r + 1, s, anchor, offset);
}

// Unlike InsertString, pasted text is always inserted, never overwritten, and it may contain line
// breaks.
void TEditor::SetSelTextBuf(std::string_view raw) {
  if (!PrepareEdit()) return;
  // An empty paste only deletes the selection, if there is one.
  if (raw.empty()) {
    if (FSel.Selected()) DeleteSelection();
    return;
  }
  std::string normalized;
  std::string_view text = raw;
  // Text already in CR LF form is used as it is. Otherwise a normalised copy is made, and `text`
  // views that copy for the rest of the function.
  if (!AllBreaksCrlf(raw)) {
    normalized = NormalizeBreaks(raw);
    text = normalized;
  }
  if (FSel.Selected()) {
    ReplaceSelection(text);
    return;
  }
  const std::int64_t n = RowCount();
  const std::int64_t r = FRow;
  const std::int64_t x = CaretByteOf(r, FCol);
  const std::string_view t = GetRowView(r);
  const auto len = static_cast<std::int64_t>(t.size());
  const std::int64_t anchor = OffsetAnchorRow(*FList, r);
  // Same count as in InsertString: real bytes up to the caret, then the padding spaces, then the
  // pasted text.
  const std::int64_t offset = OffsetFromRow(*FList, anchor, r, std::min(x, len)) +
                              std::max<std::int64_t>(0, x - len) +
                              static_cast<std::int64_t>(text.size());
  std::string s;
  s.reserve(t.size() + text.size() + static_cast<std::size_t>(std::max<std::int64_t>(0, x - len)) +
            2);
  s.append(t.substr(0, static_cast<std::size_t>(std::min(x, len))));
  if (x > len) s.append(static_cast<std::size_t>(x - len), ' ');
  s.append(text);
  if (x < len) s.append(t.substr(static_cast<std::size_t>(x)));
  // On the row after the final line end, no row is replaced; the built text is appended.
  if (r >= n) {
    ReplaceAndPlace(n, 0, s, anchor, offset);
    return;
  }
  if (FList->GetRowAttribute(r) == raCrlf) s += "\r\n";
  ReplaceAndPlace(r, 1, s, anchor, offset);
}

void TEditor::TypeTab() {
  // When WantTabs is off the key does nothing here.
  if (!WantTabs || !PrepareEdit()) return;
  const TCellView view = CellView();
  // The distance to the next tab stop, with TabSpaceCount 8 and FCol 5, is 3. It is capped at the
  // wrap width, as CharAtCell measures tabs.
  std::int64_t distance = view.TabSpaceCount - FCol % view.TabSpaceCount;
  if (view.WordWrap && view.WrapByte > 0)
    distance = std::min<std::int64_t>(distance, view.WrapByte - FCol % view.WrapByte);
  // Overwrite mode without a selection only moves the caret to the tab stop; the text stays
  // unchanged.
  if (FOverWrite && !FSel.Selected()) {
    SetCol(FCol + distance);
    return;
  }
  if (FCaret->SoftTab) {
    // SoftTab fills the distance with spaces; otherwise a single tab character goes in.
    // InsertString handles any selection.
    InsertString(std::string(static_cast<std::size_t>(distance), ' '));
  } else {
    InsertString("\t");
  }
}

void TEditor::NewLine(bool above) {
  if (!PrepareEdit()) return;
  if (FSel.Selected()) {
    // Opening a line above while a selection exists does nothing; below, the selection is deleted
    // first.
    if (above) return;
    DeleteSelection();
  }
  const std::int64_t n = RowCount();
  // The caret is on the row after the final line end, so one more CR LF is appended and the caret
  // moves to the new row's start.
  if (FRow >= n) {
    // The row after the final line end (or an empty text): one more line end.
    TEditScope scope(*this, true);
    FList->ReplaceRows(n, 0, "\r\n");
    SetRowCol(FRow + 1, 0);
    return;
  }
  // Overwrite mode moves the caret to the start of the next row without changing the text.
  if (FOverWrite) {
    SetRow(FRow + 1);
    SetCol(0);
    return;
  }
  const TCellView view = CellView();
  const std::string_view t = FList->GetView(FRow);
  const auto len = static_cast<std::int64_t>(t.size());
  // The split is clamped to the row's end, so virtual spaces past the text are not carried onto
  // the new line.
  const std::int64_t x = std::min(CaretByteOf(FRow, FCol), len);
  // Indentation is taken from the first row of the caret's logical line, so folded rows use their
  // line's indent.
  const std::int64_t s_row = FList->LineStartRow(FRow);
  std::int64_t indent = 0;
  if (FCaret->AutoIndent) {
    const std::int64_t f = ::poro::IndentWidth(view, FList->GetView(s_row));
    if (f >= 1) {
      // A caret inside the first row's indent uses its own column, and the blanks right of the
      // caret stay with the moved text. With indent 8 and the caret at col 4, the new line gets 4
      // plus the remaining 4 blanks, so the body keeps column 8.
      indent = (FRow == s_row && FCol < f) ? FCol : f;
    } else if (FCaret->PrevSpaceIndent && FRow == s_row && t.empty()) {
      indent = PrevSpaceIndent(*FList, view, s_row);
    }
  }
  const std::string indent_text = IndentText(indent, FCaret->TabIndent, view.TabSpaceCount);
  // Above: an indent and CR LF go before the line's first row, which is written back with its own
  // break. The caret lands at the end of the new indent.
  if (above) {
    std::string s = indent_text + "\r\n";
    s += FList->RowTextWithBreak(s_row);
    ReplaceAndPlace(s_row, 1, s, s_row, static_cast<std::int64_t>(indent_text.size()));
    return;
  }
  std::string s;
  s.reserve(t.size() + indent_text.size() + 4);
  s.append(t.substr(0, static_cast<std::size_t>(x)));
  s += "\r\n";
  s += indent_text;
  s.append(t.substr(static_cast<std::size_t>(x)));
  if (FList->GetRowAttribute(FRow) == raCrlf) s += "\r\n";
  // The added 2 is the CR LF just inserted. The caret lands after the new indent on the new row.
  const std::int64_t offset =
      OffsetFromRow(*FList, s_row, FRow, x) + 2 + static_cast<std::int64_t>(indent_text.size());
  ReplaceAndPlace(FRow, 1, s, s_row, offset);
}

void TEditor::BackSpace() {
  if (!PrepareEdit()) return;
  if (FSel.Selected()) {
    DeleteSelection();
    return;
  }
  const std::int64_t n = RowCount();
  // With no rows at all, the caret only moves one column left.
  if (n == 0) {
    SetCol(FCol - 1);
    return;
  }
  const TCellView view = CellView();
  const std::int64_t r = FRow;
  const std::string_view t = GetRowView(r);
  const std::int64_t width = ::poro::TextWidth(view, t);
  // Only a caret at the row's first cell joins rows: one inside a leading tab's fill has
  // byte 0 too, and deletes the tab.
  if (FCol < 1) {
    if (r == 0) return;
    const std::int64_t p = r - 1;
    // The anchor is the line start of the row above, but never more than two rows above the caret
    // row.
    const std::int64_t anchor = std::max(FList->LineStartRow(p), r - 2);
    const std::string_view pt = FList->GetView(p);
    std::string s;
    std::int64_t caret_byte;
    // A raWrapped row above has no line end before this row, so its last character is deleted
    // instead. For "abcd", cell 3 gives byte 3 and the row becomes "abc".
    if (FList->GetRowAttribute(p) == raWrapped) {
      // The row above continues this line: its last character goes.
      const TCharAt c = CharAtCell(view, pt, ::poro::TextWidth(view, pt) - 1);
      s.assign(pt.substr(0, static_cast<std::size_t>(c.Byte)));
      caret_byte = c.Byte;
    } else {
      s.assign(pt);
      caret_byte = static_cast<std::int64_t>(pt.size());
    }
    const std::int64_t offset = OffsetFromRow(*FList, anchor, p, caret_byte);
    // On the row after the final line end, the row above is written back without its line end,
    // which removes the final break.
    if (r >= n) {
      ReplaceAndPlace(p, 1, s, anchor, offset);  // the final line end goes
      return;
    }
    s.append(t);
    if (FList->GetRowAttribute(r) == raCrlf) s += "\r\n";
    // The row above and the caret row are replaced by their joined text, keeping the caret row's
    // break.
    ReplaceAndPlace(p, 2, s, anchor, offset);
    return;
  }
  const std::int64_t indent = ::poro::IndentWidth(view, t);
  const bool all_blank = t.empty() || ::poro::TrimLeftBlanks(t).empty();
  const std::int64_t anchor = OffsetAnchorRow(*FList, r);
  // An ordinary one-character delete runs when BackSpaceUnIndent is off, or when a non-blank row's
  // caret is not exactly at its indent width.
  if (!FCaret->BackSpaceUnIndent || (!all_blank && indent != FCol)) {
    // A caret past the text has only virtual spaces to its left, so it just moves one column.
    if (FCol > width) {
      SetCol(FCol - 1);
      return;
    }
    // The character covering the cell left of the caret is removed. For "\tx" with tab width 4 and
    // FCol 2, that is the tab.
    const TCharAt c = CharAtCell(view, t, FCol - 1);
    std::string s(t.substr(0, static_cast<std::size_t>(c.Byte)));
    s.append(t.substr(static_cast<std::size_t>(c.Byte + c.Bytes)));
    if (r < n && FList->GetRowAttribute(r) == raCrlf) s += "\r\n";
    ReplaceAndPlace(r, 1, s, anchor, OffsetFromRow(*FList, anchor, r, c.Byte));
    return;
  }
  // Unindent to the indent of an earlier row narrower than the caret's column.
  const std::int64_t target = UnindentTarget(*FList, view, r, FCol);
  // A blank row shorter than the target has nothing to delete, so only the caret moves.
  if (target >= width) {
    SetCol(target);
    return;
  }
  // Bytes before the character at the target are kept, and a tab straddling the target is replaced
  // by spaces up to it. For "\t\tx" with tab width 4, FCol 8 and target 2, the result is "  x".
  const TCharAt left = CharAtCell(view, t, target);
  std::string s(t.substr(0, static_cast<std::size_t>(left.Byte)));
  if (left.Col < target) s.append(static_cast<std::size_t>(target - left.Col), ' ');
  const std::int64_t caret_byte_in_new = static_cast<std::int64_t>(s.size());
  // Text right of the caret is kept only when the caret is inside the row's text.
  if (FCol < width) {
    const TCharAt at = CharAtCell(view, t, FCol);
    if (at.Col < FCol) {
      // Inside a tab's fill: the tab goes, its cells right of the caret become spaces.
      s.append(static_cast<std::size_t>(at.Col + at.Cells - FCol), ' ');
      s.append(t.substr(static_cast<std::size_t>(at.Byte + at.Bytes)));
    } else {
      s.append(t.substr(static_cast<std::size_t>(at.Byte)));
    }
  }
  // On the row after the final line end there is no row attribute to write back.
  if (r < n && FList->GetRowAttribute(r) == raCrlf) s += "\r\n";
  ReplaceAndPlace(r, 1, s, anchor, OffsetFromRow(*FList, anchor, r, caret_byte_in_new));
}

void TEditor::DeleteChar() {
  if (!PrepareEdit()) return;
  if (FSel.Selected()) {
    DeleteSelection();
    return;
  }
  const std::int64_t n = RowCount();
  const std::int64_t r = FRow;
  // On the row after the final line end there is nothing to delete.
  if (r >= n) return;
  const TCellView view = CellView();
  const std::string_view t = FList->GetView(r);
  const auto len = static_cast<std::int64_t>(t.size());
  const std::int64_t anchor = OffsetAnchorRow(*FList, r);
  const std::int64_t width = ::poro::TextWidth(view, t);
  // Inside the text, the character covering the caret's cell is removed; a caret in a tab's fill
  // removes the whole tab.
  if (FCol < width) {
    const TCharAt c = CharAtCell(view, t, FCol);
    std::string s(t.substr(0, static_cast<std::size_t>(c.Byte)));
    s.append(t.substr(static_cast<std::size_t>(c.Byte + c.Bytes)));
    if (FList->GetRowAttribute(r) == raCrlf) s += "\r\n";
    ReplaceAndPlace(r, 1, s, anchor, OffsetFromRow(*FList, anchor, r, c.Byte));
    return;
  }
  const int attribute = FList->GetRowAttribute(r);
  // An raEof row has no line end to join across.
  if (attribute == raEof) return;
  const std::int64_t x = CaretByteOf(r, FCol);
  std::string s(t);
  // A caret past the end pads the row with spaces, so the next row's text starts at the caret
  // column.
  if (x > len) s.append(static_cast<std::size_t>(x - len), ' ');
  const std::int64_t offset =
      OffsetFromRow(*FList, anchor, r, len) + std::max<std::int64_t>(0, x - len);
  // On the last row, only its line end goes, plus any padding.
  if (r + 1 >= n) {
    ReplaceAndPlace(r, 1, s, anchor, offset);  // the final line end goes
    return;
  }
  // The next row's text is joined on, and its own line end becomes the joined row's line end.
  s.append(FList->GetView(r + 1));
  if (FList->GetRowAttribute(r + 1) == raCrlf) s += "\r\n";
  ReplaceAndPlace(r, 2, s, anchor, offset);
}

void TEditor::Clear() {
  ClearSelection();
  // The text is emptied with no read-only check, and the selection is cleared before the rows go
  // away.
  FLines->Clear();
}

bool TEditor::CanUndo() const {
  return FList->UndoObj().CanUndo();
}

bool TEditor::CanRedo() const {
  return FList->UndoObj().CanRedo();
}

// Read-only ignores undo. The selection is cleared because the restored text may not contain its
// rows.
void TEditor::Undo() {
  if (FReadOnly) return;
  ClearSelection();
  TEditScope scope(*this, true);
  FList->Undo();
}

void TEditor::Redo() {
  if (FReadOnly) return;
  ClearSelection();
  TEditScope scope(*this, true);
  FList->Redo();
}

std::string TEditor::ExpandWideSpaces(std::string_view text) const {
  return ::poro::ExpandWideSpaces(text, CellView());
}

}  // namespace poro

// ---- indent and unindent of the selected rows ----

namespace poro {
namespace {

// A row counts as starting with a blank on a space, a tab, or the two-byte blank that
// BlankWidthFrom also counts.
bool StartsWithBlank(std::string_view s) {
  return !s.empty() &&
         (s[0] == ' ' || s[0] == '\t' || (s.size() >= 2 && s[0] == '\x81' && s[1] == '\x40'));
}

// Width of the blanks at the start of `s`, which starts at display column `col`: spaces 1,
// full-width spaces 2, tabs to their tab stop.
std::int64_t BlankWidthFrom(const TCellView& view, std::string_view s, std::int64_t col) {
  // Tabs are measured from `col` as in CharAtCell. From col 3 with TabSpaceCount 4, " \t" takes 1
  // + 4 = 5 cells.
  const std::int64_t start = col;
  const std::int64_t t = std::max(1, view.TabSpaceCount);
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == ' ') {
      ++col;
      ++i;
    } else if (s[i] == '\t') {
      std::int64_t w = t - col % t;
      if (view.WordWrap && view.WrapByte > 0)
        w = std::min<std::int64_t>(w, view.WrapByte - col % view.WrapByte);
      col += std::max<std::int64_t>(1, w);
      ++i;
    } else if (i + 1 < s.size() && s[i] == '\x81' && s[i + 1] == '\x40') {
      col += 2;
      i += 2;
    } else {
      // Measuring stops at the first non-blank byte.
      break;
    }
  }
  return col - start;
}

}  // namespace

void TEditor::IndentRows(int delta) {
  if (!FSel.Selected() || FReadOnly) return;
  const TCellView view = CellView();
  const std::int64_t n = RowCount();
  const bool wrapping = view.WordWrap;
  // Without wrapping, every row is eligible. With wrapping, rows of a folded line are skipped, and
  // a row grows only while its width + 1 stays below WrapByte, so indenting cannot fold it.
  auto eligible = [&](std::int64_t r, std::string_view t) {
    if (!wrapping) return true;
    if (FList->GetRowAttribute(r) == raWrapped ||
        (r > 0 && FList->GetRowAttribute(r - 1) == raWrapped))
      return false;
    return delta < 0 || ::poro::TextWidth(view, t) + 1 < view.WrapByte;
  };
  std::int64_t first, last;
  if (FSel.Mode == smBox) {
    first = FSel.Display.StartRow;
    last = std::min(FSel.Display.EndRow, n - 1);
  } else {
    first = FSel.Text.StartRow;
    last = FSel.Text.EndRow;
    // A stream selection ending at column 0 of a later row leaves that row unchanged.
    if (last > first && FSel.Display.EndCol == 0) --last;
    last = std::min(last, n - 1);
  }
  if (first > last) return;
  // How far each row's text after the changed blanks moved, for the stream selection's ends.
  std::vector<std::int64_t> old_ws(static_cast<std::size_t>(last - first + 1), 0);
  std::vector<std::int64_t> new_ws(old_ws.size(), 0);
  std::string out;
  bool changed = false;
  for (std::int64_t r = first; r <= last; ++r) {
    const std::string_view t = FList->GetView(r);
    std::string row(t);
    if (eligible(r, t)) {
      if (FSel.Mode == smBox) {
        const std::int64_t s = FSel.Display.StartCol;
        if (::poro::TextWidth(view, t) > s) {
          const TCharAt c = CharAtCell(view, t, s);
          std::int64_t point = s, byte = c.Byte;
          // A start column inside a tab or the two-byte blank counts that character into the
          // blanks. Inside any other character, the blanks start after it.
          if (c.Col < s) {
            const bool blank =
                t[static_cast<std::size_t>(c.Byte)] == '\t' ||
                (c.Bytes == 2 && t.substr(static_cast<std::size_t>(c.Byte), 2) == "\x81\x40");
            point = blank ? c.Col : c.Col + c.Cells;
            byte = blank ? c.Byte : c.Byte + c.Bytes;
          }
          const std::string_view rest = t.substr(static_cast<std::size_t>(
              std::min<std::int64_t>(byte, static_cast<std::int64_t>(t.size()))));
          // Indenting applies to any row with text right of the box edge; unindenting applies only
          // where that text begins with a blank.
          if (!rest.empty() && (delta > 0 || StartsWithBlank(rest))) {
            // The blanks are rewritten as spaces, width + delta. Rest "\tx" at point 2 with tab
            // width 4 becomes three spaces and "x" for delta +1.
            const std::int64_t w = BlankWidthFrom(view, rest, point) + delta;
            row.assign(t.substr(0, static_cast<std::size_t>(byte)));
            row.append(static_cast<std::size_t>(std::max<std::int64_t>(0, w)), ' ');
            row.append(::poro::TrimLeftBlanks(rest));
          }
        }
      } else if (!t.empty() && (delta > 0 || StartsWithBlank(t))) {
        // The whole leading blank run becomes IndentWidth + delta spaces, with tabs converted,
        // never fewer than zero.
        const std::int64_t w = std::max<std::int64_t>(0, ::poro::IndentWidth(view, t)) + delta;
        const std::string_view body = ::poro::TrimLeftBlanks(t);
        row.assign(static_cast<std::size_t>(std::max<std::int64_t>(0, w)), ' ');
        row.append(body);
        old_ws[static_cast<std::size_t>(r - first)] =
            ::poro::TextWidth(view, t.substr(0, t.size() - body.size()));
        new_ws[static_cast<std::size_t>(r - first)] = std::max<std::int64_t>(0, w);
      }
    }
    if (row != t) changed = true;
    out += row;
    if (FList->GetRowAttribute(r) == raCrlf) out += "\r\n";
  }
  // When no row changed, nothing is replaced and no undo step is made.
  if (!changed) return;
  // The anchor, caret and selection are saved before ReplaceRows, which may alter them, and
  // restored after the scope closes.
  const std::int64_t anchor_row = FSel.AnchorRow, anchor_col = FSel.AnchorCol;
  const std::int64_t caret_row = FRow, caret_col = FCol;
  const TEditorSelection keep = FSel;
  {
    TEditScope scope(*this, true);
    FList->ReplaceRows(first, last - first + 1, out);
  }
  FSel = keep;
  // Box selections are kept in display cells, so restoring them needs only a refresh.
  if (FSel.Mode == smBox) {
    UpdateSelection();
    return;
  }
  // In changed rows, a column at or after the old blanks shifts by new minus old, and a column
  // inside them is clamped to the new width. With o=4 and w=5, col 6 becomes 7; with o=4 and w=3,
  // col 4 becomes 3.
  auto moved = [&](std::int64_t row, std::int64_t col) {
    if (row < first || row > last || col == 0) return col;
    const std::int64_t o = old_ws[static_cast<std::size_t>(row - first)];
    const std::int64_t w = new_ws[static_cast<std::size_t>(row - first)];
    if (o == 0 && w == 0) return col;
    return col >= o ? col + w - o : std::min(col, w);
  };
  AnchorSelection(FSel, *FList, view, anchor_row, moved(anchor_row, anchor_col));
  FSel.State = keep.State;
  FSel.Previous = keep.Display;
  SetRowCol(caret_row, moved(caret_row, caret_col));
  UpdateSelection();
  // A single-row selection whose end moved before its start is dropped.
  if (FSel.Text.StartRow == FSel.Text.EndRow && FSel.Text.EndByte < FSel.Text.StartByte)
    ClearSelection();
}

void TEditor::IndentPlus() {
  IndentRows(+1);
}

void TEditor::IndentMinus() {
  IndentRows(-1);
}

}  // namespace poro
