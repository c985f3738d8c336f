// Lines: the logical-line view of a document, and loading and saving text files.
#include "text/editor_strings.h"

#include <algorithm>
#include <cstring>

#include "platform/file_io.h"

namespace poro {

// Every change first drops the editor's selection and runs inside its caret bracket.
class TEditorStrings::ChangeScope {
 public:
  // A null editor makes the scope do nothing. The selection is dropped before the caret bracket
  // opens, so the change never runs with a selection still active.
  explicit ChangeScope(TEditorView* editor) : editor_(editor) {
    if (editor_) {
      if (editor_->HasSelectionOrHit()) editor_->ClearSelection();
      editor_->CaretBeginUpdate();
    }
  }
  // The caret bracket closes here, so it also closes when ReplaceRows throws.
  ~ChangeScope() {
    if (editor_) editor_->CaretEndUpdate();
  }
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

 private:
  TEditorView* editor_;
};

// With word wrap off, a line index is its row. With wrap on, the line index is found by counting
// rows that are not raWrapped. Example: attributes [raWrapped, raCrlf, raCrlf] with index 1 give
// row 2. An index one past the last line yields Count(), which Insert treats as an append.
std::int64_t TEditorStrings::LineToRow(std::int64_t index) const {
  const TEditorScreenStrings& d = *doc_;
  if (!d.WordWrap()) return index;
  const std::int64_t rows = d.Count();
  if (index < 0) throw EStringListError(index);
  // Start from the cached line when the rows before it have not changed since.
  std::int64_t line = 0, row = 0;
  // The cached position is reused only when every change since it lies at or after the cached row,
  // and only when it does not lie past the wanted line.
  if (cache_valid_) {
    if (auto c = d.ChangesSince(cache_serial_);
        c && c->FirstRow >= cache_row_ && cache_row_ <= rows) {
      if (cache_line_ <= index) {
        line = cache_line_;
        row = cache_row_;
      }
    }
  }
  while (line < index) {
    if (row >= rows) throw EStringListError(index);
    if (d.GetRowAttribute(row) != raWrapped) ++line;
    ++row;
  }
  if (row > rows) throw EStringListError(index);
  cache_valid_ = true;
  cache_serial_ = d.ChangeSerial();
  cache_line_ = line;
  cache_row_ = row;
  return row;
}

// The line count is kept by adding each change's LineEndDelta. It is counted again from scratch
// when nothing is cached or the change log no longer reaches back to the cached serial.
std::int64_t TEditorStrings::GetCount() const {
  const TEditorScreenStrings& d = *doc_;
  if (!d.WordWrap()) return d.Count();
  std::optional<TEditorScreenStrings::TChangesSince> c;
  if (cache_count_ >= 0) c = d.ChangesSince(cache_count_serial_);
  if (c) {
    cache_count_ += c->LineEndDelta;
  } else {
    cache_count_ = d.CountLineEnds(0, d.Count());
  }
  cache_count_serial_ = d.ChangeSerial();
  return cache_count_;
}

std::string TEditorStrings::Get(std::int64_t index) const {
  const TEditorScreenStrings& d = *doc_;
  if (!d.WordWrap()) return d.Get(index);
  const std::int64_t row = LineToRow(index);
  if (row >= d.Count()) return {};
  // RangeText with -1 joins every row of the logical line. Each loop pass then strips one trailing
  // CR LF, removing two bytes.
  std::string text = d.RangeText(row, -1).Text;
  while (!text.empty() && text.back() == '\n')
    text.resize(text.size() >= 2 ? text.size() - 2 : 0);
  return text;
}

void TEditorStrings::CaretTo(std::int64_t row, std::int64_t offset) {
  if (editor_) editor_->SetCaretByOffset(row, offset);
}

// Returns the line count from before the change, which is the index of the added line.
std::int64_t TEditorStrings::Add(std::string_view s) {
  TEditorScreenStrings& d = *doc_;
  const std::int64_t lines = GetCount();
  ChangeScope scope(editor_);
  const std::int64_t n = d.Count();
  // The last line has no line break, so its whole logical line is rewritten with a break and s
  // after it. keep_last_line keeps s as the last line even when s is empty.
  if (n > 0 && d.GetRowAttribute(n - 1) != raCrlf) {
    // The last line had no line break: it gets one, and s becomes the new last line, also
    // when it is empty.
    const std::int64_t start = d.LineStartRow(n - 1);
    std::string text = d.RangeText(start, n - start).Text;
    text += "\r\n";
    text += s;
    d.ReplaceRows(start, n - start, text, true);
    CaretTo(start, static_cast<std::int64_t>(text.size()));
  } else {
    std::string text(s);
    text += "\r\n";
    d.ReplaceRows(n, 0, text);
    CaretTo(n, static_cast<std::int64_t>(text.size()));
  }
  return lines;
}

void TEditorStrings::Insert(std::int64_t index, std::string_view s) {
  TEditorScreenStrings& d = *doc_;
  const std::int64_t row = LineToRow(index);
  // The index is one past the last line, so Add is used; it also handles a last line that has no
  // break.
  if (row == d.Count()) {
    Add(s);
    return;
  }
  ChangeScope scope(editor_);
  std::string text(s);
  text += "\r\n";
  d.ReplaceRows(row, 0, text);
  CaretTo(row, static_cast<std::int64_t>(text.size()));
}

void TEditorStrings::Put(std::int64_t index, std::string_view s) {
  TEditorScreenStrings& d = *doc_;
  const std::int64_t row = LineToRow(index);
  if (row < 0 || row >= d.Count()) throw EStringListError(index);
  // The whole logical line is replaced. A break is added back only if the line already had one.
  const std::int64_t last = d.LineEndRow(row);
  std::string text(s);
  const bool has_break = d.GetRowAttribute(last) == raCrlf;
  if (has_break) text += "\r\n";
  ChangeScope scope(editor_);
  // A last line without a line break stays a line, also when it is emptied.
  d.ReplaceRows(row, last - row + 1, text, !has_break);
  CaretTo(row, static_cast<std::int64_t>(text.size()));
}

void TEditorStrings::Delete(std::int64_t index) {
  TEditorScreenStrings& d = *doc_;
  const std::int64_t row = LineToRow(index);
  if (row < 0 || row >= d.Count()) return;  // ReplaceRows ignores such ranges anyway
  ChangeScope scope(editor_);
  // An empty text deletes every row of the logical line.
  d.ReplaceRows(row, d.LineEndRow(row) - row + 1, "");
  CaretTo(row, 0);
}

void TEditorStrings::Clear() {
  doc_->Clear();
}

std::string TEditorStrings::GetTextStr() const {
  const TEditorScreenStrings& d = *doc_;
  return d.RangeText(0, d.Count()).Text;
}

// The rows take the block as their storage. NoteRowsChanged with no delta makes cached line
// positions be recomputed. The document is folded before it is reparsed. The change record covers
// all of the old rows.
void TEditorStrings::SetRowsFromBytes(TByteBlock bytes) {
  TEditorScreenStrings& d = *doc_;
  TUpdateBracket bracket(d);
  const std::int64_t old_rows = d.Count();
  d.Clear();
  const std::string_view view = bytes.View();
  const bool ends_with_break = !view.empty() && (view.back() == '\r' || view.back() == '\n');
  const std::int64_t rows = d.InsertLines(0, std::move(bytes));
  // Marks the last row raEof when the bytes do not end with a line break.
  if (rows > 0 && !ends_with_break) d.SetRowAttribute(rows - 1, raEof);
  d.NoteRowsChanged(0, std::nullopt);
  if (d.WordWrap()) d.WrapAll();
  d.ReparseAll();
  d.SetChangeRecord(0, old_rows, 0, d.Count());
  d.RefreshEditors();
}

// EndUpdate also runs on failure, so the update brackets stay balanced.
void TEditorStrings::SetTextStr(std::string_view value) {
  BeginUpdate();
  try {
    SetRowsFromBytes(TByteBlock::Copy(value));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Each source line gets CR LF, so the new text always ends with a line break.
void TEditorStrings::Assign(const TStrings& source) {
  std::string text;
  for (std::int64_t i = 0; i < source.Count(); ++i) {
    text += source.Get(i);
    text += "\r\n";
  }
  SetTextStr(text);
  if (editor_) {
    editor_->SetRow(doc_->Count());
    editor_->SetCol(0);
  }
}

void TEditorStrings::LoadFromFile(const std::string& file_name) {
  // Read everything before touching the document.
  TByteBlock bytes = ReadWholeFile(file_name);
  TEditorScreenStrings::TEofMark eof;
  // Example: 10 bytes with 0x1A at offset 6 keep 6 bytes and record BytesAfter as 3.
  if (const void* z = bytes.Size ? std::memchr(bytes.data(), 0x1A, bytes.Size) : nullptr) {
    const auto at = static_cast<std::size_t>(static_cast<const char*>(z) - bytes.data());
    eof.Found = true;
    eof.BytesAfter = static_cast<std::int64_t>(bytes.Size - at - 1);
    bytes.Truncate(at);
  }
  BeginUpdate();
  try {
    SetRowsFromBytes(std::move(bytes));
    // EofMark is set only after the rows were loaded without an exception.
    doc_->EofMark = eof;
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TEditorStrings::SaveToFile(const std::string& file_name) const {
  const TEditorScreenStrings& d = *doc_;
  TAtomicFileWriter out(file_name);
  const std::int64_t n = d.Count();
  for (std::int64_t i = 0; i < n; ++i) {
    out.Write(d.GetView(i));
    // Rows marked raWrapped or raEof are written without a break, so folded rows join back into
    // their line.
    if (d.GetRowAttribute(i) == raCrlf) out.Write("\r\n");
  }
  out.Commit();
}

// Both brackets open together. On close, the editors are refreshed after the document and caret
// brackets end.
void TEditorStrings::SetUpdateState(bool updating) {
  if (updating) {
    doc_->BeginUpdate();
    if (editor_) editor_->CaretBeginUpdate();
  } else {
    doc_->EndUpdate();
    if (editor_) editor_->CaretEndUpdate();
    doc_->RefreshEditors();
  }
}

}  // namespace poro
