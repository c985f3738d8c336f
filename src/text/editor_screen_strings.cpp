// The document: screen rows, editing by region replacement, marks, undo and re-colouring.
#include "text/editor_screen_strings.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "text/dbcs.h"
#include "text/row_parser.h"
#include "text/word_wrap.h"

namespace poro {

namespace {

bool EndsWithBreak(std::string_view t) {
  return !t.empty() && (t.back() == '\n' || t.back() == '\r');
}

}  // namespace

// ---- text of rows, in place ----

TRowsText::TRowsText(const TRowAttributeStringList& list, std::int64_t row, std::int64_t rows) {
  static constexpr std::string_view kCrlf = "\r\n";
  pieces_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(rows, 0)) * 2);
  for (std::int64_t i = row; i < row + rows; ++i) {
    const std::string_view text = list.GetView(i);
    if (!text.empty()) pieces_.push_back(text);
    if (list.GetRowAttribute(i) == raCrlf) pieces_.push_back(kCrlf);
  }
  for (std::string_view piece : pieces_)
    size_ += piece.size();
}

std::size_t TRowsText::CopyTo(char* dest, std::size_t from, std::size_t to) const {
  std::size_t at = 0;  // offset of the piece in the text
  std::size_t copied = 0;
  for (std::string_view piece : pieces_) {
    if (at >= to) break;
    const std::size_t end = at + piece.size();
    if (end > from) {
      const std::size_t a = std::max(from, at) - at;
      const std::size_t b = std::min(to, end) - at;
      std::memcpy(dest + copied, piece.data() + a, b - a);
      copied += b - a;
    }
    at = end;
  }
  return copied;
}

void TRowsText::AppendTo(std::string& out, std::size_t from, std::size_t to) const {
  std::size_t at = 0;  // offset of the piece in the text
  for (std::string_view piece : pieces_) {
    if (at >= to) break;
    const std::size_t end = at + piece.size();
    if (end > from) {
      const std::size_t a = std::max(from, at) - at;
      const std::size_t b = std::min(to, end) - at;
      out.append(piece.data() + a, b - a);
    }
    at = end;
  }
}

std::pair<std::size_t, std::size_t> TRowsText::CommonEnds(const TRowsText& a, const TRowsText& b) {
  const std::size_t n = std::min(a.size_, b.size_);
  const auto& x = a.pieces_;
  const auto& y = b.pieces_;
  // Prefix: both texts walked piece by piece, compared a run at a time.
  std::size_t p = 0;
  for (std::size_t i = 0, j = 0, u = 0, v = 0; p < n;) {  // u, v: bytes used of x[i], y[j]
    const std::size_t len = std::min({x[i].size() - u, y[j].size() - v, n - p});
    const char* s = x[i].data() + u;
    const char* t = y[j].data() + v;
    if (std::memcmp(s, t, len) != 0) {
      p += static_cast<std::size_t>(std::mismatch(s, s + len, t).first - s);
      break;
    }
    p += len;
    u += len;
    v += len;
    if (u == x[i].size()) ++i, u = 0;
    if (v == y[j].size()) ++j, v = 0;
  }
  // Suffix, from the ends, never reaching into the prefix.
  std::size_t q = 0;
  for (std::size_t i = x.size(), j = y.size(), u = 0, v = 0; q < n - p;) {  // u, v: from the end
    const std::size_t len = std::min({x[i - 1].size() - u, y[j - 1].size() - v, n - p - q});
    const char* s = x[i - 1].data() + x[i - 1].size() - u - len;
    const char* t = y[j - 1].data() + y[j - 1].size() - v - len;
    if (std::memcmp(s, t, len) != 0) {
      std::size_t k = 0;
      while (s[len - 1 - k] == t[len - 1 - k])
        ++k;
      q += k;
      break;
    }
    q += len;
    u += len;
    v += len;
    if (u == x[i - 1].size()) --i, u = 0;
    if (v == y[j - 1].size()) --j, v = 0;
  }
  return {p, q};
}

