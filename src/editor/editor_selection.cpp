// Selection bounds, box geometry, the selected text and the rows without the selection.
#include "editor/editor_selection.h"

#include <algorithm>
#include <cstring>

#include "text/editor_screen_strings.h"

namespace poro {
namespace {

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
  std::int64_t col = 0;
  for (std::int64_t b = 0; b < n;) {
    const unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(b)]);
    std::int64_t bytes = 1, cells = 1;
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

bool HasTab(std::string_view s) {
  return !s.empty() && std::memchr(s.data(), '\t', s.size()) != nullptr;
}

}  // namespace

std::string_view SelRowText(const TEditorScreenStrings& doc, std::int64_t row) {
  if (row < 0 || row >= doc.Count()) return {};
  return doc.GetView(row);
}

std::int64_t SelRowLength(const TEditorScreenStrings& doc, const TCellView& view,
                          std::int64_t row) {
  return TextWidth(view, SelRowText(doc, row));
}

std::int64_t CaretByte(const TCellView& view, std::string_view text, std::int64_t col) {
  const auto n = static_cast<std::int64_t>(text.size());
  if (col <= 0) return 0;
  if (!HasTab(text)) return std::min(col, n);
  std::int64_t result = n;
  ForEachChar(view, text, [&](std::int64_t b, std::int64_t, std::int64_t c, std::int64_t cells) {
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
  const std::int64_t b = CaretByte(view, caret_text, caret_col);
  const bool anchor_first =
      sel.AnchorRow < caret_row || (sel.AnchorRow == caret_row && sel.AnchorByte <= b);
  TSelectionTextBounds t;
  t.StartRow = std::min(sel.AnchorRow, caret_row);
  t.EndRow = std::max(sel.AnchorRow, caret_row);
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
  if (sel.Mode == smBox) {
    d.StartCol = std::min(sel.AnchorCol, caret_col);
    d.EndCol = std::max(sel.AnchorCol, caret_col);
  } else if (sel.AnchorRow == caret_row) {
    const std::int64_t len = TextWidth(view, caret_text);
    d.StartCol = std::min(std::min(sel.AnchorCol, caret_col), len);
    d.EndCol = std::min(std::max(sel.AnchorCol, caret_col), len);
  } else {
    const std::int64_t anchor_len = SelRowLength(doc, view, sel.AnchorRow);
    const std::int64_t caret_len = TextWidth(view, caret_text);
    const std::int64_t a = std::min(sel.AnchorCol, anchor_len);
    const std::int64_t c = std::min(caret_col, caret_len);
    d.StartCol = anchor_first ? a : c;
    d.EndCol = anchor_first ? c : a;
  }
  sel.Display = d;
}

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
  if (!first_found) r.First = n;
  r.Last = std::max(r.First, r.Last);
  return r;
}

std::string SelectionText(const TEditorSelection& sel, const TEditorScreenStrings& doc,
                          const TCellView& view) {
  std::string out;
  if (!sel.Selected()) return out;
  const TSelectionTextBounds& t = sel.Text;
  if (t.StartRow == t.EndRow) {
    const std::string_view text = SelRowText(doc, t.StartRow);
    const auto n = static_cast<std::int64_t>(text.size());
    const std::int64_t from = std::clamp<std::int64_t>(t.StartByte, 0, n);
    const std::int64_t to = std::clamp<std::int64_t>(t.EndByte + 1, from, n);
    out.assign(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
    return out;
  }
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
      out += "\r\n";
    }
    return out;
  }
  // Stream over several rows. Reserve once: a selection may be a whole large document.
  std::size_t bytes = 0;
  for (std::int64_t r = t.StartRow; r <= t.EndRow && r < count; ++r)
    bytes += doc.GetView(r).size() + 2;
  out.reserve(bytes);
  for (std::int64_t r = t.StartRow; r < t.EndRow && r < count; ++r) {
    std::string_view text = doc.GetView(r);
    if (r == t.StartRow)
      text.remove_prefix(std::min<size_t>(
          text.size(), static_cast<size_t>(std::max<std::int64_t>(0, t.StartByte))));
    out.append(text);
    if (doc.GetRowAttribute(r) != raWrapped) out += "\r\n";
  }
  if (t.EndRow < count) {
    const std::string_view text = doc.GetView(t.EndRow);
    out.append(text.substr(0, static_cast<size_t>(std::clamp<std::int64_t>(
                                  t.EndByte + 1, 0, static_cast<std::int64_t>(text.size())))));
  }
  return out;
}

std::int64_t SelectionLength(const TEditorSelection& sel, const TEditorScreenStrings& doc,
                             const TCellView& view) {
  if (!sel.Selected()) return 0;
  const TSelectionTextBounds& t = sel.Text;
  const std::int64_t count = doc.Count();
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
  const std::string_view start = SelRowText(doc, t.StartRow);
  const std::int64_t sb =
      std::clamp<std::int64_t>(t.StartByte, 0, static_cast<std::int64_t>(start.size()));
  row.Text.append(start.substr(0, static_cast<size_t>(sb)));
  if (t.EndRow < count) {
    const std::string_view end = doc.GetView(t.EndRow);
    const std::int64_t eb =
        std::clamp<std::int64_t>(t.EndByte + 1, 0, static_cast<std::int64_t>(end.size()));
    row.Text.append(end.substr(static_cast<size_t>(eb)));
    row.Attribute = static_cast<std::uint8_t>(doc.GetRowAttribute(t.EndRow));
  } else {
    row.Attribute = raEof;  // the selection took the final line end
  }
  row.InsertByte = sb;
  rows.push_back(std::move(row));
  return rows;
}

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
  return std::max(doc.LineStartRow(row), row - 1);
}

}  // namespace poro
