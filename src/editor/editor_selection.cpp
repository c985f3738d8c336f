// Selection bounds, box geometry, the selected text and the rows without the selection.
#include "editor/editor_selection.h"

#include <algorithm>
#include <cstring>

#include "editor/editor.h"
#include "fountain/fountain_parser.h"
#include "text/editor_screen_strings.h"

namespace poro {
namespace {

// Returns how many cells a tab at display column col fills: the distance to the next tab stop,
// with TabSpaceCount taken as at least 1. With word wrap on and a positive WrapByte, the tab is
// also cut at the wrap edge. Example: TabSpaceCount 8 at col 5 gives 3, and with WrapByte 6 it
// becomes min(3, 6 - 5) = 1. The result is never below 1, so a walk over the text always moves
// forward.
std::int64_t TabWidthAt(const TCellView& view, std::int64_t col) {
  const std::int64_t t = std::max(1, view.TabSpaceCount);
  std::int64_t w = t - col % t;
  if (view.WordWrap && view.WrapByte > 0)
    w = std::min<std::int64_t>(w, view.WrapByte - col % view.WrapByte);
  return std::max<std::int64_t>(1, w);
}

// Calls f(byte, bytes, col, cells) for each character of text; f returns false to stop.
template <typename F>
void ForEachChar(const TCellView& view, std::string_view text, F&& f) {
  const auto n = static_cast<std::int64_t>(text.size());
  // Columns start at 0 at the start of this string, so tab widths are measured from the start of
  // the given text and not from any longer line.
  std::int64_t col = 0;
  for (std::int64_t b = 0; b < n;) {
    const unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(b)]);
    std::int64_t bytes = 1, cells = 1;
    // A lead byte counts as one two-byte, two-cell character only when a second byte follows it; a
    // lone lead byte at the end is one byte and one cell. A tab takes its width from TabWidthAt at
    // the current column, and every other byte is one cell.
    if (IsLeadByte(c) && b + 1 < n) {
      bytes = 2;
      cells = 2;
    } else if (c == '\t') {
      cells = TabWidthAt(view, col);
    }
    if (!f(b, bytes, col, cells)) return;
    b += bytes;
    col += cells;
  }
}

// True only when s holds a tab; callers use it to take the faster path where every byte is exactly
// one cell.
bool HasTab(std::string_view s) {
  return !s.empty() && std::memchr(s.data(), '\t', s.size()) != nullptr;
}

}  // namespace

std::string_view SelRowText(const TEditorScreenStrings& doc, std::int64_t row) {
  // A negative row, or one at or after Count(), reads as empty text, so callers can ask for the
  // row just past the end (a selection running to the end of the text) without checking first.
  if (row < 0 || row >= doc.Count()) return {};
  return doc.GetView(row);
}

std::int64_t SelRowLength(const TEditorScreenStrings& doc, const TCellView& view,
                          std::int64_t row) {
  // Width in display cells, so a tab counts as its fill and a double-byte character as 2; a row
  // out of range has width 0.
  return TextWidth(view, SelRowText(doc, row));
}

// Maps a display column to a byte offset in text. Column 0 or less is byte 0. Without tabs a cell
// is a byte, so the column clamped to the length is the answer. With tabs the walk stops at the
// first character whose cells reach past col, and a column past the end gives the text size.
std::int64_t CaretByte(const TCellView& view, std::string_view text, std::int64_t col) {
  const auto n = static_cast<std::int64_t>(text.size());
  if (col <= 0) return 0;
  if (!HasTab(text)) return std::min(col, n);
  std::int64_t result = n;
  ForEachChar(view, text, [&](std::int64_t b, std::int64_t, std::int64_t c, std::int64_t cells) {
    // Example with TabSpaceCount 4 on "a\tb": 'a' is at column 0, the tab at column 1 fills
    // columns 1 to 3, and 'b' is at column 4. Column 2 lands inside the tab and gives byte 1, the
    // tab itself; column 4 gives byte 2.
    if (col < c + cells) {
      // Inside a tab's fill the position is the tab's own byte (the position before it).
      result = col == c ? b : (cells > 1 && text[static_cast<size_t>(b)] == '\t' ? b : b + 1);
      return false;
    }
    return true;
  });
  return result;
}

void AnchorSelection(TEditorSelection& sel, const TEditorScreenStrings& doc, const TCellView& view,
                     std::int64_t row, std::int64_t col) {
  const std::string_view text = SelRowText(doc, row);
  // Both Text and Display collapse to the anchor point, and Previous is set to Display as well, so
  // the first repaint sees only what later moves. A box anchor keeps its column even past the
  // row's end, because a box can reach into empty space; a stream anchor is clamped to the row's
  // width.
  sel.AnchorRow = row;
  sel.AnchorByte = CaretByte(view, text, col);
  sel.AnchorCol = sel.Mode == smBox ? col : std::min<std::int64_t>(col, TextWidth(view, text));
  sel.Text = {row, row, sel.AnchorByte, sel.AnchorByte};
  sel.Display = {row, row, sel.AnchorCol, sel.AnchorCol};
  sel.Previous = sel.Display;
}

void UpdateSelectionBounds(TEditorSelection& sel, const TEditorScreenStrings& doc,
                           const TCellView& view, std::int64_t caret_row, std::int64_t caret_col) {
  const std::string_view caret_text = SelRowText(doc, caret_row);
  // Recomputes Text and Display from the fixed anchor and the caret at (caret_row, caret_col).
  // anchor_first says which end leads: the earlier row, or on one row the smaller byte, with a tie
  // going to the anchor.
  const std::int64_t b = CaretByte(view, caret_text, caret_col);
  const bool anchor_first =
      sel.AnchorRow < caret_row || (sel.AnchorRow == caret_row && sel.AnchorByte <= b);
  TSelectionTextBounds t;
  t.StartRow = std::min(sel.AnchorRow, caret_row);
  t.EndRow = std::max(sel.AnchorRow, caret_row);
  // Text bounds keep an inclusive EndByte, hence the -1: anchor byte 2 and caret byte 5 give
  // StartByte 2 and EndByte 4, which are bytes 2 to 4. An empty selection gets EndByte = StartByte
  // - 1, and SelectionLength turns that into 0. Across rows the start byte belongs to StartRow and
  // the end byte to EndRow, so the ends are ordered by anchor_first and not by min and max.
  if (sel.AnchorRow == caret_row) {
    t.StartByte = std::min(sel.AnchorByte, b);
    t.EndByte = std::max(sel.AnchorByte, b) - 1;
  } else if (anchor_first) {
    t.StartByte = sel.AnchorByte;
    t.EndByte = b - 1;
  } else {
    t.StartByte = b;
    t.EndByte = sel.AnchorByte - 1;
  }
  sel.Text = t;

  TSelectionBounds d;
  d.StartRow = t.StartRow;
  d.EndRow = t.EndRow;
  // Display columns are display cells, not bytes. A box uses the raw columns, unclamped, so it
  // keeps its width on short rows. A stream clamps each end to the width of its own row; for
  // example, anchor column 10 on a row 6 cells wide becomes 6.
  if (sel.Mode == smBox) {
    d.StartCol = std::min(sel.AnchorCol, caret_col);
    d.EndCol = std::max(sel.AnchorCol, caret_col);
  } else if (sel.AnchorRow == caret_row) {
    const std::int64_t len = TextWidth(view, caret_text);
    d.StartCol = std::min(std::min(sel.AnchorCol, caret_col), len);
    d.EndCol = std::min(std::max(sel.AnchorCol, caret_col), len);
  } else {
    // On different rows StartCol belongs to the start row, so each column is clamped by the width
    // of the row it lies on before anchor_first orders them.
    const std::int64_t anchor_len = SelRowLength(doc, view, sel.AnchorRow);
    const std::int64_t caret_len = TextWidth(view, caret_text);
    const std::int64_t a = std::min(sel.AnchorCol, anchor_len);
    const std::int64_t c = std::min(caret_col, caret_len);
    d.StartCol = anchor_first ? a : c;
    d.EndCol = anchor_first ? c : a;
  }
  sel.Display = d;
}