TEditorScreenStrings::TEditorScreenStrings() : undo_obj_(nullptr) {
  OnChange = [this](TheStringList&) { NotifyEditors(); };
}

TEditorScreenStrings::~TEditorScreenStrings() {
  OnChange = nullptr;
}

std::unique_ptr<TEditorUndoObj> TEditorScreenStrings::CreateUndoObj() {
  return std::make_unique<TEditorUndoObj>(*this);
}

// ---- views ----

void TEditorScreenStrings::AddEditor(TEditorView* view) {
  if (!undo_obj_) undo_obj_ = CreateUndoObj();
  if (std::find(editors_.begin(), editors_.end(), view) == editors_.end()) editors_.push_back(view);
}

bool TEditorScreenStrings::RemoveEditor(TEditorView* view) {
  editors_.erase(std::remove(editors_.begin(), editors_.end(), view), editors_.end());
  return editors_.empty();
}

TEditorView* TEditorScreenStrings::FocusedEditor() const {
  for (TEditorView* v : editors_) {
    if (v->Focused()) return v;
  }
  return OwnerEditor();
}

void TEditorScreenStrings::NotifyEditors() {
  // Copy: a view may detach itself while it is notified.
  std::vector<TEditorView*> views = editors_;
  for (TEditorView* v : views)
    v->DoChange();
}

void TEditorScreenStrings::SetChangeRecord(std::int64_t start_row, std::int64_t old_row_count,
                                           std::int64_t repainted_rows,
                                           std::int64_t new_row_count) {
  if (UpdateCount() > 0 && records_in_update_ > 0) {
    // A second change in the same bracket: one record cannot describe both, so cover
    // everything from the first changed row on and ask for a full repaint.
    const std::int64_t start = std::min(ChangeRecord.StartRow, start_row);
    ChangeRecord.StartRow = start;
    ChangeRecord.OldRowCount = std::max<std::int64_t>(0, batch_old_count_ - start);
    ChangeRecord.NewRowCount = std::max<std::int64_t>(0, Count() - start);
    ChangeRecord.RepaintedRows = 0;
    ChangeRecord.Changed = true;
    ChangeRecord.FullRefresh = true;
  } else {
    batch_old_count_ = Count() - new_row_count + old_row_count;
    ChangeRecord = {start_row, old_row_count, new_row_count, repainted_rows, true, false};
  }
  if (UpdateCount() > 0) ++records_in_update_;
}

void TEditorScreenStrings::SetUpdateState(bool updating) {
  TEditorStringList::SetUpdateState(updating);
  if (!updating) {
    ChangeRecord = {};
    records_in_update_ = 0;
    ClampCarets();
  }
}

void TEditorScreenStrings::ClampCarets() {
  const std::int64_t n = Count();
  const std::int64_t last = (n > 0 && GetRowAttribute(n - 1) == raEof) ? n - 1 : n;
  for (TEditorView* v : editors_) {
    if (v->CaretRow() > n - 1) v->SetRow(last);
    if (v->TopRow() > n - 1) v->SetTopRow(std::max<std::int64_t>(0, last));
  }
}

void TEditorScreenStrings::ResetCols() {
  for (TEditorView* v : editors_)
    v->SetCol(0);
}

void TEditorScreenStrings::RefreshEditors() {
  for (TEditorView* v : editors_)
    v->RefreshView();
}

void TEditorScreenStrings::CancelSelections() {
  for (TEditorView* v : editors_) {
    if (v->HasSelectionOrHit()) v->ClearSelection();
  }
}

// ---- row queries ----

std::int64_t TEditorScreenStrings::LineStartRow(std::int64_t row) const {
  const std::int64_t n = Count();
  if (row >= n) {
    if (n > 0 && GetRowAttribute(n - 1) == raWrapped)
      row = n - 1;
    else
      return n;
  }
  if (row < 0) return 0;
  while (row > 0 && GetRowAttribute(row - 1) == raWrapped)
    --row;
  return row;
}

