#pragma once
// The text search engine: finds one occurrence of a pattern in a buffer of Shift-JIS (CP932)
// bytes, forwards or backwards from a position. It never splits a double-byte character, can
// match whole words only, fold letter case (full-width Latin, Greek, Cyrillic and Roman
// numerals too), let half-width and full-width forms match each other, and skip line breaks
// and blanks inside a hit. It works on bytes and byte offsets only and keeps no state.

#include <cstdint>
#include <string_view>

namespace poro {

enum TSearchOption : std::uint16_t {
  soDown = 0x0001,            // towards the end of the buffer; clear: towards the beginning
  soMatchCase = 0x0002,       // letters must match in case; clear: case is folded
  soWholeWord = 0x0004,       // no ASCII word (letters, digits) runs on across either end
  soNoMatchZenkaku = 0x0008,  // full-width and half-width forms match each other
  soIncludeCRLF = 0x0080,     // CR and LF in the text are skipped inside a hit
  soIncludeSpace = 0x0100,    // TAB, space and the full-width space are skipped inside a hit
};

// A 16-bit set of TSearchOption. Bits without a meaning are carried along and ignored, so a
// stored value reads back unchanged.
class TSearchOptions {
 public:
  constexpr TSearchOptions() = default;
  constexpr TSearchOptions(TSearchOption o) : bits_(o) {}
  static constexpr TSearchOptions FromBits(std::uint16_t bits) {
    TSearchOptions s;
    s.bits_ = bits;
    return s;
  }
  constexpr std::uint16_t Bits() const { return bits_; }
  constexpr bool Contains(TSearchOption o) const { return (bits_ & o) != 0; }

  constexpr TSearchOptions& operator|=(TSearchOptions o) {
    bits_ = static_cast<std::uint16_t>(bits_ | o.bits_);
    return *this;
  }
  constexpr TSearchOptions& operator-=(TSearchOptions o) {
    bits_ = static_cast<std::uint16_t>(bits_ & ~o.bits_);
    return *this;
  }
  friend constexpr TSearchOptions operator|(TSearchOptions a, TSearchOptions b) { return a |= b; }
  friend constexpr TSearchOptions operator-(TSearchOptions a, TSearchOptions b) { return a -= b; }
  friend constexpr bool operator==(TSearchOptions a, TSearchOptions b) = default;

 private:
  std::uint16_t bits_ = 0;
};

constexpr TSearchOptions operator|(TSearchOption a, TSearchOption b) {
  return TSearchOptions(a) | TSearchOptions(b);
}

// Searches `buffer` (all of its bytes; a NUL is an ordinary byte) for `pattern`.
//
// Forwards (soDown) the search begins at start + length, just after the current selection or
// hit, so repeating a search finds the next hit; a start on a trail byte moves to the next
// character. Backwards (length is not used) it returns the nearest hit that starts at or
// before start minus the pattern's length (counted in characters with soNoMatchZenkaku, where
// a half-width kana with its voiced mark is one), so a hit ending at start is found first.
// On a hit, `start` and `length` receive the hit's byte offset and the number of text bytes it
// covers (skipped bytes included) and the result is true; otherwise they are left unchanged.
// An empty pattern or buffer, a start outside the buffer or a negative length find nothing.
bool SearchBuffer(std::string_view buffer, std::int64_t& start, std::int64_t& length,
                  std::string_view pattern, TSearchOptions options);

// SearchBuffer for a caller that walks a long text a piece at a time: only hits that start in
// [first, last] count, and the bytes around them serve as their context (the character starts,
// the whole-word boundaries, the rest of a hit). A piece that begins after a line feed and
// reaches far enough past `last` finds exactly the hits the whole text would have there.
bool SearchBufferWithin(std::string_view buffer, std::int64_t& start, std::int64_t& length,
                        std::string_view pattern, TSearchOptions options, std::int64_t first,
                        std::int64_t last);

// SearchBufferWithin over the candidates [first, last] in windows that grow from `window` bytes
// in the search's direction. A scan for a byte the text lacks runs to the end of the candidates
// it is given, so this finds a hit near the start without reading the rest of a long buffer,
// and a caller that steps through many hits does not read the whole buffer again for each.
bool SearchBufferInWindows(std::string_view buffer, std::int64_t& start, std::int64_t& length,
                           std::string_view pattern, TSearchOptions options, std::int64_t first,
                           std::int64_t last, std::int64_t window = std::int64_t{64} << 10);

}  // namespace poro
