#pragma once
// The document: the screen rows of a text with the state that belongs to the text rather than
// to one view of it (undo, row marks in use, the last change, word wrap), the single editing
// primitive ReplaceRows and the incremental re-colouring that keeps parser state current.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/editor_undo_obj.h"
#include "text/editor_view.h"
#include "text/editor_wrap_option.h"
#include "text/string_list.h"

namespace poro {

struct TChangeRecord {
  std::int64_t StartRow = 0;
  std::int64_t OldRowCount = 0;
  std::int64_t NewRowCount = 0;
  std::int64_t RepaintedRows = 0;
  bool Changed = false;
  // Several changes were made in one update bracket: the record covers everything from the
  // first changed row to the end, and views should repaint entirely.
  bool FullRefresh = false;

  bool operator==(const TChangeRecord&) const = default;
};

struct TRangeText {
  std::string Text;
  std::uint8_t LastAttribute = raInvalid;
  std::int64_t RowCount = 0;
};

// The text of rows [row, row + rows) of a list as RangeText joins it (each row's text, and CR LF
// after a row that ends its line with one), read in place instead of copied. Valid until the
// list changes.
class TRowsText {
 public:
  TRowsText(const TRowAttributeStringList& list, std::int64_t row, std::int64_t rows);
  std::size_t Size() const { return size_; }
  // Appends bytes [from, to) of the text to `out`.
  void AppendTo(std::string& out, std::size_t from, std::size_t to) const;
  // Copies bytes [from, to) of the text to `dest`; returns the number copied.
  std::size_t CopyTo(char* dest, std::size_t from, std::size_t to) const;
  // Lengths of the common prefix and suffix of two texts (the suffix never overlaps the prefix).
  static std::pair<std::size_t, std::size_t> CommonEnds(const TRowsText& a, const TRowsText& b);

 private:
  std::vector<std::string_view> pieces_;  // none empty
  std::size_t size_ = 0;
};

class TEditorScreenStrings : public TEditorStringList {
 public:
  TEditorScreenStrings();
  ~TEditorScreenStrings() override;

  // ---- views ----
  void AddEditor(TEditorView* view);
  // Detaches a view; true when no view is left (the owner then destroys the document).
  bool RemoveEditor(TEditorView* view);
  const std::vector<TEditorView*>& Editors() const { return editors_; }
  TEditorView* OwnerEditor() const { return editors_.empty() ? nullptr : editors_.front(); }
  TEditorView* FocusedEditor() const;

  TChangeRecord ChangeRecord;
  void SetChangeRecord(std::int64_t start_row, std::int64_t old_row_count,
                       std::int64_t repainted_rows, std::int64_t new_row_count);
  void ClampCarets();
  void ResetCols();
  void RefreshEditors();
  void CancelSelections();

  // ---- row queries ----
  std::int64_t LineStartRow(std::int64_t row) const;
  std::int64_t LineEndRow(std::int64_t row) const;
  std::string RowTextWithBreak(std::int64_t row) const;
  // rows = -1: to the end of row's logical line. Clamped at the end of the document.
  TRangeText RangeText(std::int64_t row, std::int64_t rows) const;

  // ---- bulk row operations ----
  // Deletes rows (clamped at the end) and returns the union of their row marks.
  std::uint16_t DeleteRows(std::int64_t row, std::int64_t rows);
  void ReplaceRowRange(std::int64_t row, std::int64_t old_rows, TEditorStringList& list);

  // ---- folding ----
  // Cuts text into lines at CR LF, CR or LF (and folds them with word wrap on) into dest.
  virtual void WrapText(std::string_view text, TEditorStringList& dest);
  virtual std::int64_t CountWrapRows(std::string_view line_text);
  bool WordWrap() const { return word_wrap_; }
  // Switches word wrap; refolds or unfolds the text (unless the owner view is loading), which
  // empties the undo lists and puts every caret at column 0.
  void SetWordWrap(bool value);
  // The folding rules, shared by all views; created on first use.
  TEditorWrapOption& WrapOption();
  // Refold or unfold the whole document in place, keeping the text and the row marks.
  void WrapAll();
  void UnwrapAll();
  // The OnChange handler of the wrap option.
  void WrapOptionChanged();

  // ---- editing and colouring ----
  // Replaces rows [row, row + rows) by `text` (CR LF, CR or LF break it into lines; rows 0
  // inserts before `row`; an empty text deletes). The end of the document keeps whether its last
  // line has a line break unless the range reaches the last row; then the text decides: with a
  // final line break the document ends with it. `keep_last_line` keeps a last line without a
  // line break in that case too, empty when the text is empty or ends with a line break (what
  // the Lines facade needs to empty its last line or add an empty one).
  void ReplaceRows(std::int64_t row, std::int64_t rows, std::string_view text,
                   bool keep_last_line = false);
  std::int64_t ReparseFrom(std::int64_t row, bool repaint);
  void ReparseAll();
  // Rows 0 .. ParsedRows()-1 hold a known parser state; the rest are parsed when needed.
  std::int64_t ParsedRows() const { return parsed_rows_; }
  bool IsRowParsed(std::int64_t row) const { return row >= 0 && row < parsed_rows_; }
  // Rows whose state the parser computed, since the document was made (for measurements).
  std::int64_t ParsedRowsTotal() const { return parsed_rows_total_; }