std::int64_t TEditorScreenStrings::LineEndRow(std::int64_t row) const {
  const std::int64_t n = Count();
  if (row < 0 || row >= n) return row;
  while (row < n - 1 && GetRowAttribute(row) == raWrapped)
    ++row;
  return row;
}

std::string TEditorScreenStrings::RowTextWithBreak(std::int64_t row) const {
  std::string s(GetView(row));
  if (GetRowAttribute(row) == raCrlf) s += "\r\n";
  return s;
}

TRangeText TEditorScreenStrings::RangeText(std::int64_t row, std::int64_t rows) const {
  TRangeText r;
  const std::int64_t n = Count();
  if (row < 0 || row >= n) return r;
  std::int64_t last = rows == -1 ? LineEndRow(row) : row + rows - 1;
  last = std::min(last, n - 1);
  if (last < row) return r;
  std::size_t bytes = 0;
  for (std::int64_t i = row; i <= last; ++i)
    bytes += GetView(i).size() + 2;
  r.Text.reserve(bytes);
  for (std::int64_t i = row; i <= last; ++i) {
    r.Text += GetView(i);
    if (GetRowAttribute(i) == raCrlf) r.Text += "\r\n";
  }
  r.LastAttribute = static_cast<std::uint8_t>(GetRowAttribute(last));
  r.RowCount = last - row + 1;
  return r;
}

// ---- bulk row operations ----

void TEditorScreenStrings::AdjustParsedRows(std::int64_t row, std::int64_t old_rows,
                                            std::int64_t new_rows) {
  if (parsed_rows_ <= row) return;
  if (parsed_rows_ >= row + old_rows) {
    parsed_rows_ += new_rows - old_rows;
  } else {
    parsed_rows_ = row;
  }
}

std::uint16_t TEditorScreenStrings::DeleteRows(std::int64_t row, std::int64_t rows) {
  const std::int64_t n = Count();
  if (row < 0 || row > n - 1 || rows <= 0) return 0;
  rows = std::min(rows, n - row);
  TUpdateBracket bracket(*this);
  std::uint16_t marks = 0;
  for (std::int64_t i = row; i < row + rows; ++i)
    marks |= GetRowMarks(i);
  const std::int64_t ends = CountLineEnds(row, rows);
  TEditorStringList::DeleteRange(row, rows);
  AdjustParsedRows(row, rows, 0);
  NoteRowsChanged(row, -ends);
  return marks;
}

void TEditorScreenStrings::KeepDeletedMarks(std::int64_t row, std::uint16_t marks) {
  if (marks == 0) return;
  if (Count() == 0) {
    ExcludeMarks(marks);
  } else {
    const std::int64_t target = std::min(row, Count() - 1);
    SetRowMarks(target, GetRowMarks(target) | marks);
  }
}

