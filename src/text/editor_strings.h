#pragma once
// Lines: a string-list view of a document in logical lines, and how text files are read into
// rows and written back. It owns no text; every change goes through ReplaceRows.

#include <cstdint>
#include <string>
#include <string_view>

#include "text/editor_screen_strings.h"
#include "text/strings.h"

namespace poro {

class TEditorStrings : public TStrings {
 public:
  // `editor` (may be null) is the view whose caret follows the changes.
  TEditorStrings(TEditorScreenStrings& document, TEditorView* editor = nullptr)
      : doc_(&document), editor_(editor) {}

  // The facade follows its editor when the editor switches to another document.
  void SetDocument(TEditorScreenStrings& document) {
    doc_ = &document;
    cache_valid_ = false;
    cache_count_ = -1;
  }
  TEditorScreenStrings& Document() const { return *doc_; }

  // The row where logical line `index` starts; the row count for the line count.
  std::int64_t LineToRow(std::int64_t index) const;

  std::string Get(std::int64_t index) const override;
  std::int64_t GetCount() const override;
  void Put(std::int64_t index, std::string_view s) override;
  void Insert(std::int64_t index, std::string_view s) override;
  std::int64_t Add(std::string_view s) override;
  void Delete(std::int64_t index) override;
  void Clear() override;

  // All rows with CR LF after every raCrlf row and nothing after a final raEof row.
  std::string GetTextStr() const;
  void SetTextStr(std::string_view value);
  void Assign(const TStrings& source);

  // Reads a Shift-JIS text file: CR LF, CR and LF end lines (a CR LF is one line end wherever
  // it falls), the byte 0x1A ends the text (what follows it is remembered in the document's
  // EofMark). The document is only replaced once the whole file has been read: a failed load
  // leaves it as it was. Throws EFileError.
  void LoadFromFile(const std::string& file_name);
  // Writes GetTextStr to the file through a temporary file renamed over it. Throws EFileError;
  // the file on disk is untouched on failure.
  void SaveToFile(const std::string& file_name) const;

 protected:
  void SetUpdateState(bool updating) override;

 private:
  // Replaces the whole text with a block of bytes, cut into lines.
  void SetRowsFromBytes(TByteBlock bytes);
  void CaretTo(std::int64_t row, std::int64_t offset);
  class ChangeScope;

  TEditorScreenStrings* doc_;
  TEditorView* editor_;

  // Cached line/row mapping so line-by-line loops stay linear with word wrap on.
  mutable bool cache_valid_ = false;
  mutable std::uint64_t cache_serial_ = 0;
  mutable std::int64_t cache_line_ = 0;
  mutable std::int64_t cache_row_ = 0;
  mutable std::int64_t cache_count_ = -1;
  mutable std::uint64_t cache_count_serial_ = 0;
};

}  // namespace poro
