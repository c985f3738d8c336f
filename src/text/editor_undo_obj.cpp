// Undo and redo records of replaced row regions.
#include "text/editor_undo_obj.h"

#include "text/editor_screen_strings.h"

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
  TRangeText cur;
  if (r.UndoRowCount > 0) cur = strings_.RangeText(r.UndoRow, r.UndoRowCount);
  Applied a{r.UndoRow, cur.RowCount, 0, cur.LastAttribute, r.Prefix, r.Suffix, {}};
  const auto len = static_cast<std::int64_t>(cur.Text.size());
  if (cur.RowCount != r.UndoRowCount || r.Prefix < 0 || r.Suffix < 0 || r.Prefix + r.Suffix > len)
    throw std::logic_error("undo record does not fit the text");
  if (r.RowAttribute == raInvalid) {
    // The region was empty before: its rows are whole lines at the end of the text.
    const std::uint16_t marks = strings_.DeleteRows(r.UndoRow, cur.RowCount);
    strings_.KeepDeletedMarks(r.UndoRow, marks);
    a.Prefix = a.Suffix = 0;
    a.CurMiddle = std::move(cur.Text);
  } else {
    // The rows before the region whose breaks can see the restored bytes are folded again
    // with it, so the rows are those of a fold of the whole text, as they were before the
    // change; the inverse record covers them too.
    const std::int64_t start = strings_.RefoldStart(r.UndoRow, r.Prefix);
    std::string lead;
    if (start < r.UndoRow) lead = strings_.RangeText(start, r.UndoRow - start).Text;
    const auto p = static_cast<std::size_t>(r.Prefix);
    const auto q = static_cast<std::size_t>(r.Suffix);
    std::string old;
    old.reserve(lead.size() + p + r.Text.size() + q);
    old += lead;
    old.append(cur.Text, 0, p);
    old += r.Text;
    old.append(cur.Text, cur.Text.size() - q, q);
    a.Row = start;
    a.OldRows = (r.UndoRow - start) + cur.RowCount;
    a.NewRows = strings_.PutRegion(start, a.OldRows, old, r.RowAttribute);
    a.Prefix = static_cast<std::int64_t>(lead.size()) + r.Prefix;
    a.CurMiddle = cur.Text.substr(p, cur.Text.size() - p - q);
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