void TEditorScreenStrings::ReplaceRowRange(std::int64_t row, std::int64_t old_rows,
                                           TEditorStringList& list) {
  const std::int64_t count = Count();
  if (row < 0 || row > count) return;
  old_rows = std::clamp<std::int64_t>(old_rows, 0, count - row);
  const std::int64_t fresh = list.Count();
  TUpdateBracket bracket(*this);

  // Marks of the new rows, taken from the old rows before they are overwritten.
  std::vector<std::uint16_t> marks(static_cast<std::size_t>(fresh), 0);
  std::uint16_t dropped = 0;
  auto old_mark = [&](std::int64_t i) { return GetRowMarks(row + i); };
  if (old_rows == 0) {
    // A pure insertion: no old row belongs to the region, so no mark moves.
  } else if (fresh < old_rows) {
    for (std::int64_t i = 0; i < old_rows - fresh; ++i)
      dropped |= old_mark(i);
    for (std::int64_t i = 0; i < fresh; ++i) {
      marks[static_cast<std::size_t>(i)] = old_mark(old_rows - fresh + i);
    }
    if (fresh > 0) marks[0] |= dropped;
  } else if (fresh > old_rows) {
    for (std::int64_t j = 1; j < old_rows; ++j) {
      marks[static_cast<std::size_t>(fresh - old_rows + j)] = old_mark(j);
    }
    TEditorView* focused = FocusedEditor();
    const bool at_col0 = focused != nullptr && focused->CaretCol() == 0;
    marks[static_cast<std::size_t>(at_col0 ? fresh - old_rows : 0)] |= old_mark(0);
  } else {
    for (std::int64_t i = 0; i < fresh; ++i)
      marks[static_cast<std::size_t>(i)] = old_mark(i);
  }
  if (fresh == 0) ExcludeMarks(dropped);
  for (std::int64_t i = 0; i < fresh; ++i)
    list.SetRowMarks(i, marks[static_cast<std::size_t>(i)]);

  std::int64_t delta = -CountLineEnds(row, old_rows);
  for (std::int64_t i = 0; i < fresh; ++i)
    delta += list.GetRowAttribute(i) != raWrapped;
  // The list's long texts become the rows' storage as they are: a long line is not copied again.
  TEditorStringList::ReplaceRangeFrom(row, old_rows, list);
  AdjustParsedRows(row, old_rows, fresh);
  NoteRowsChanged(row, delta);
}

// ---- folding ----

std::unique_ptr<TEditorWrapOption> TEditorScreenStrings::CreateWrapOption() {
  return std::make_unique<TEditorWrapOption>();
}

TEditorWrapOption& TEditorScreenStrings::WrapOption() {
  if (!wrap_option_) {
    wrap_option_ = CreateWrapOption();
    wrap_option_->OnChange = [this](TEditorWrapOption&) { WrapOptionChanged(); };
  }
  return *wrap_option_;
}

TCellView TEditorScreenStrings::FoldView() {
  TEditorView* owner = OwnerEditor();
  TCellView view = owner ? owner->CellView() : TCellView{};
  view.WrapByte = WrapOption().WrapByte();
  view.WordWrap = word_wrap_;
  return view;
}

void TEditorScreenStrings::CutRows(std::string_view text, std::vector<TRowSlice>& rows) {
  if (text.empty()) {
    rows.push_back({0, 0, raCrlf});
    return;
  }
  std::optional<TLineFolder> folder;
  if (word_wrap_) folder.emplace(FoldView(), WrapOption());
  ForEachLine(text, [&](std::size_t offset, std::size_t length) {
    if (folder) {
      folder->Fold(text.substr(offset, length), offset, rows);
    } else {
      rows.push_back({offset, length, raCrlf});
    }
  });
}

void TEditorScreenStrings::WrapText(std::string_view text, TEditorStringList& dest) {
  TUpdateBracket bracket(dest);
  dest.Clear();
  std::vector<TRowSlice> rows;
  CutRows(text, rows);
  dest.InsertBlock(0, text, rows);
}

void TEditorScreenStrings::WrapBlock(TByteBlock text, TEditorStringList& dest) {
  TUpdateBracket bracket(dest);
  dest.Clear();
  std::vector<TRowSlice> rows;
  CutRows(text.View(), rows);
  dest.InsertBlock(0, std::move(text), rows);
}

std::int64_t TEditorScreenStrings::CountWrapRows(std::string_view line_text) {
  if (!word_wrap_) return 1;
  TLineFolder folder(FoldView(), WrapOption());
  return folder.CountRows(line_text);
}