// Finds the bytes of text inside the box columns [s, e) as a half-open range [First, Last). Both
// ends start at the text size, so a row shorter than s gives an empty range at its end. A
// double-byte character that crosses the left edge is left out, and one that crosses the right
// edge is taken whole. Example without tabs: "a" plus a two-byte character plus "b", with s 1 and
// e 2: last lands on the second byte and moves to 3, so the range [1, 3) is the whole character.
TByteRange BoxByteRange(const TCellView& view, std::string_view text, std::int64_t s,
                        std::int64_t e) {
  const auto n = static_cast<std::int64_t>(text.size());
  TByteRange r{n, n};
  bool first_found = false;
  if (!HasTab(text)) {
    // Without tabs a cell is a byte; only double-byte characters need their edges looked at.
    std::int64_t first = std::min(s, n);
    if (first > 0 && first < n && IsDBCS2ndByte(text, first)) ++first;
    std::int64_t last = std::min(e, n);
    if (last > 0 && last < n && IsDBCS2ndByte(text, last)) ++last;
    r.First = first;
    r.Last = std::max(first, last);
    return r;
  }
  // With tabs, the first character starting at or after column s opens the range, and the first
  // one starting at or after e closes it at its own byte. Example, TabSpaceCount 4 on "\tab" with
  // s 2 and e 5: the tab starts before s and is skipped, 'a' at column 4 opens at byte 1, and 'b'
  // at column 5 closes at byte 2, giving "a".
  ForEachChar(view, text, [&](std::int64_t b, std::int64_t bytes, std::int64_t c, std::int64_t) {
    if (c >= e) {
      if (!first_found) r.First = b;
      r.Last = std::max(r.First, b);
      first_found = true;
      return false;
    }
    if (!first_found && c >= s) {
      r.First = b;
      first_found = true;
    }
    r.Last = b + bytes;
    return true;
  });
  // If no character starts at or after s, the range collapses to the end of the text; in every
  // case Last is kept at or after First.
  if (!first_found) r.First = n;
  r.Last = std::max(r.First, r.Last);
  return r;
}

