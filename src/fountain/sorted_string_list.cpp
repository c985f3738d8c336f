// The sorted, case-ignoring list of byte strings.
#include "fountain/sorted_string_list.h"

#include <algorithm>
#include <stdexcept>

#include "text/dbcs.h"

namespace poro {

namespace {

inline unsigned char Fold(unsigned char c) {
  // Only ASCII lower-case letters fold, e.g. 'q' (0x71) becomes 'Q' (0x51); every other byte,
  // those of 0x80 and above included, passes through unchanged.
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

}  // namespace

int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    // A lead byte and its trail are compared raw, neither folded, so a trail byte that falls in
    // the a-z range keeps its case.
    if (IsLeadByte(x)) {
      // Equal so far, so both strings stand on the same character boundary here.
      if (x != y) return x < y ? -1 : 1;
      // When the lead byte is the last byte of the shorter string, only the lead is compared; the
      // loop then ends and the length check below decides.
      if (i + 1 < n) {
        const auto xt = static_cast<unsigned char>(a[i + 1]);
        const auto yt = static_cast<unsigned char>(b[i + 1]);
        if (xt != yt) return xt < yt ? -1 : 1;
      }
      i += 2;
      continue;
    }
    const unsigned char fx = Fold(x), fy = Fold(y);
    if (fx != fy) return fx < fy ? -1 : 1;
    ++i;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

TSortedStringList::TSortedStringList(std::initializer_list<std::string_view> items) {
  for (auto s : items)
    Add(s);
}

int TSortedStringList::Add(std::string_view s) {
  int index;
  // When s is absent, Find leaves index at the insertion point, so the insert keeps the order; a
  // case-insensitive duplicate returns the existing index instead.
  if (Find(s, index)) return index;
  items_.insert(items_.begin() + index, std::string(s));
  // Every change to items_ marks the filter and hash slots stale; Contains rebuilds them on its
  // next call.
  filter_valid_ = false;
  return index;
}

void TSortedStringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("TSortedStringList::Delete");
  items_.erase(items_.begin() + index);
  filter_valid_ = false;
}

void TSortedStringList::Clear() {
  items_.clear();
  filter_valid_ = false;
}

void TSortedStringList::Assign(const TSortedStringList& source) {
  if (&source == this) return;
  items_ = source.items_;
  filter_valid_ = false;
}

void TSortedStringList::Assign(const std::vector<std::string>& source) {
  Clear();
  for (const auto& s : source)
    Add(s);
}

bool TSortedStringList::Find(std::string_view s, int& index) const {
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = CompareText(items_[static_cast<std::size_t>(mid)], s);
    if (c < 0) {
      lo = mid + 1;
    } else if (c > 0) {
      hi = mid - 1;
    } else {
      index = mid;
      return true;
    }
  }
  index = lo;
  return false;
}

int TSortedStringList::IndexOf(std::string_view s) const {
  int index;
  return Find(s, index) ? index : -1;
}

namespace {

// A hash that strings equal under CompareText share: single bytes are folded as CompareText
// folds them, the two bytes of a double-byte character are taken as they are.
std::uint64_t FoldedHash(std::string_view s) {
  std::uint64_t h = 0xcbf29ce484222325u ^ s.size();
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(s[i]);
    if (IsLeadByte(x)) {
      h = (h ^ x) * 0x100000001b3u;
      if (i + 1 < n) h = (h ^ static_cast<unsigned char>(s[i + 1])) * 0x100000001b3u;
      ++i;
    } else {
      h = (h ^ Fold(x)) * 0x100000001b3u;
    }
  }
  // The final shift-xor mixes high bits into the low ones, since only the low bits survive the
  // mask with the slot count.
  return h ^ (h >> 29);
}

}  // namespace

bool TSortedStringList::HashContains(std::string_view s) const {
  // slots_ has a power-of-two size, so the mask wraps the probe; Rebuild keeps the table at most
  // half full, so an empty slot always ends the search.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = FoldedHash(s) & mask;; i = (i + 1) & mask) {
    const std::int32_t k = slots_[i];
    if (k == 0) return false;
    const std::string& item = items_[static_cast<std::size_t>(k - 1)];
    // The size test is a cheap refusal before CompareText; CompareText returns 0 only for strings
    // of equal length anyway.
    if (item.size() == s.size() && CompareText(item, s) == 0) return true;
  }
}

void TSortedStringList::Rebuild() const {
  for (auto& row : filter_)
    row.fill(0);
  // The table size is the smallest power of two, at least 16, that is twice the item count or
  // more: 10 items give 32 slots.
  std::size_t size = 16;
  while (size < 2 * items_.size())
    size *= 2;
  slots_.assign(size, 0);
  for (std::size_t k = 0; k < items_.size(); ++k) {
    const std::string& s = items_[k];
    for (std::size_t i = FoldedHash(s) & (size - 1);; i = (i + 1) & (size - 1)) {
      if (slots_[i] == 0) {
        slots_[i] = static_cast<std::int32_t>(k + 1);
        break;
      }
    }
    if (s.empty()) continue;
    // Lengths of 63 or more share row 63, so the filter can pass strings that no entry equals; the
    // hash lookup settles those.
    const std::size_t row = std::min<std::size_t>(s.size(), 63);
    const unsigned char first = Fold(static_cast<unsigned char>(s[0]));
    // first >> 6 picks one of the four 64-bit words and first & 63 the bit within it: 'A' (65)
    // sets bit 1 of word 1.
    filter_[row][first >> 6] |= std::uint64_t{1} << (first & 63);
  }
  filter_valid_ = true;
}

}  // namespace poro