void TEditorScreenStrings::RebuildRows(bool fold) {
  NoteRowsChanged(0, std::nullopt);
  const std::int64_t n = Count();
  if (n == 0) return;
  const int tail = GetRowAttribute(n - 1);
  const int last_attribute = tail == raWrapped ? raEof : tail;

  CancelSelections();
  // The views are refreshed as a whole afterwards; they see no row change on the way.
  struct DetachedOnChange {
    explicit DetachedOnChange(TheStringList& list) : list(list), saved(std::move(list.OnChange)) {
      list.OnChange = nullptr;
    }
    ~DetachedOnChange() { list.OnChange = std::move(saved); }
    TheStringList& list;
    std::function<void(TheStringList&)> saved;
  } detached(*this);
  TUpdateBracket bracket(*this);

  // Folded in place: the new rows point into the text where the old ones had it. Row k of a
  // line keeps the marks of old row k; old rows without a counterpart give theirs to the
  // line's last new row.
  std::optional<TLineFolder> folder;
  if (fold) folder.emplace(FoldView(), WrapOption());
  TEditorStringList::RefoldLines(
      [&](std::string_view line, std::vector<TRowSlice>& rows) {
        if (folder) {
          folder->Fold(line, 0, rows);
        } else {
          rows.push_back({0, line.size(), raCrlf});
        }
      },
      0xFFFF0000u);
  SetRowAttribute(Count() - 1, last_attribute);
  // Every row is new and unparsed.
  parsed_rows_ = 0;
}

void TEditorScreenStrings::WrapAll() {
  TEditorView* owner = OwnerEditor();
  if (Count() == 0 || (owner && owner->Loading())) return;
  RebuildRows(true);
}

void TEditorScreenStrings::UnwrapAll() {
  if (Count() == 0) return;
  RebuildRows(false);
}

void TEditorScreenStrings::SetWordWrap(bool value) {
  if (value == word_wrap_) return;
  word_wrap_ = value;
  TEditorView* owner = OwnerEditor();
  if (owner && owner->Loading()) return;
  if (undo_obj_) undo_obj_->Clear();
  if (value) {
    WrapAll();
  } else {
    UnwrapAll();
  }
  ReparseAll();
  RefreshEditors();
  ClampCarets();
  ResetCols();
}

void TEditorScreenStrings::WrapOptionChanged() {
  TEditorView* owner = OwnerEditor();
  if (!word_wrap_ || (owner && owner->Loading())) return;
  if (undo_obj_) undo_obj_->Clear();
  WrapAll();
  ReparseAll();
  RefreshEditors();
  ClampCarets();
  ResetCols();
}

// ---- editing ----

std::int64_t TEditorScreenStrings::FoldReach() {
  // A row's break is decided by at most WrapByte + 3 cells from its start (hanging punctuation
  // and the look at the character after the fold), and a cell never holds more than one byte;
  // the margin covers the test for a trail byte after the last one.
  return word_wrap_ ? WrapOption().WrapByte() + 8 : 0;
}

std::int64_t TEditorScreenStrings::RefoldStart(std::int64_t row, std::int64_t offset) {
  // Rows of the same logical line whose break cannot see the changed byte keep their breaks;
  // the first row that can see it is where folding must start again. Bounded by the reach in
  // bytes, so never a walk through the document.
  const std::int64_t reach = FoldReach();
  std::int64_t distance = offset;
  while (row > 0 && GetRowAttribute(row - 1) == raWrapped) {
    distance += static_cast<std::int64_t>(GetView(row - 1).size());
    if (distance >= reach) break;
    --row;
  }
  return row;
}

std::int64_t TEditorScreenStrings::PutRegion(std::int64_t row, std::int64_t old_rows,
                                             std::string_view text, std::uint8_t last_attribute) {
  TEditorStringList list;
  MakeRegionRows(text, last_attribute, list);
  const std::int64_t rows = list.Count();
  ReplaceRowRange(row, old_rows, list);
  return rows;
}

std::int64_t TEditorScreenStrings::PutRegion(std::int64_t row, std::int64_t old_rows,
                                             TByteBlock text, std::uint8_t last_attribute) {
  TEditorStringList list;
  MakeRegionRows(std::move(text), last_attribute, list);
  const std::int64_t rows = list.Count();
  ReplaceRowRange(row, old_rows, list);
  return rows;
}

