#pragma once
// Undo and redo: each record describes a region of rows and what it held before a change, so
// undoing is itself a region replacement whose inverse becomes the redo record.

#include <cstdint>
#include <deque>
#include <string>

namespace poro {

class TEditorScreenStrings;

// One step. Only the changed middle of the region's text is kept: the region's text before the
// change is the current region text with its first `Prefix` and last `Suffix` bytes kept and
// everything between replaced by `Text`.
struct TUndoData {
  std::int64_t CaretRow = 0;
  std::int64_t CaretCol = 0;
  std::int64_t UndoRow = -1;
  std::int64_t UndoRowCount = 0;
  std::uint8_t RowAttribute = 3;  // raInvalid
  std::int64_t Prefix = 0;
  std::int64_t Suffix = 0;
  std::string Text;
};

class TEditorUndoObj {
 public:
  explicit TEditorUndoObj(TEditorScreenStrings& strings) : strings_(strings) {}
  virtual ~TEditorUndoObj() = default;

  // A record with the focused view's caret, not yet in any list.
  virtual TUndoData NewUndoData() const;
  // Appends a record whose change has succeeded; drops the oldest past the maximum and, unless
  // a redo is recording its inverse, ends the redo chain.
  virtual void PushUndo(TUndoData data);
  virtual bool CanUndo() const { return !undo_.empty(); }
  virtual bool CanRedo() const { return !redo_.empty(); }
  virtual void Undo();
  virtual void Redo();
  virtual void PushRedo(TUndoData data);
  virtual void Clear();

  int UndoListMax() const { return undo_list_max_; }
  void SetUndoListMax(int value) { undo_list_max_ = value < 64 ? 64 : value; }

  const std::deque<TUndoData>& UndoList() const { return undo_; }
  const std::deque<TUndoData>& RedoList() const { return redo_; }
  // Bytes of text the records hold.
  std::size_t TextBytes() const;

 private:
  struct Applied {
    std::int64_t Row;  // first row of the region that was replaced
    std::int64_t OldRows;
    std::int64_t NewRows;
    std::uint8_t CurAttribute;
    std::int64_t Prefix, Suffix;
    std::string CurMiddle;
  };
  Applied Apply(const TUndoData& r);

  TEditorScreenStrings& strings_;
  int undo_list_max_ = 64;
  bool redoing_ = false;
  std::deque<TUndoData> undo_;
  std::deque<TUndoData> redo_;
};

}  // namespace poro
