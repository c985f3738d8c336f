#pragma once
// A sorted list of byte strings that ignores letter case and duplicates: the reserved word list
// of a fountain and the file-extension list of a component.
//
// One comparison, CompareText, orders the list and searches it, so a search always finds what
// sorting put in place.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "fountain/notify_persistent.h"

namespace poro {

// Compares two Shift-JIS byte strings ignoring the case of ASCII letters: a single-byte "a"-"z"
// compares as "A"-"Z"; the bytes of a double-byte character compare as they are. Returns a
// negative value, 0 or a positive value.
int CompareText(std::string_view a, std::string_view b);

class TSortedStringList : public TPersistent {
 public:
  TSortedStringList() = default;
  TSortedStringList(std::initializer_list<std::string_view> items);

  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Get(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  const std::vector<std::string>& Items() const { return items_; }

  // Adds s at its sorted place and returns its index; a string equal to one already present
  // (ignoring case) is not added and the index of the present one is returned.
  int Add(std::string_view s);
  void Delete(int index);
  void Clear();
  // Replaces the contents with the strings of `source`.
  void Assign(const TSortedStringList& source);
  void Assign(const std::vector<std::string>& source);

  // Binary search: true when present, with `index` its position; otherwise `index` is where it
  // would go.
  bool Find(std::string_view s, int& index) const;
  int IndexOf(std::string_view s) const;
  // The same answer as Find, for the tokenizer, which asks it for every token it colours: a
  // quick refusal of strings that no entry can equal (by length and first byte), then a hash
  // lookup of the case-folded string instead of the binary search.
  bool Contains(std::string_view s) const {
    if (items_.empty()) return false;
    if (s.empty()) return IndexOf(s) >= 0;
    if (!filter_valid_) Rebuild();
    const std::size_t row = s.size() < 63 ? s.size() : 63;
    auto first = static_cast<unsigned char>(s[0]);
    if (first >= 'a' && first <= 'z') first = static_cast<unsigned char>(first - 32);
    if (!((filter_[row][first >> 6] >> (first & 63)) & 1u)) return false;
    return HashContains(s);
  }

 private:
  void Rebuild() const;
  bool HashContains(std::string_view s) const;

  std::vector<std::string> items_;
  // Bit (first byte folded) of row min(length, 63): some entry has that length and first byte.
  mutable std::array<std::array<std::uint64_t, 4>, 64> filter_{};
  // Open addressing over the folded hashes of the items: index + 1, 0 for an empty slot.
  mutable std::vector<std::int32_t> slots_;
  mutable bool filter_valid_ = false;
};

}  // namespace poro