void TEditorScreenStrings::MakeRegionRows(std::string_view text, std::uint8_t last_attribute,
                                          TEditorStringList& list) {
  WrapText(text, list);
  if (last_attribute == raEof && EndsWithBreak(text)) list.Add("");
  list.SetRowAttribute(list.Count() - 1, last_attribute);
}

void TEditorScreenStrings::MakeRegionRows(TByteBlock text, std::uint8_t last_attribute,
                                          TEditorStringList& list) {
  const bool ends_with_break = EndsWithBreak(text.View());
  WrapBlock(std::move(text), list);
  if (last_attribute == raEof && ends_with_break) list.Add("");
  list.SetRowAttribute(list.Count() - 1, last_attribute);
}

void TEditorScreenStrings::ReplaceRows(std::int64_t row, std::int64_t rows, std::string_view text,
                                       bool keep_last_line) {
  const std::int64_t n = Count();
  const std::int64_t e = row + rows - 1;
  if (row < 0 || e > n - 1 || rows < 0 || (rows == 0 && text.empty())) return;
  if (!undo_obj_) undo_obj_ = CreateUndoObj();
  TUpdateBracket bracket(*this);

  TUndoData undo = undo_obj_->NewUndoData();
  // Refolding starts at the first row whose break can depend on the changed bytes and runs to
  // the end of the last touched logical line.
  std::int64_t first = RefoldStart(row, 0);
  std::int64_t last = LineEndRow(e);
  if (row == n && n > 0 && GetRowAttribute(n - 1) == raEof) {
    // Appending after a last line without a line break continues that line; a row marked as
    // the end of the text must never end up in the middle.
    first = RefoldStart(n - 1, static_cast<std::int64_t>(GetView(n - 1).size()));
    last = n - 1;
  }

  const bool range_reaches_end = e >= n - 1;
  if (first == row && last == e && text.empty() && rows > 0 &&
      !(keep_last_line && range_reaches_end)) {
    // Pure deletion of whole lines.
    TRangeText old = RangeText(row, rows);
    const std::uint16_t marks = DeleteRows(row, rows);
    KeepDeletedMarks(row, marks);
    const std::int64_t repainted = ReparseFrom(row, true);
    SetChangeRecord(row, old.RowCount, repainted, 0);
    undo.UndoRow = row;
    undo.UndoRowCount = 0;
    undo.RowAttribute = old.LastAttribute;
    undo.Text = std::move(old.Text);
    undo_obj_->PushUndo(std::move(undo));
    return;
  }

  // A range that ends at a line end with another line after it: the text need not end with a
  // line break, and then joins that line, so it is refolded too.
  if (e == last && last < n - 1) last = LineEndRow(last + 1);
  const std::int64_t old_rows = std::max<std::int64_t>(0, std::min(last, n - 1) - first + 1);

  // The region's text: the caller's own text when the rows it replaces are the whole region
  // (typing in a line replaces that line), so a long line is copied only into its storage.
  // Otherwise the rows around it are joined with it in a block the new rows take as storage.
  TByteBlock joined;
  std::string_view region = text;
  const bool joins = first < row || e < last;
  if (joins) {
    const TRowsText lead(*this, first, std::min(row, n) - first);
    const TRowsText tail(*this, e + 1, std::max<std::int64_t>(0, last - e));
    joined = TByteBlock::Allocate(lead.Size() + text.size() + tail.Size());
    std::size_t at = lead.CopyTo(joined.data(), 0, lead.Size());
    if (!text.empty()) std::memcpy(joined.data() + at, text.data(), text.size());
    at += text.size();
    tail.CopyTo(joined.data() + at, 0, tail.Size());
    region = joined.View();
  }

  // The region ends at a line end: a line break, unless it is the end of the text. There a
  // range that reaches the last row lets the text decide; otherwise the last line keeps its
  // ending (the rows after the range may be empty, as the empty last row of a full-width line
  // is, and stay the text's last line).
  std::uint8_t attribute = raCrlf;
  if (last >= n - 1) {
    if (!range_reaches_end) {
      attribute = static_cast<std::uint8_t>(GetRowAttribute(n - 1));
    } else if (keep_last_line || !EndsWithBreak(region)) {
      attribute = raEof;
    }
  }

  TEditorStringList list;
  if (joins) {
    MakeRegionRows(std::move(joined), attribute, list);
  } else {
    MakeRegionRows(region, attribute, list);
  }
  const std::int64_t new_rows = list.Count();
  // The undo record keeps only the changed middle of the old text, found against the new rows'
  // text; both are read in place, before anything changes.
  {
    const TRowsText before(*this, first, old_rows);
    const TRowsText after(list, 0, new_rows);
    auto [p, q] = TRowsText::CommonEnds(before, after);
    undo.UndoRow = first;
    undo.UndoRowCount = new_rows;
    undo.RowAttribute = old_rows > 0
                            ? static_cast<std::uint8_t>(GetRowAttribute(first + old_rows - 1))
                            : static_cast<std::uint8_t>(raInvalid);
    undo.Prefix = static_cast<std::int64_t>(p);
    undo.Suffix = static_cast<std::int64_t>(q);
    undo.Text.reserve(before.Size() - p - q);
    before.AppendTo(undo.Text, p, before.Size() - q);
  }

  ReplaceRowRange(first, old_rows, list);
  const std::int64_t repainted = ReparseFrom(first, true);
  SetChangeRecord(first, old_rows, repainted, new_rows);
  undo_obj_->PushUndo(std::move(undo));
}

