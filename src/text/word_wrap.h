#pragma once
// Folding one logical line into screen rows under the Japanese line-breaking rules of a
// TEditorWrapOption: no double-byte character split, hanging punctuation, opening brackets
// pushed to the next row, closing characters kept off the row head, whole English words.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/dbcs.h"
#include "text/editor_wrap_option.h"
#include "text/string_list.h"

namespace poro {

// A rule's character list prepared for the membership test of folding: the same answer as
// Contains(ch, list) for a character of one or two bytes, without a search.
class TCharList {
 public:
  explicit TCharList(std::string_view list);
  bool Has(std::string_view ch) const;

 private:
  std::bitset<256> single_;           // bytes that start a character of the list
  std::vector<std::uint16_t> pairs_;  // two bytes starting at a character of the list
  std::string list_;
};

// The cell map folding works with: GetCellMap of a view with word wrap on (capped at
// WrapByte + 3 cells), written into `map`.
void FoldCellMap(const TCellView& view, std::string_view s, std::string& map);

// FoldCellMap with the view's byte classes worked out once, for folding line after line.
class TCellClasses {
 public:
  explicit TCellClasses(const TCellView& view);
  // True when the map has one cell per byte (no tab among the mapped bytes).
  bool Map(std::string_view s, std::string& map) const;

 private:
  TWordDelimiters delimiters_;
  std::size_t tab_, wrap_;
  char code_[256];  // kCellLead for a lead byte, else the byte's own cell
};

class TLineFolder {
 public:
  // `view` supplies the tab width and word delimiters; the fold width comes from `option`.
  // The option must outlive the folder and not change while it is used.
  TLineFolder(const TCellView& view, const TEditorWrapOption& option);

  int WrapByte() const { return view_.WrapByte; }

  // Appends the rows of one logical line (no CR or LF) to `rows`, as slices whose offsets are
  // `base` plus the offset in `line`. The last row ends the line (raCrlf); the others are
  // raWrapped.
  void Fold(std::string_view line, std::uint64_t base, std::vector<TRowSlice>& rows);
  // Rows the line takes.
  std::int64_t CountRows(std::string_view line);
  // True when the line stays one row: narrower than the fold width.
  bool FitsOneRow(std::string_view line) const;

 private:
  template <class Emit>
  void Run(std::string_view line, Emit&& emit);

  TCellView view_;
  const TEditorWrapOption& option_;
  TCharList punctuation_, lead_, follow_;
  TCellClasses classes_;
  std::string map_;
  bool map_is_bytes_ = false;  // the map has no tab fill
  TEditorAttributeArray cursor_;
};

}  // namespace poro