namespace {

// Writes the selected bytes to `out` (anything with append(std::string_view)).
template <typename Sink>
void AppendSelection(const TEditorSelection& sel, const TEditorScreenStrings& doc,
                     const TCellView& view, Sink& out) {
  // A one-row selection, in either mode, is cut by its Text bytes: EndByte + 1 is the exclusive
  // end, and both ends are clamped into the row.
  if (!sel.Selected()) return;
  const TSelectionTextBounds& t = sel.Text;
  if (t.StartRow == t.EndRow) {
    const std::string_view text = SelRowText(doc, t.StartRow);
    const auto n = static_cast<std::int64_t>(text.size());
    const std::int64_t from = std::clamp<std::int64_t>(t.StartByte, 0, n);
    const std::int64_t to = std::clamp<std::int64_t>(t.EndByte + 1, from, n);
    out.append(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
    return;
  }
  // A box of several rows emits each row's box bytes followed by "\r\n", including the last row.
  // Rows past the document's end add only the "\r\n", so a box of 3 rows always yields 3 line
  // breaks.
  constexpr std::string_view kBreak = "\r\n";
  const std::int64_t count = doc.Count();
  if (sel.Mode == smBox) {
    const TSelectionBounds& d = sel.Display;
    for (std::int64_t r = d.StartRow; r <= d.EndRow; ++r) {
      if (r < count) {
        const std::string_view text = doc.GetView(r);
        const TByteRange br = BoxByteRange(view, text, d.StartCol, d.EndCol);
        out.append(
            text.substr(static_cast<size_t>(br.First), static_cast<size_t>(br.Last - br.First)));
      }
      out.append(kBreak);
    }
    return;
  }
  // In a stream, each row before EndRow is copied whole, or from StartByte on the first row, and
  // gets "\r\n" only when it is not raWrapped, so a line folded over several rows copies as one
  // line. The end row then gives bytes 0 to EndByte; EndByte -1, with the caret at column 0, gives
  // nothing.
  for (std::int64_t r = t.StartRow; r < t.EndRow && r < count; ++r) {
    std::string_view text = doc.GetView(r);
    if (r == t.StartRow)
      text.remove_prefix(std::min<size_t>(
          text.size(), static_cast<size_t>(std::max<std::int64_t>(0, t.StartByte))));
    out.append(text);
    if (doc.GetRowAttribute(r) != raWrapped) out.append(kBreak);
  }
  if (t.EndRow < count) {
    const std::string_view text = doc.GetView(t.EndRow);
    out.append(text.substr(0, static_cast<size_t>(std::clamp<std::int64_t>(
                                  t.EndByte + 1, 0, static_cast<std::int64_t>(text.size())))));
  }
}

// Only counts bytes, so the same AppendSelection walk can size the output before anything is
// copied.
struct TCountSink {
  std::size_t Size = 0;
  void append(std::string_view s) { Size += s.size(); }
};

struct TBlockSink {
  // At must point at room for every byte written; SelectionBlock sizes the block with a TCountSink
  // pass over the same selection and document just before this sink is used.
  char* At;
  void append(std::string_view s) {
    if (s.empty()) return;
    std::memcpy(At, s.data(), s.size());
    At += s.size();
  }
};

}  // namespace

std::string SelectionText(const TEditorSelection& sel, const TEditorScreenStrings& doc,
                          const TCellView& view) {
  // Measure first: a selection may be a whole large document.
  TCountSink count;
  AppendSelection(sel, doc, view, count);
  // The string reserve is only a size hint, so here the two passes need not match exactly for the
  // result to be right.
  std::string out;
  out.reserve(count.Size);
  AppendSelection(sel, doc, view, out);
  return out;
}

TByteBlock SelectionBlock(const TEditorSelection& sel, const TEditorScreenStrings& doc,
                          const TCellView& view) {
  TCountSink count;
  // Unlike SelectionText, the count here is the exact size of the block that TBlockSink fills, so
  // the selection and the document must not change between the two AppendSelection passes.
  AppendSelection(sel, doc, view, count);
  TByteBlock block = TByteBlock::Allocate(count.Size);
  TBlockSink sink{block.data()};
  AppendSelection(sel, doc, view, sink);
  return block;
}

std::int64_t SelectionLength(const TEditorSelection& sel, const TEditorScreenStrings& doc,
                             const TCellView& view) {
  // Counts the same bytes AppendSelection would write, without building them; each 2 below stands
  // for a "\r\n". A change to one of the three shapes in AppendSelection must be made here too, or
  // SelLength and SelText disagree.
  if (!sel.Selected()) return 0;
  const TSelectionTextBounds& t = sel.Text;
  const std::int64_t count = doc.Count();
  // Example: StartByte 2 and EndByte 4 give 3; an empty selection with EndByte = StartByte - 1
  // gives 0.
  if (t.StartRow == t.EndRow) return std::max<std::int64_t>(0, t.EndByte - t.StartByte + 1);
  std::int64_t len = 0;
  if (sel.Mode == smBox) {
    const TSelectionBounds& d = sel.Display;
    for (std::int64_t r = d.StartRow; r <= d.EndRow; ++r) {
      if (r < count) {
        const TByteRange br = BoxByteRange(view, doc.GetView(r), d.StartCol, d.EndCol);
        len += br.Last - br.First;
      }
      len += 2;
    }
    return len;
  }
  for (std::int64_t r = t.StartRow; r < t.EndRow && r < count; ++r) {
    std::int64_t n = static_cast<std::int64_t>(doc.GetView(r).size());
    if (r == t.StartRow) n -= std::clamp<std::int64_t>(t.StartByte, 0, n);
    len += n + (doc.GetRowAttribute(r) != raWrapped ? 2 : 0);
  }
  if (t.EndRow < count) {
    len += std::clamp<std::int64_t>(t.EndByte + 1, 0,
                                    static_cast<std::int64_t>(doc.GetView(t.EndRow).size()));
  }
  return len;
}

std::vector<TRowWithoutSelection> RowsWithoutSelection(const TEditorSelection& sel,
                                                       const TEditorScreenStrings& doc,
                                                       const TCellView& view) {
  // Builds what remains of the touched rows once the selection is gone, with InsertByte marking
  // where the removed bytes were. A box gives one entry per row from Display.StartRow up to the
  // last existing row, each keeping its own attribute. A stream gives a single entry: the start
  // row before StartByte joined to the end row after EndByte.
  std::vector<TRowWithoutSelection> rows;
  const std::int64_t count = doc.Count();
  if (sel.Mode == smBox) {
    const TSelectionBounds& d = sel.Display;
    for (std::int64_t r = d.StartRow; r <= std::min(d.EndRow, count - 1); ++r) {
      const std::string_view text = doc.GetView(r);
      const TByteRange br = BoxByteRange(view, text, d.StartCol, d.EndCol);
      TRowWithoutSelection row;
      row.Text.reserve(text.size());
      row.Text.append(text.substr(0, static_cast<size_t>(br.First)));
      row.Text.append(text.substr(static_cast<size_t>(br.Last)));
      row.Attribute = static_cast<std::uint8_t>(doc.GetRowAttribute(r));
      row.InsertByte = br.First;
      rows.push_back(std::move(row));
    }
    return rows;
  }
  const TSelectionTextBounds& t = sel.Text;
  TRowWithoutSelection row;
  // An out-of-range StartRow reads as empty here, so only the end row's remainder survives.
  const std::string_view start = SelRowText(doc, t.StartRow);
  const std::int64_t sb =
      std::clamp<std::int64_t>(t.StartByte, 0, static_cast<std::int64_t>(start.size()));
  row.Text.append(start.substr(0, static_cast<size_t>(sb)));
  if (t.EndRow < count) {
    const std::string_view end = doc.GetView(t.EndRow);
    const std::int64_t eb =
        std::clamp<std::int64_t>(t.EndByte + 1, 0, static_cast<std::int64_t>(end.size()));
    row.Text.append(end.substr(static_cast<size_t>(eb)));
    // The joined row takes the end row's attribute, because that row's line end now ends it.
    row.Attribute = static_cast<std::uint8_t>(doc.GetRowAttribute(t.EndRow));
  } else {
    row.Attribute = raEof;  // the selection took the final line end
  }
  // InsertByte is the byte on the joined row where the removed text began, which is where the
  // caret or a pasted line goes next.
  row.InsertByte = sb;
  rows.push_back(std::move(row));
  return rows;
}

// Builds the text of rows for ReplaceRows: only raCrlf rows get "\r\n"; raWrapped rows run
// straight into the next one, and any other attribute adds nothing.
std::string JoinRows(const std::vector<TRowWithoutSelection>& rows) {
  std::string out;
  for (const TRowWithoutSelection& r : rows) {
    out += r.Text;
    if (r.Attribute == raCrlf) out += "\r\n";
  }
  return out;
}

std::int64_t OffsetFromRow(const TEditorScreenStrings& doc, std::int64_t from_row, std::int64_t row,
                           std::int64_t byte) {
  // Byte offset of (row, byte), counted from the start of from_row: each earlier row adds its
  // bytes, plus 2 for raCrlf or 1 for raEof, and nothing for raWrapped. A negative from_row counts
  // from 0, and the sum stops at the document's end. Example: rows "ab" (raCrlf) and "cd", row 1
  // byte 1 from row 0 gives 2 + 2 + 1 = 5.
  const std::int64_t count = doc.Count();
  std::int64_t offset = 0;
  for (std::int64_t r = std::max<std::int64_t>(0, from_row); r < row && r < count; ++r) {
    offset += static_cast<std::int64_t>(doc.GetView(r).size());
    const int a = doc.GetRowAttribute(r);
    if (a == raCrlf)
      offset += 2;
    else if (a == raEof)
      offset += 1;
  }
  return offset + byte;
}

std::int64_t OffsetAnchorRow(const TEditorScreenStrings& doc, std::int64_t row) {
  // The larger of row - 1 and the start row of row's line as LineStartRow reports it;
  // DeleteSelection measures the caret offset from this row and passes both to SetCaretByOffset.
  return std::max(doc.LineStartRow(row), row - 1);
}

// ==== TEditor: selection ====

void TEditor::StartSelection() {
  // Any selection or hit is cleared first, so a new anchor never mixes with old bounds. In an
  // empty document nothing is anchored. Otherwise the anchor goes at the caret's row and column.
  if (FSel.SelectedOrHit()) ClearSelection();
  if (RowCount() == 0) return;
  FSel.State = TSelectState::Anchored;
  AnchorSelection(FSel, *FList, CellView(), FRow, FCol);
}

void TEditor::ExtendSelection() {
  // The first extension after anchoring changes the state: to Hit when HitFlag is set, otherwise
  // to Selected, which is also offered as the primary selection. UnderlineBeginUpdate here is
  // matched by the UnderlineEndUpdate in ClearSelection. Any state other than Anchored or Selected
  // returns without change, so a hit cannot be extended.
  if (FSel.State == TSelectState::Anchored) {
    UnderlineBeginUpdate();
    FSel.State = FSel.HitFlag ? TSelectState::Hit : TSelectState::Selected;
    if (FSel.State == TSelectState::Selected) OfferPrimarySelection();
  } else if (FSel.State != TSelectState::Selected) {
    return;
  }
  UpdateSelection();
}

void TEditor::UpdateSelection() {
  // A shown selection repaints only the cells that changed, and RepaintSelectionChange moves
  // Previous forward itself. Otherwise Previous is set to Display here, so a later repaint
  // compares against the current bounds and not stale ones. The change event fires with true in
  // both cases.
  UpdateSelectionBounds(FSel, *FList, CellView(), FRow, FCol);
  if (FSel.State == TSelectState::Selected ||
      (FSel.State == TSelectState::Hit && FHitStyle == hsDraw)) {
    RepaintSelectionChange();
  } else {
    FSel.Previous = FSel.Display;
  }
  DoSelectionChange(true);
}

void TEditor::DoSelectionChange(bool selected) {
  if (OnSelectionChange) OnSelectionChange(*this, selected);
}

void TEditor::ClearSelection() {
  // With nothing selected or hit, only the state is reset; an Anchored selection is dropped this
  // way without an event.
  if (!FSel.SelectedOrHit()) {
    FSel.State = TSelectState::None;
    return;
  }
  // Display is copied before the reset so the old rows can still be invalidated; an empty
  // selection, whose start equals its end, invalidates nothing. A caret-style hit is followed by
  // UpdateCaret.
  const TSelectionBounds d = FSel.Display;
  const bool was_caret_hit = FSel.State == TSelectState::Hit && FHitStyle == hsCaret;
  FSel.State = TSelectState::None;
  FSel.HitLength = 0;
  FSel.RowSelecting = false;
  if (was_caret_hit) UpdateCaret();
  if (!(d.StartRow == d.EndRow && d.StartCol == d.EndCol)) InvalidateRows(d.StartRow, d.EndRow);
  UnderlineEndUpdate();
  FDesiredValid = false;
  DoSelectionChange(false);
}

bool TEditor::HasSelectionOrHit() const {
  return FSel.SelectedOrHit();
}

void TEditor::SetSelectionMode(TSelectionMode mode) {
  // Changing the mode of a live selection recomputes both bounds from the unchanged anchor and the
  // caret. Previous is set to match, and the whole host is invalidated instead of repainting only
  // the changes. Entering box mode forces cursor kind 0. The mode event fires even when nothing is
  // selected.
  if (mode == FSel.Mode) return;
  FSel.Mode = mode;
  if (FSel.Selected()) {
    if (mode == smBox) SetCursorKind(0, true);
    UpdateSelectionBounds(FSel, *FList, CellView(), FRow, FCol);
    FSel.Previous = FSel.Display;
    if (FHost) FHost->InvalidateAll();
  }
  if (OnSelectionModeChange) OnSelectionModeChange(*this);
}

std::int64_t TEditor::SelStart() const {
  // Returns a byte offset from the start of the document. In box mode the start byte comes from
  // the box columns on the first box row, not from the anchor bytes. Without a selection it is the
  // caret's byte, clamped to the row's length.
  if (FSel.SelectedOrHit()) {
    std::int64_t byte = FSel.Text.StartByte;
    if (FSel.Mode == smBox) {
      byte = BoxByteRange(CellView(), GetRowView(FSel.Display.StartRow), FSel.Display.StartCol,
                          FSel.Display.EndCol)
                 .First;
    }
    return OffsetFromRow(*FList, 0, FSel.Text.StartRow, byte);
  }
  const std::string_view text = GetRowView(FRow);
  const std::int64_t byte = std::min<std::int64_t>(CaretByte(CellView(), text, FCol),
                                                   static_cast<std::int64_t>(text.size()));
  return OffsetFromRow(*FList, 0, FRow, byte);
}

std::int64_t TEditor::SelLength() const {
  return SelectionLength(FSel, *FList, CellView());
}

std::string TEditor::SelText() const {
  return SelectionText(FSel, *FList, CellView());
}

void TEditor::SetSelStart(std::int64_t pos) {
  ClearSelection();
  // The selection is always cleared, even when the position is unchanged; 0 or less puts the caret
  // at the very start.
  if (pos <= 0) {
    SetRowCol(0, 0);
    return;
  }
  const std::int64_t n = RowCount();
  std::int64_t rest = pos;
  // Walks the rows, taking away each row's bytes plus its line end (2 for raCrlf, 1 for raEof, 0
  // for raWrapped) until pos falls inside a row. The last row takes whatever remains. Example:
  // rows "ab" (raCrlf) and "cd": pos 3 falls in row 0's line end and goes to column 2, the end of
  // "ab"; pos 5 leaves 1 for row 1, which gives column 1.
  for (std::int64_t r = 0; r < n; ++r) {
    const int a = FList->GetRowAttribute(r);
    const std::string_view s = FList->GetView(r);
    const auto len = static_cast<std::int64_t>(s.size());
    const std::int64_t total = len + (a == raCrlf ? 2 : (a == raEof ? 1 : 0));
    if (rest < total || r == n - 1) {
      if (rest > len && r == n - 1 && a == raCrlf) break;  // past the final line end
      const std::int64_t bytes = std::min(rest, len);
      SetRowCol(r, std::min(TextWidth(s.substr(0, static_cast<std::size_t>(bytes))), RowLength(r)));
      return;
    }
    rest -= total;
  }
  // Past the end: the end of the text.
  SetRow(n);
  // Column 0 when the caret row reached n, otherwise the end of the row the caret stands on.
  SetCol(FRow >= n ? 0 : RowLength(FRow));
}

void TEditor::SetSelLength(std::int64_t length) {
  // Works only as a stream selection, so box mode is switched off first. A positive length
  // re-anchors at the Display start of any existing selection, then moves the caret length bytes
  // past the anchor and extends. Zero or a negative length only collapses an existing selection to
  // its start.
  if (RowCount() == 0) return;
  if (FSel.Mode == smBox) SetSelectionMode(smStream);
  if (length > 0) {
    if (FSel.SelectedOrHit()) {
      const TSelectionBounds d = FSel.Display;
      ClearSelection();
      SetRowCol(d.StartRow, d.StartCol);
    }
    StartSelection();
    // Counting from FRow to FRow adds no rows, so the offset is AnchorByte + length from the start
    // of the caret row; for example, anchor byte 3 with length 4 gives 7, which SetCaretByOffset
    // can carry onto later rows.
    const std::int64_t offset = OffsetFromRow(*FList, FRow, FRow, FSel.AnchorByte) + length;
    CaretBeginUpdate();
    SetCaretByOffset(FRow, offset);
    CaretEndUpdate();
    ExtendSelection();
  } else if (FSel.SelectedOrHit()) {
    const TSelectionBounds d = FSel.Display;
    ClearSelection();
    SetRowCol(d.StartRow, d.StartCol);
  }
}

void TEditor::HitToSelection() {
  // Only a hit changes. A caret-style hit first moves the caret to the hit's display end. HitFlag
  // is cleared so that a later anchoring extends to Selected and not to Hit.
  if (FSel.State != TSelectState::Hit) return;
  if (FHitStyle == hsCaret) SetRowCol(FSel.Display.EndRow, FSel.Display.EndCol);
  FSel.State = TSelectState::Selected;
  FSel.HitFlag = false;
  if (FHost) InvalidateRows(FSel.Display.StartRow, FSel.Display.EndRow);
}

bool TEditor::IsInSelection(std::int64_t row, std::int64_t col) const {
  // Tests against the stream shape of Display: from StartCol on the first row, before EndCol on
  // the last, and every column on the rows between. HoverCursor calls it only when CanSelDrag
  // holds, which requires stream mode.
  if (!FSel.Selected()) return false;
  const TSelectionBounds& d = FSel.Display;
  if (row < d.StartRow || row > d.EndRow) return false;
  if (row == d.StartRow && col < d.StartCol) return false;
  if (row == d.EndRow && col >= d.EndCol) return false;
  return true;
}

bool TEditor::CanSelDrag() const {
  return !FReadOnly && FSel.Selected() && FSel.Mode == smStream && FCaret->SelMove;
}

void TEditor::SelectAll() {
  // Sums every row's bytes plus 2 for each raCrlf row and selects that many bytes from offset 0,
  // all inside one caret update.
  CaretBeginUpdate();
  SetSelStart(0);
  std::int64_t length = 0;
  const std::int64_t n = RowCount();
  for (std::int64_t r = 0; r < n; ++r) {
    length += static_cast<std::int64_t>(FList->GetView(r).size());
    if (FList->GetRowAttribute(r) == raCrlf) length += 2;
  }
  SetSelLength(length);
  CaretEndUpdate();
}

std::int64_t TEditor::RowSelectLimit(std::int64_t row) const {
  // Clamps a row for row selection to 0 through n, where n, the row past the end, lets a selection
  // take the final line end. When the last row is raEof nothing follows it, so the limit is that
  // last row.
  const std::int64_t n = RowCount();
  const std::int64_t last = (n > 0 && FList->GetRowAttribute(n - 1) == raEof) ? n - 1 : n;
  return std::clamp<std::int64_t>(row, 0, last);
}

void TEditor::SelectRow(std::int64_t row) {
  // A row normally selects from its column 0 to column 0 of the next row, taking its line end. The
  // last row without a line end has no next row, so it is anchored at its end and the caret goes
  // to column 0, selecting it backwards. The RowSel fields record the first row and which way it
  // was anchored for RowSelectTo.
  const std::int64_t n = RowCount();
  if (n == 0) return;
  row = RowSelectLimit(row);
  ClearSelection();
  const bool last_without_end = row == n - 1 && FList->GetRowAttribute(row) == raEof;
  CaretBeginUpdate();
  if (last_without_end) {
    SetRowCol(row, RowLength(row));
    StartSelection();
    SetRowCol(row, 0);
  } else {
    SetRowCol(row, 0);
    StartSelection();
    SetRowCol(row + 1, 0);
  }
  ExtendSelection();
  FSel.RowSelecting = true;
  FSel.RowSelFirst = FSel.RowSelLast = row;
  FSel.RowSelExtended = false;
  FSel.RowSelFromLast = last_without_end;
  CaretEndUpdate();
}

void TEditor::RowSelectTo(std::int64_t row) {
  const std::int64_t n = RowCount();
  row = RowSelectLimit(row);
  const std::int64_t first = FSel.RowSelFirst;
  // Going above the first row moves the caret to column 0 of the target row, so the target row is
  // included from its start.
  if (row < first) {
    if (!FSel.RowSelExtended) {
      // Re-anchor below the first row once, so it stays selected as the selection grows up.
      const bool last = first == n - 1 && FList->GetRowAttribute(first) == raEof;
      const std::int64_t arow = last ? first : first + 1;
      AnchorSelection(FSel, *FList, CellView(), arow, last ? RowLength(first) : 0);
      FSel.RowSelExtended = true;
    }
    SetRowCol(row, 0);
  } else {
    // Coming back to or below the first row restores the anchor SelectRow set: the row's start, or
    // its end when it was anchored from the last row.
    if (FSel.RowSelExtended) {
      AnchorSelection(FSel, *FList, CellView(), first, FSel.RowSelFromLast ? RowLength(first) : 0);
      FSel.RowSelExtended = false;
    }
    // The last row without a line end is selected to its end. When it is also the first row and
    // was anchored from its end, the caret goes to column 0 instead, so the row stays selected
    // backwards.
    if (row == n - 1 && FList->GetRowAttribute(row) == raEof) {
      SetRowCol(row, FSel.RowSelFromLast && row == first ? 0 : RowLength(row));
    } else {
      SetRowCol(row + 1, 0);
    }
  }
  FSel.RowSelLast = row;
  UpdateSelection();
}

void TEditor::DeleteSelection() {
  // Replaces the touched rows with their remains in one ReplaceRows call and puts the caret at the
  // first remaining row's InsertByte. The offset is measured before ClearSelection and the edit,
  // while the rows still hold their old text. end is clamped to the last row, so a selection
  // ending past it replaces only existing rows, and a start at or past n replaces nothing. The
  // edit scope's flag is set when the selection spans rows.
  if (!FSel.Selected() || FReadOnly) return;
  const TCellView view = CellView();
  const std::vector<TRowWithoutSelection> rows = RowsWithoutSelection(FSel, *FList, view);
  const std::int64_t n = RowCount();
  const std::int64_t start = FSel.Mode == smBox ? FSel.Display.StartRow : FSel.Text.StartRow;
  const std::int64_t end =
      std::min(FSel.Mode == smBox ? FSel.Display.EndRow : FSel.Text.EndRow, n - 1);
  const std::int64_t anchor = OffsetAnchorRow(*FList, start);
  const std::int64_t start_byte = rows.empty() ? 0 : rows.front().InsertByte;
  const std::int64_t offset = OffsetFromRow(*FList, anchor, start, start_byte);
  const bool several = FSel.Text.EndRow > FSel.Text.StartRow;
  TEditScope scope(*this, several);
  ClearSelection();
  if (start < n) FList->ReplaceRows(start, end - start + 1, JoinRows(rows));
  SetCaretByOffset(anchor, offset);
}

// ---- clipboard ----

TClipboardText TEditor::SelClipboardText() const {
  TClipboardText text;
  // The Box flag travels with the bytes; PasteOffer sends text whose paste.Box is set to BoxPaste
  // and other text to SetSelTextBuf.
  text.Box = FSel.Mode == smBox;
  text.Block = std::make_shared<const TByteBlock>(SelectionBlock(FSel, *FList, CellView()));
  return text;
}

void TEditor::CopyToClipboard() {
  if (!FClipboard || !FSel.Selected()) return;
  FClipboard->SetText(SelClipboardText());
}

void TEditor::CutToClipboard() {
  // The read-only check comes before copying, so cut in a read-only editor does not copy either;
  // the copy must come before the delete, which clears the selection.
  if (!FClipboard || !FSel.Selected() || FReadOnly) return;
  CopyToClipboard();
  DeleteSelection();
}

void TEditor::PasteFromClipboard() {
  if (!FClipboard || FReadOnly) return;
  PasteOffer(FClipboard->GetText(TClipboardSource::Clipboard));
}

void TEditor::PasteOffer(const TClipboardPaste& paste) {
  // An empty paste does nothing. Text that could not be encoded is refused, with a beep and a
  // message naming the refused character.
  if (paste.Status == TClipboardPaste::Empty) return;
  if (paste.Status == TClipboardPaste::Unencodable) {
    Refuse(paste.Refused, true);
    return;
  }
  if (paste.Box) {
    BoxPaste(paste.Bytes);
  } else {
    SetSelTextBuf(paste.Bytes);
  }
}

void TEditor::PasteSelectionAt(int x, int y) {
  if (!FClipboard || FReadOnly || !FClipboard->SupportsSelection()) return;
  // Read first: the primary selection may be this editor's own selection.
  const TClipboardPaste paste = FClipboard->GetText(TClipboardSource::Selection);
  if (paste.Status == TClipboardPaste::Empty) return;
  std::int64_t row, col;
  // The selection is cleared and the caret moved to the clicked cell only after the read, so the
  // paste goes in at the click and not at the old caret.
  RowColFromPixel(x, y, true, row, col);
  ClearSelection();
  SetRowCol(std::max<std::int64_t>(0, row), col);
  PasteOffer(paste);
}

void TEditor::OfferPrimarySelection() {
  if (!FClipboard || !FClipboard->SupportsSelection()) return;
  // The provider is made once and then reused. It reads the selection only when asked and returns
  // nothing once the selection is gone, so the offer stays valid while the selection changes.
  if (!FSelectionProvider) {
    FSelectionProvider =
        std::make_shared<Clipboard::TSelectionProvider>([this]() -> std::optional<TClipboardText> {
          if (!FSel.Selected()) return std::nullopt;
          return SelClipboardText();
        });
  }
  FClipboard->OfferSelection(FSelectionProvider);
}

void TEditor::Refuse(char32_t ch, bool tell) {
  // The beep and the optional message need a host, but OnRefuse always gets the character and the
  // message.
  const std::string message = UnencodableMessage(ch);
  if (FHost) {
    FHost->Beep();
    if (tell) FHost->ShowMessage(message);
  }
  if (OnRefuse) OnRefuse(*this, ch, message);
}

void TEditor::BoxPaste(std::string_view text) {
  // Pastes lines as a column block: line i goes into row first + i at display column x. Rows are
  // padded with spaces to reach x, and new rows are added past the document's end. With a
  // selection the block starts at the selection's start row and StartCol, in the rows left once it
  // is removed; otherwise it starts at the caret. Empty text only deletes the selection.
  if (FReadOnly) return;
  if (text.empty()) {
    DeleteSelection();
    return;
  }
  std::vector<std::string> lines;
  SplitLines(text, lines);
  // When SplitLines gives nothing, one empty line is still pasted, so the selection is still
  // replaced and the caret still moves.
  if (lines.empty()) lines.emplace_back();
  const auto count = static_cast<std::int64_t>(lines.size());
  const TCellView view = CellView();
  const std::int64_t n = RowCount();
  std::int64_t first, last, next, x;
  std::vector<TRowWithoutSelection> removed;
  if (FSel.Selected()) {
    const std::int64_t text_start = FSel.Mode == smBox ? FSel.Display.StartRow : FSel.Text.StartRow;
    const std::int64_t text_end = FSel.Mode == smBox ? FSel.Display.EndRow : FSel.Text.EndRow;
    first = text_start;
    // last is the last existing row the paste covers: at least the selection's rows and at least
    // count rows from first, never past n - 1. next is the first row that removed does not already
    // stand for; a stream selection's rows come back as one joined row, so next starts after
    // text_end.
    last = std::min(n - 1, std::max(first + count - 1, text_end));
    next = text_end + 1;
    x = FSel.Display.StartCol;
    removed = RowsWithoutSelection(FSel, *FList, view);
    if (FSel.Mode == smStream && !removed.empty()) {
      // A stream's rows come back joined; the line goes in where the selection started.
      removed.resize(1);
    }
  } else {
    // A hit that is not a selection is cleared before pasting at the caret; removed stays empty,
    // so every line takes the next document row from the caret on.
    if (FSel.State == TSelectState::Hit) ClearSelection();
    first = FRow;
    last = std::min(n - 1, FRow + count - 1);
    next = FRow;
    x = FCol;
  }
  std::string out;
  std::int64_t end_col = 0;
  // total covers every pasted line and every remaining row of a box taller than the text, so those
  // rows are rebuilt too, with an empty line put in.
  const std::int64_t total = std::max(count, static_cast<std::int64_t>(removed.size()));
  for (std::int64_t i = 0; i < total; ++i) {
    const std::string_view line =
        i < count ? std::string_view(lines[static_cast<std::size_t>(i)]) : std::string_view();
    std::string row_text;
    std::int64_t at;
    std::uint8_t attribute;
    if (i < static_cast<std::int64_t>(removed.size())) {
      TRowWithoutSelection& r = removed[static_cast<std::size_t>(i)];
      row_text = std::move(r.Text);
      at = r.InsertByte;
      attribute = r.Attribute;
      // When the cut point is at or past the row's end and a line goes there, the row is padded
      // with spaces out to column x first; for example, a row 3 cells wide with x 6 gets 3 spaces
      // and the line is appended.
      if (i < count && at >= static_cast<std::int64_t>(row_text.size())) {
        const std::int64_t width = ::poro::TextWidth(view, row_text);
        if (width < x) row_text.append(static_cast<std::size_t>(x - width), ' ');
        at = static_cast<std::int64_t>(row_text.size());
      }
    } else if (next < n) {
      row_text = std::string(FList->GetView(next));
      attribute = static_cast<std::uint8_t>(FList->GetRowAttribute(next));
      const std::int64_t width = ::poro::TextWidth(view, row_text);
      if (width < x) {
        row_text.append(static_cast<std::size_t>(x - width), ' ');
        at = static_cast<std::int64_t>(row_text.size());
      } else {
        // A row that is already wide enough gets the line at the byte of the first character at or
        // after column x, found through a one-column box.
        at = BoxByteRange(view, row_text, x, x + 1).First;
      }
      ++next;
    } else {
      // Past the document's end a new row of x spaces is made; it starts as raEof until rows
      // follow it.
      row_text.assign(static_cast<std::size_t>(x), ' ');
      at = x;
      attribute = raEof;
      ++next;
    }
    if (attribute == raEof && i + 1 < total) attribute = raCrlf;  // rows follow it now
    row_text.insert(static_cast<std::size_t>(at), line);
    if (i == count - 1) {
      // The caret ends where the pasted block ends on its last row, in display columns.
      end_col = ::poro::TextWidth(
          view, std::string_view(row_text).substr(0, static_cast<std::size_t>(at) + line.size()));
    }
    out += row_text;
    if (attribute == raCrlf) out += "\r\n";
  }
  // The replaced range runs from first through the last row used, counting rows taken from the
  // document through next, capped at n - 1. A first past the document appends at n instead.
  const std::int64_t taken_last = std::min(n - 1, std::max(last, next - 1));
  TEditScope scope(*this, true);
  ClearSelection();
  if (first >= n) {
    FList->ReplaceRows(n, 0, out);
  } else {
    FList->ReplaceRows(first, taken_last - first + 1, out);
  }
  // The caret goes to the row of the last pasted line, at the end of the pasted text.
  SetRowCol(first + count - 1, end_col);
}

// ---- painting the selection ----

bool TEditor::SelectionShown() const {
  // Uses the same test UpdateSelection uses to decide whether a change is repainted.
  return FSel.State == TSelectState::Selected ||
         (FSel.State == TSelectState::Hit && FHitStyle == hsDraw);
}

bool TEditor::SelectedCells(const TSelectionBounds& d, std::int64_t row, std::int64_t& a,
                            std::int64_t& b) const {
  // Gives the half-open cell range [a, b) that bounds d select on row, and returns false when it
  // is empty. Stream rows between the ends reach kRightEdge, a very large column, so the fill runs
  // to the window's edge. Box edges are clamped to the row's width, so a box draws nothing past
  // the text, and an edge on the second cell of a double-byte character moves one cell right, as
  // BoxByteRange does.
  if (row < d.StartRow || row > d.EndRow) return false;
  constexpr std::int64_t kRightEdge = std::int64_t{1} << 40;
  if (FSel.Mode == smBox) {
    const std::string_view text = GetRowView(row);
    const std::int64_t width = ::poro::TextWidth(CellView(), text);
    auto edge = [&](std::int64_t col) {
      col = std::min(col, width);
      // Off the second cell of a double-byte character.
      if (col > 0 && col < width) {
        const std::int64_t byte = CaretByte(CellView(), text, col);
        if (byte < static_cast<std::int64_t>(text.size()) && IsDBCS2ndByte(text, byte)) ++col;
      }
      return col;
    };
    a = edge(d.StartCol);
    b = edge(d.EndCol);
  } else if (d.StartRow == d.EndRow) {
    a = d.StartCol;
    b = d.EndCol;
  } else if (row == d.StartRow) {
    a = d.StartCol;
    b = kRightEdge;
  } else if (row == d.EndRow) {
    a = 0;
    b = d.EndCol;
  } else {
    a = 0;
    b = kRightEdge;
  }
  return b > a;
}

void TEditor::SelectionColors(TCanvasColor& fore, TCanvasColor& back) const {
  // Hit colours are used for a hit and select colours otherwise; the background is resolved
  // against the font's colour and the text colour against FColor.
  TEditorColor& c =
      FSel.State == TSelectState::Hit ? FView->Colors().Hit() : FView->Colors().Select();
  back = ResolveColor(c.BkColor(), FFont->Color());
  fore = ResolveColor(c.Color(), FColor);
}

int TEditor::ApplySelection(std::int64_t row, std::int64_t row_len, std::vector<TTextSpan>& spans,
                            Canvas& canvas, int x0, const TCanvasRect& rect) {
  std::int64_t a, b;
  // Returns 0 when nothing on this row is shown; otherwise it returns the selection state cast to
  // int, and RaiseDrawLine treats 0 as not selected.
  if (!SelectionShown() || !SelectedCells(FSel.Display, row, a, b)) return 0;
  TCanvasColor fore, back;
  SelectionColors(fore, back);
  // Cells beyond the text: the selection's background.
  const std::int64_t fill_from = std::max(a, row_len);
  if (b > fill_from) {
    const std::int64_t l = x0 + fill_from * FCharWidth;
    const std::int64_t r = std::min<std::int64_t>(
        rect.Right, x0 + std::min<std::int64_t>(b, std::int64_t{1} << 30) * FCharWidth);
    const TCanvasRect fill = TCanvasRect{static_cast<int>(std::max<std::int64_t>(l, rect.Left)),
                                         rect.Top, static_cast<int>(r), rect.Bottom};
    if (!fill.Empty()) canvas.FillRect(fill, back);
  }
  // When the selection starts past the text, the fill was all there was to paint and the spans
  // stay as they are.
  if (a >= row_len) return static_cast<int>(FSel.State);
  // Recolour the spans inside [a, b): token colours give way, styles stay.
  std::vector<TTextSpan> out;
  out.reserve(spans.size() + 2);
  for (const TTextSpan& s : spans) {
    const std::int64_t s0 = s.Start, s1 = s.Start + s.Length;
    // Each span is cut at a and b clamped into it, giving up to three pieces: before, inside and
    // after; empty pieces are dropped. Example: a span over cells 2 to 10 with a 4 and b 7 gives 2
    // to 4, then 4 to 7 in selection colours, then 7 to 10.
    const std::int64_t cuts[4] = {s0, std::clamp(a, s0, s1), std::clamp(b, s0, s1), s1};
    for (int k = 0; k < 3; ++k) {
      if (cuts[k + 1] <= cuts[k]) continue;
      TTextSpan p = s;
      p.Start = static_cast<std::int32_t>(cuts[k]);
      p.Length = static_cast<std::int32_t>(cuts[k + 1] - cuts[k]);
      if (k == 1) {
        p.Color = fore;
        p.BkColor = back;
      }
      out.push_back(p);
    }
  }
  spans.swap(out);
  return static_cast<int>(FSel.State);
}

void TEditor::RaiseDrawLine(Canvas& canvas, std::string_view line, int x0, int y, std::int64_t row,
                            const TCanvasRect& rect, int selected) {
  // An unselected row calls OnDrawLine once with 0. Otherwise it is called up to three times,
  // clipped to the parts of rect left of, inside and right of the selected cells, passing selected
  // only for the middle part. Columns are capped at 2^24 before they are multiplied and then
  // clamped to rect.
  std::int64_t a = 0, b = 0;
  if (selected == 0 || !SelectedCells(FSel.Display, row, a, b)) {
    OnDrawLine(*this, canvas, line, x0, y, row, rect, 0);
    return;
  }
  auto x_of = [&](std::int64_t c) {
    return static_cast<int>(std::clamp<std::int64_t>(
        x0 + std::min<std::int64_t>(c, 1 << 24) * FCharWidth, rect.Left, rect.Right));
  };
  const int xa = x_of(a), xb = x_of(b);
  const TCanvasRect pieces[3] = {{rect.Left, rect.Top, xa, rect.Bottom},
                                 {xa, rect.Top, xb, rect.Bottom},
                                 {xb, rect.Top, rect.Right, rect.Bottom}};
  for (int k = 0; k < 3; ++k) {
    if (pieces[k].Empty()) continue;
    OnDrawLine(*this, canvas, line, x0, y, row, pieces[k], k == 1 ? selected : 0);
  }
}

void TEditor::RepaintSelectionChange() {
  // Invalidates only the cells whose selection state changed between Previous and Display, on
  // visible rows only. Previous moves forward even without a host, so the next comparison starts
  // from the current bounds.
  const TSelectionBounds old = FSel.Previous;
  const TSelectionBounds now = FSel.Display;
  FSel.Previous = now;
  if (!FHost || old == now) return;
  const std::int64_t from = std::max(FTopRow, std::min(old.StartRow, now.StartRow));
  const std::int64_t to =
      std::min<std::int64_t>(FTopRow + FVisibleRows, std::max(old.EndRow, now.EndRow));
  const int x0 = static_cast<int>(TextLeft() - FScrollPixels);
  const int width = FHost->ClientWidth();
  auto cells = [&](std::int64_t c0, std::int64_t c1, std::int64_t row) {
    const int top = static_cast<int>(TextTop() + (row - FTopRow) * FRowHeight);
    const std::int64_t l = std::max<std::int64_t>(
        TextLeft(), x0 + std::min<std::int64_t>(c0, 1 << 24) * std::int64_t{FCharWidth});
    const std::int64_t r = std::min<std::int64_t>(
        width, x0 + std::min<std::int64_t>(c1, 1 << 24) * std::int64_t{FCharWidth});
    if (r > l) FHost->Invalidate({static_cast<int>(l), top, static_cast<int>(r), top + FRowHeight});
  };
  // A range that appears or disappears is invalidated whole, and two disjoint ranges are both
  // invalidated; overlapping ranges need only the strips between their differing edges. Example:
  // old [2, 8) and new [2, 5) invalidate [5, 8).
  for (std::int64_t row = from; row <= to; ++row) {
    std::int64_t oa = 0, ob = 0, na = 0, nb = 0;
    const bool o = SelectedCells(old, row, oa, ob);
    const bool n = SelectedCells(now, row, na, nb);
    if (!o && !n) continue;
    if (o != n) {
      cells(o ? oa : na, o ? ob : nb, row);
      continue;
    }
    if (oa == na && ob == nb) continue;
    if (ob <= na || nb <= oa) {  // disjoint: both
      cells(oa, ob, row);
      cells(na, nb, row);
      continue;
    }
    if (oa != na) cells(std::min(oa, na), std::max(oa, na), row);
    if (ob != nb) cells(std::min(ob, nb), std::max(ob, nb), row);
  }
}

// ---- tokens under a point ----

bool TEditor::TokenAt(std::int64_t row, std::int64_t index, bool use_fountain, bool keep_state,
                      TTokenAtPoint& token) {
  const std::int64_t n = RowCount();
  if (row < 0 || row >= n) return false;
  // Only the rows around the point are tokenized, from the stored state of the first of them
  // (as the painter does), so a mouse move over a long folded line costs a few rows. When the
  // token found reaches the edge of those rows, more rows of the line are taken.
  auto wrapped = [&](std::int64_t r) {
    return r >= 0 && r < n - 1 && FList->GetRowAttribute(r) == raWrapped;
  };
  // back and ahead are how many rows of the same folded line are taken before and after row. Each
  // retry multiplies the cut side by 4, giving 1, then 4, then 16 rows. The loop ends once the
  // token no longer touches a cut edge, because at the line's real ends wrapped is false and
  // nothing is cut.
  std::int64_t back = 1, ahead = 1;
  std::string line;
  for (;;) {
    std::int64_t first = row;
    for (std::int64_t k = 0; k < back && wrapped(first - 1); ++k)
      --first;
    std::int64_t last = row;
    for (std::int64_t k = 0; k < ahead && wrapped(last); ++k)
      ++last;
    const bool line_start = !wrapped(first - 1);
    const bool line_end = !wrapped(last);
    line.clear();
    std::int64_t pos = 0;
    for (std::int64_t r = first; r <= last; ++r) {
      // index becomes a byte position in the joined text; a negative index counts as 0.
      if (r == row) pos = static_cast<std::int64_t>(line.size()) + std::max<std::int64_t>(0, index);
      line.append(FList->GetView(r));
    }
    TRowAttributeData data;
    std::unique_ptr<TFountainParser> parser;
    if (use_fountain) {
      // The Fountain parser starts from the stored attribute data of the first row taken, so that
      // row is parsed first when needed.
      if (!FList->IsRowParsed(first)) FList->ReparseFrom(first, false);
      FList->GetRowAttributeData(first, data);
      if (!keep_state) data.BracketIndex = -2;
      parser = ActiveFountain().CreateParser();
    } else {
      parser = std::make_unique<TTokenParser>();
    }
    parser->NewData(line, data);
    const auto size = static_cast<std::int64_t>(line.size());
    bool found = false;
    std::int64_t start = 0, length = 0;
    // Tokens are scanned in order. A token starting past pos ends the scan with nothing found,
    // because pos fell in a gap; a token covering pos is the result.
    while (parser->Next() != toEof) {
      start = parser->SourcePos();
      if (start > pos) break;
      length = parser->TokenLength();
      if (pos < start + length) {
        found = true;
        break;
      }
    }
    // A token touching the start of the joined text while rows precede it, or reaching its end
    // while rows follow, may be cut short, so the window grows and the scan runs again. A miss
    // with pos at or past the end also takes more rows after. Start is relative to the joined
    // text, whose first row is LineRow.
    const bool cut_start = found && start == 0 && !line_start;
    const bool cut_end = (found ? start + length >= size : pos >= size) && !line_end;
    if (cut_start || cut_end) {
      if (cut_start) back *= 4;
      if (cut_end) ahead *= 4;
      continue;
    }
    if (!found) return false;
    token.Text = std::string(parser->TokenString());
    token.Kind = parser->Token();
    token.LineRow = first;
    token.Start = start;
    token.Length = length;
    return true;
  }
}

bool TEditor::TokenFromPoint(int x, int y, bool use_fountain, bool keep_state, std::string& text,
                             std::uint8_t& kind) {
  // The outputs are cleared first, so a miss leaves empty text and kind 0.
  text.clear();
  kind = 0;
  std::int64_t row, index;
  if (!PosFromPoint(x, y, row, index)) return false;
  TTokenAtPoint token;
  if (!TokenAt(row, index, use_fountain, keep_state, token)) return false;
  text = std::move(token.Text);
  kind = token.Kind;
  return true;
}

void TEditor::SelectTokenFromPoint(int x, int y, bool use_fountain, bool keep_state) {
  std::int64_t row, index;
  if (!PosFromPoint(x, y, row, index)) return;
  TTokenAtPoint token;
  if (!TokenAt(row, index, use_fountain, keep_state, token) || token.Length <= 0) return;
  // Line positions back to rows and columns: the rows of a folded line follow each other.
  auto place = [&](std::int64_t pos, std::int64_t& r, std::int64_t& c) {
    r = token.LineRow;
    while (r + 1 < RowCount() && FList->GetRowAttribute(r) == raWrapped &&
           pos > static_cast<std::int64_t>(FList->GetView(r).size())) {
      pos -= static_cast<std::int64_t>(FList->GetView(r).size());
      ++r;
    }
    c = TextWidth(GetRowView(r).substr(0, static_cast<std::size_t>(pos)));
  };
  std::int64_t r0, c0, r1, c1;
  place(token.Start, r0, c0);
  place(token.Start + token.Length, r1, c1);
  // The selection is built as a mouse drag would build it: anchored at the token's start, with the
  // caret at its end.
  CaretBeginUpdate();
  ClearSelection();
  SetRowCol(r0, c0);
  StartSelection();
  SetRowCol(r1, c1);
  ExtendSelection();
  CaretEndUpdate();
}

std::uint8_t TEditor::TokenKindAtPoint(int x, int y) {
  std::string text;
  std::uint8_t kind = 0;
  // Uses the Fountain parser without the stored bracket state; the text and caret variants below
  // do the same.
  TokenFromPoint(x, y, true, false, text, kind);
  return kind;
}

std::string TEditor::TokenTextAtPoint(int x, int y) {
  std::string text;
  std::uint8_t kind = 0;
  TokenFromPoint(x, y, true, false, text, kind);
  return text;
}

std::uint8_t TEditor::TokenKindAtCaret() {
  int x, y;
  CaretPoint(x, y);
  return TokenKindAtPoint(x, y);
}

std::string TEditor::TokenTextAtCaret() {
  int x, y;
  CaretPoint(x, y);
  return TokenTextAtPoint(x, y);
}

void TEditor::SelectTokenAtCaret() {
  int x, y;
  CaretPoint(x, y);
  SelectTokenFromPoint(x, y, true, false);
}

std::string TEditor::WordAtCaret() {
  int x, y;
  CaretPoint(x, y);
  std::string text;
  std::uint8_t kind = 0;
  // Unlike the token lookups, this uses the plain token parser, so it gives whatever token covers
  // the caret without Fountain rules.
  TokenFromPoint(x, y, false, false, text, kind);
  return text;
}

// ---- the mouse ----

void TEditor::SetCursorKind(int kind, bool force) {
  // Kinds: 1 left margin, 2 top margin, 3 inside a selection, 4 dragging a selection, 5 drag copy,
  // anything else default. The kind is stored even with no host or with AutoCursor off, and force
  // applies the same kind again.
  if (kind == FCursorKind && !force) return;
  FCursorKind = kind;
  if (!FHost || !FCaret->AutoCursor) return;
  const TEditorCursors& c = FCaret->Cursors();
  switch (kind) {
    case 1:
      FHost->SetCursor(c.LeftMarginCursor);
      break;
    case 2:
      FHost->SetCursor(c.TopMarginCursor);
      break;
    case 3:
      FHost->SetCursor(c.InSelCursor);
      break;
    case 4:
      FHost->SetCursor(c.DragSelCursor);
      break;
    case 5:
      FHost->SetCursor(c.DragSelCopyCursor);
      break;
    default:
      FHost->SetCursor(c.DefaultCursor);
      break;
  }
}

void TEditor::SelectionMouseDown(bool shift, int x, int y) {
  std::int64_t row, col;
  RowColFromPixel(x, y, true, row, col);
  row = std::max<std::int64_t>(0, row);
  // Shift extends from the existing anchor, or from the caret when nothing is selected. A plain
  // click records the press point for the drag threshold, selects whole rows in the left margin
  // when RowSelect is on, or else moves the caret and anchors there, staying Anchored until the
  // mouse moves.
  if (shift) {
    if (!FSel.Selected()) StartSelection();
    SetRowCol(row, col);
    ExtendSelection();
    return;
  }
  FPressX = x;
  FPressY = y;
  if (x < TextLeft() && FCaret->RowSelect) {
    SelectRow(row);
    return;
  }
  CaretBeginUpdate();
  SetRowCol(row, col);
  StartSelection();
  CaretEndUpdate();
}

void TEditor::SelectionMouseMove(int x, int y) {
  std::int64_t row, col;
  RowColFromPixel(x, y, true, row, col);
  // A row-select drag follows rows only, with no column.
  if (FSel.RowSelecting) {
    RowSelectTo(row);
    return;
  }
  SetRowCol(std::max<std::int64_t>(0, row), col);
  // An anchored selection starts only once the pointer has moved at least half a character width
  // in x or y from the press point, so a slightly shaky click selects nothing; with FCharWidth 8
  // that takes 4 pixels.
  if (FSel.Selected()) {
    ExtendSelection();
  } else if (FSel.State == TSelectState::Anchored &&
             (std::abs(x - FPressX) >= FCharWidth / 2 || std::abs(y - FPressY) >= FCharWidth / 2)) {
    ExtendSelection();
  }
}

void TEditor::HoverCursor(int x, int y) {
  int kind = 0;
  // The margin checks come first. The in-selection cursor is shown only when a selection drag is
  // allowed and the pointer is over the selected cells.
  if (x < TextLeft()) {
    kind = 1;
  } else if (y < TextTop()) {
    kind = 2;
  } else if (CanSelDrag()) {
    std::int64_t row, col;
    RowColFromPixel(x, y, true, row, col);
    if (IsInSelection(row, col)) kind = 3;
  }
  SetCursorKind(kind);
}

}  // namespace poro