// ---- colouring ----

// Two screens: an edit opening a comment re-colours what is shown and the next page, not the file.
std::int64_t TEditorScreenStrings::ReparseWindow() const {
  TEditorView* owner = OwnerEditor();
  const std::int64_t screen = owner ? owner->ScreenRows() : 50;
  return std::max<std::int64_t>(1, screen) * 2;
}

bool TEditorScreenStrings::StoredStateEquals(std::int64_t row,
                                             const TRowAttributeData& data) const {
  TRowAttributeData stored;
  GetRowAttributeData(row, stored);
  stored.RowAttribute = data.RowAttribute;
  return stored == data;
}

std::int64_t TEditorScreenStrings::ReparseFrom(std::int64_t row, bool repaint) {
  TEditorView* owner = OwnerEditor();
  TRowParserSource* source = owner ? owner->ParserSource() : nullptr;
  const std::int64_t n = Count();
  if (source == nullptr || n == 0) {
    parsed_rows_ = std::min(parsed_rows_, n);
    return 0;
  }
  row = std::clamp<std::int64_t>(row, 0, n - 1);
  std::unique_ptr<TRowParser> parser = source->CreateRowParser();
  TRowAttributeData data;
  std::int64_t at = 0;
  const std::int64_t v = std::min(row - 1, parsed_rows_ - 1);
  if (v >= 0) {
    GetRowAttributeData(v, data);
    data.RowAttribute = static_cast<std::uint8_t>(GetRowAttribute(v));
    parser->UpdateRowAttributeData(v, *this, data);
    data.PrevRowAttribute = static_cast<std::uint8_t>(GetRowAttribute(v));
    at = v + 1;
  } else {
    data = TRowAttributeData{};
    data.BracketIndex = -1;
  }
  const std::int64_t limit = std::min(row + ReparseWindow(), n - 1);
  std::int64_t changed = 0;
  for (; at <= limit; ++at) {
    data.RowAttribute = static_cast<std::uint8_t>(GetRowAttribute(at));
    if (at < parsed_rows_ && StoredStateEquals(at, data)) return changed;
    PutRowAttributeData(at, data);
    for (TEditorView* view : editors_)
      view->InvalidateRow(at);
    if (repaint) ++changed;
    ++parsed_rows_total_;
    parser->UpdateRowAttributeData(at, *this, data);
    data.PrevRowAttribute = static_cast<std::uint8_t>(GetRowAttribute(at));
  }
  // The chain changed up to the limit: rows after it are parsed again when they are needed.
  parsed_rows_ = limit + 1;
  return changed;
}