  // ---- change log, for callers that cache positions (the Lines facade) ----
  // A serial that grows with every change of the rows.
  std::uint64_t ChangeSerial() const { return change_serial_; }
  struct TChangesSince {
    std::int64_t FirstRow;      // the lowest row touched
    std::int64_t LineEndDelta;  // change in the number of rows that end a logical line
  };
  // What changed since `serial`, or nothing when that is no longer known.
  std::optional<TChangesSince> ChangesSince(std::uint64_t serial) const;
  // Records a change from `first_row` on; `line_end_delta` empty when it is not known.
  void NoteRowsChanged(std::int64_t first_row, std::optional<std::int64_t> line_end_delta);
  // Rows in [row, row + count) that end a logical line (every row that is not folded).
  std::int64_t CountLineEnds(std::int64_t row, std::int64_t count) const;

  // What loading found after the byte 0x1A that ends a text file: the bytes there are not
  // loaded, and saving over the file would lose them.
  struct TEofMark {
    bool Found = false;
    std::int64_t BytesAfter = 0;
  };
  TEofMark EofMark;

  // ---- row marks ----
  void ExcludeMarks(std::uint16_t set) { marked_set_ &= static_cast<std::uint16_t>(~set); }
  void IncludeMarks(std::uint16_t set) { marked_set_ |= set; }
  std::uint16_t GetMarkedSet() const { return marked_set_; }

  // ---- undo ----
  TEditorUndoObj& UndoObj() { return *undo_obj_; }
  void Undo() { undo_obj_->Undo(); }
  void Redo() { undo_obj_->Redo(); }

  // TStrings: direct row changes keep the parsed prefix honest.
  void Put(std::int64_t index, std::string_view s) override;
  void Insert(std::int64_t index, std::string_view s) override;
  void Delete(std::int64_t index) override;
  void Clear() override;

 protected:
  void SetUpdateState(bool updating) override;
  virtual std::unique_ptr<TEditorUndoObj> CreateUndoObj();
  virtual std::unique_ptr<TEditorWrapOption> CreateWrapOption();
  // Rows [row, row + old_rows) were replaced by new_rows rows.
  void AdjustParsedRows(std::int64_t row, std::int64_t old_rows, std::int64_t new_rows);

  bool word_wrap_ = false;

 private:
  friend class TEditorUndoObj;
  void NotifyEditors();
  std::int64_t ReparseWindow() const;
  bool StoredStateEquals(std::int64_t row, const TRowAttributeData& data) const;
  // Puts marks back after a deletion: on the row that took the deleted rows' place, or out of
  // the marked set when the document is now empty.
  void KeepDeletedMarks(std::int64_t row, std::uint16_t marks);
  // Replaces rows from `row` with `old_rows` rows by the text (refolded), giving the new rows'
  // last row attribute; returns the new row count. The rows must end at a line end, and `row`
  // must be a row whose break the change cannot reach (see RefoldStart). A last row without a
  // line break after a text that is empty or ends with one is an empty row of its own, so the
  // region's text and last attribute always give back the same rows.
  std::int64_t PutRegion(std::int64_t row, std::int64_t old_rows, std::string_view text,
                         std::uint8_t last_attribute);
  // The same with the text in a block of its own, which the rows take as their storage.
  std::int64_t PutRegion(std::int64_t row, std::int64_t old_rows, TByteBlock text,
                         std::uint8_t last_attribute);
  // The rows PutRegion puts in for the text, made into `list`.
  void MakeRegionRows(std::string_view text, std::uint8_t last_attribute, TEditorStringList& list);
  void MakeRegionRows(TByteBlock text, std::uint8_t last_attribute, TEditorStringList& list);
  // The rows WrapText cuts the text into, as slices of it.
  void CutRows(std::string_view text, std::vector<TRowSlice>& rows);
  // WrapText with the text in a block of its own, which the rows take as their storage.
  void WrapBlock(TByteBlock text, TEditorStringList& dest);
  // Bytes from a row start that can decide where the row breaks (0 with word wrap off).
  std::int64_t FoldReach();
  // The first row to refold when the text changes `offset` bytes after the start of `row`:
  // the earliest row of the same logical line whose break can depend on those bytes.
  std::int64_t RefoldStart(std::int64_t row, std::int64_t offset);

  std::vector<TEditorView*> editors_;
  std::unique_ptr<TEditorUndoObj> undo_obj_;
  std::uint16_t marked_set_ = 0;
  std::int64_t parsed_rows_ = 0;
  std::int64_t parsed_rows_total_ = 0;
  int records_in_update_ = 0;
  std::uint64_t change_serial_ = 0;
  struct TChangeLogEntry {
    std::uint64_t Serial;
    std::int64_t FirstRow;
    std::int64_t Delta;
    bool DeltaKnown;
  };
  static constexpr std::size_t kChangeLogSize = 64;
  std::array<TChangeLogEntry, kChangeLogSize> change_log_{};
  std::int64_t batch_old_count_ = 0;

  // ---- folding ----
  // What folding needs of the owner view, with the document's fold width.
  TCellView FoldView();
  // Rebuilds the rows line by line: `fold` true folds each line, false joins it into one row.
  void RebuildRows(bool fold);
  std::unique_ptr<TEditorWrapOption> wrap_option_;
};

}  // namespace poro
