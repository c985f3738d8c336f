// Undo and redo records of replaced row regions.
#include "text/editor_undo_obj.h"

#include "text/editor_screen_strings.h"

#include <cstring>
#include <stdexcept>

namespace poro {

namespace {

// Closes a view's caret bracket on every exit.
class CaretBracket {
 public:
  explicit CaretBracket(TEditorView* view) : view_(view) {
    if (view_) view_->CaretBeginUpdate();
  }
  ~CaretBracket() {
    if (view_) view_->CaretEndUpdate();
  }
  CaretBracket(const CaretBracket&) = delete;
  CaretBracket& operator=(const CaretBracket&) = delete;

 private:
  TEditorView* view_;
};

}  // namespace

TUndoData TEditorUndoObj::NewUndoData() const {
  TUndoData d;
  if (TEditorView* v = strings_.FocusedEditor()) {
    d.CaretRow = v->CaretRow();
    d.CaretCol = v->CaretCol();
  }
  return d;
}

void TEditorUndoObj::PushUndo(TUndoData data) {
  undo_.push_back(std::move(data));
  if (static_cast<int>(undo_.size()) > undo_list_max_) undo_.pop_front();
  if (!redoing_) redo_.clear();
}

void TEditorUndoObj::PushRedo(TUndoData data) {
  if (TEditorView* v = strings_.FocusedEditor()) {
    data.CaretRow = v->CaretRow();
    data.CaretCol = v->CaretCol();
  }
  redo_.push_back(std::move(data));
}

void TEditorUndoObj::Clear() {
  undo_.clear();
  redo_.clear();
}

std::size_t TEditorUndoObj::TextBytes() const {
  std::size_t n = 0;
  for (const auto& r : undo_)
    n += r.Text.capacity();
  for (const auto& r : redo_)
    n += r.Text.capacity();
  return n;
}

TEditorUndoObj::Applied TEditorUndoObj::Apply(const TUndoData& r) {
  // The record's rows, read in place: only the parts that change hands are copied.
  const std::int64_t n = strings_.Count();
  if (r.UndoRowCount < 0 ||
      (r.UndoRowCount > 0 && (r.UndoRow < 0 || r.UndoRow >= n || r.UndoRowCount > n - r.UndoRow)))
    throw std::logic_error("undo record does not fit the text");
  const TRowsText cur(strings_, r.UndoRow, r.UndoRowCount);
  const std::uint8_t cur_attribute =
      r.UndoRowCount > 0
          ? static_cast<std::uint8_t>(strings_.GetRowAttribute(r.UndoRow + r.UndoRowCount - 1))
          : static_cast<std::uint8_t>(raInvalid);
  Applied a{r.UndoRow, r.UndoRowCount, 0, cur_attribute, r.Prefix, r.Suffix, {}};
  const auto len = static_cast<std::int64_t>(cur.Size());
  if (r.Prefix < 0 || r.Suffix < 0 || r.Prefix + r.Suffix > len)
    throw std::logic_error("undo record does not fit the text");
  if (r.RowAttribute == raInvalid) {
    // The region was empty before: its rows are whole lines at the end of the text.
    cur.AppendTo(a.CurMiddle, 0, cur.Size());
    const std::uint16_t marks = strings_.DeleteRows(r.UndoRow, r.UndoRowCount);
    strings_.KeepDeletedMarks(r.UndoRow, marks);
    a.Prefix = a.Suffix = 0;
  } else {
    // The rows before the region whose breaks can see the restored bytes are folded again
    // with it, so the rows are those of a fold of the whole text, as they were before the
    // change; the inverse record covers them too.
    const std::int64_t start = strings_.RefoldStart(r.UndoRow, r.Prefix);
    const TRowsText lead(strings_, start, r.UndoRow - start);
    const auto p = static_cast<std::size_t>(r.Prefix);
    const auto q = static_cast<std::size_t>(r.Suffix);
    const std::size_t size = cur.Size();
    // The restored text goes into a block of its own that the new rows take as their storage.
    TByteBlock old = TByteBlock::Allocate(lead.Size() + p + r.Text.size() + q);
    std::size_t at = lead.CopyTo(old.data(), 0, lead.Size());
    at += cur.CopyTo(old.data() + at, 0, p);
    if (!r.Text.empty()) std::memcpy(old.data() + at, r.Text.data(), r.Text.size());
    at += r.Text.size();
    cur.CopyTo(old.data() + at, size - q, size);
    a.CurMiddle.reserve(size - p - q);
    cur.AppendTo(a.CurMiddle, p, size - q);
    a.Row = start;
    a.OldRows = (r.UndoRow - start) + r.UndoRowCount;
    a.NewRows = strings_.PutRegion(start, a.OldRows, std::move(old), r.RowAttribute);
    a.Prefix = static_cast<std::int64_t>(lead.Size()) + r.Prefix;
  }
  const std::int64_t repainted = strings_.ReparseFrom(a.Row, true);
  strings_.SetChangeRecord(a.Row, a.OldRows, repainted, a.NewRows);
  return a;
}

void TEditorUndoObj::Undo() {
  if (undo_.empty()) return;
  TEditorView* focused = strings_.FocusedEditor();
  const TUndoData& r = undo_.back();
  {
    CaretBracket caret(focused);
    {
      TUpdateBracket update(strings_);
      Applied a = Apply(r);
      TUndoData inverse = r;
      inverse.UndoRow = a.Row;
      inverse.UndoRowCount = a.NewRows;
      inverse.RowAttribute = a.CurAttribute;
      inverse.Prefix = a.Prefix;
      inverse.Suffix = a.Suffix;
      inverse.Text = std::move(a.CurMiddle);
      PushRedo(std::move(inverse));
    }
    if (focused) {
      focused->SetRow(r.CaretRow);
      focused->SetCol(r.CaretCol);
    }
  }
  undo_.pop_back();
}

void TEditorUndoObj::Redo() {
  if (redo_.empty()) return;
  TEditorView* focused = strings_.FocusedEditor();
  const TUndoData& r = redo_.back();
  {
    CaretBracket caret(focused);
    {
      TUpdateBracket update(strings_);
      Applied a = Apply(r);
      redoing_ = true;
      TUndoData n = NewUndoData();
      n.UndoRow = a.Row;
      n.UndoRowCount = a.NewRows;
      n.RowAttribute = a.CurAttribute;
      n.Prefix = a.Prefix;
      n.Suffix = a.Suffix;
      n.Text = std::move(a.CurMiddle);
      PushUndo(std::move(n));
      redoing_ = false;
    }
    if (focused) {
      focused->SetRow(r.CaretRow);
      focused->SetCol(r.CaretCol);
    }
  }
  redo_.pop_back();
}

}  // namespace poro