void TEditorScreenStrings::ReparseAll() {
  TEditorView* owner = OwnerEditor();
  parsed_rows_ = 0;
  TRowParserSource* source = owner ? owner->ParserSource() : nullptr;
  if (source == nullptr || owner->Loading() || Count() == 0) return;
  const std::int64_t n = Count();
  const std::int64_t limit =
      owner->InitBracketsFull() ? n - 1 : std::min(n - 1, ReparseWindow() + owner->TopRow());
  std::unique_ptr<TRowParser> parser = source->CreateRowParser();
  TRowAttributeData data;
  data.BracketIndex = -1;
  for (std::int64_t at = 0; at <= limit; ++at) {
    data.RowAttribute = static_cast<std::uint8_t>(GetRowAttribute(at));
    PutRowAttributeData(at, data);
    ++parsed_rows_total_;
    parser->UpdateRowAttributeData(at, *this, data);
    data.PrevRowAttribute = static_cast<std::uint8_t>(GetRowAttribute(at));
  }
  parsed_rows_ = limit + 1;
}

// ---- change log ----

std::int64_t TEditorScreenStrings::CountLineEnds(std::int64_t row, std::int64_t count) const {
  std::int64_t n = 0;
  for (std::int64_t i = row; i < row + count; ++i)
    n += GetRowAttribute(i) != raWrapped;
  return n;
}

void TEditorScreenStrings::NoteRowsChanged(std::int64_t first_row,
                                           std::optional<std::int64_t> line_end_delta) {
  ++change_serial_;
  change_log_[change_serial_ % kChangeLogSize] = {
      change_serial_, first_row, line_end_delta.value_or(0), line_end_delta.has_value()};
}

std::optional<TEditorScreenStrings::TChangesSince> TEditorScreenStrings::ChangesSince(
    std::uint64_t serial) const {
  if (serial > change_serial_ || change_serial_ - serial >= kChangeLogSize) return std::nullopt;
  TChangesSince c{INT64_MAX, 0};
  for (std::uint64_t s = serial + 1; s <= change_serial_; ++s) {
    const TChangeLogEntry& e = change_log_[s % kChangeLogSize];
    if (e.Serial != s || !e.DeltaKnown) return std::nullopt;
    c.FirstRow = std::min(c.FirstRow, e.FirstRow);
    c.LineEndDelta += e.Delta;
  }
  return c;
}

// ---- direct row changes ----

void TEditorScreenStrings::Put(std::int64_t index, std::string_view s) {
  TEditorStringList::Put(index, s);
  NoteRowsChanged(index, 0);
  parsed_rows_ = std::min(parsed_rows_, index + 1);
}

void TEditorScreenStrings::Insert(std::int64_t index, std::string_view s) {
  TEditorStringList::Insert(index, s);
  NoteRowsChanged(index, std::nullopt);
  parsed_rows_ = std::min(parsed_rows_, index);
}

void TEditorScreenStrings::Delete(std::int64_t index) {
  TEditorStringList::Delete(index);
  NoteRowsChanged(index, std::nullopt);
  parsed_rows_ = std::min(parsed_rows_, index);
}

void TEditorScreenStrings::Clear() {
  CancelSelections();
  if (undo_obj_) undo_obj_->Clear();
  TUpdateBracket bracket(*this);
  SetChangeRecord(0, Count(), 0, 0);
  TEditorStringList::Clear();
  parsed_rows_ = 0;
  NoteRowsChanged(0, std::nullopt);
  EofMark = {};
  for (TEditorView* v : editors_) {
    v->SetRow(0);
    v->SetCol(0);
  }
  marked_set_ = 0;
}

}  // namespace poro
