#pragma once
// Shift-JIS (code page 932) text utilities: the lead-byte test, character-aligned position
// tests, display cells and the cell map, indentation measures and the line splitter.
//
// Positions are 0-based byte offsets. A lead byte and the byte after it form one character of
// two bytes and two cells; a lead byte with no byte after it is one single-byte, one-cell
// character. No operation reads past the end of its string.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace poro {

class TStrings;

inline constexpr bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline constexpr bool IsLeadByte(char b) {
  return IsLeadByte(static_cast<unsigned char>(b));
}

using TWordDelimiters = std::bitset<256>;

// The default word delimiters of an editor view.
const TWordDelimiters& DefaultWordDelimiters();

// What the cell arithmetic needs to know of a view: tab stops, the fold width and whether
// word wrap is on, and the word delimiters.
struct TCellView {
  int TabSpaceCount = 8;
  int WrapByte = 80;
  bool WordWrap = false;
  const TWordDelimiters* WordDelimiters = nullptr;  // null: the defaults
};

// True when a double-byte character starts at Index (Index is its lead byte).
bool IsDBCS1stByte(std::string_view s, std::ptrdiff_t index);
// True when Index is the trail byte of a double-byte character.
bool IsDBCS2ndByte(std::string_view s, std::ptrdiff_t index);
// The byte at Pos, or 0 outside the string.
unsigned char CharAt(std::string_view s, std::ptrdiff_t pos);
// How many of the first min(n, size) bytes equal ch.
std::ptrdiff_t CountChar(std::string_view s, char ch, std::ptrdiff_t n);
// True when the non-empty sub occurs in s starting at a character boundary of s.
bool Contains(std::string_view sub, std::string_view s);

// Cell codes of GetCellMap.
inline constexpr char kCellWord = '1';
inline constexpr char kCellDelimiter = '2';
inline constexpr char kCellTabFill = '3';
inline constexpr char kCellLead = '4';
inline constexpr char kCellTrail = '5';

// One code per display cell, capped at WrapByte + 3 cells with word wrap on and 1000 without.
std::string GetCellMap(const TCellView& view, std::string_view s);
void GetCellMap(const TCellView& view, std::string_view s, std::string& map);
// Display width of s in cells.
std::ptrdiff_t TextWidth(const TCellView& view, std::string_view s);
// Width of the leading blanks (spaces 1, full-width spaces 2, tabs by the tab rule); -1 when
// s is empty.
std::ptrdiff_t IndentWidth(const TCellView& view, std::string_view s);
// The same without tabs (a tab stops the count); -1 when s is empty.
std::ptrdiff_t BlankIndentWidth(std::string_view s);
// s without its leading bytes 0x00-0x20 and full-width spaces.
std::string_view TrimLeftBlanks(std::string_view s);
// Bytes before the 0-based display column, given the cell map of s.
std::ptrdiff_t ColumnToByte(std::string_view s, std::string_view map, std::ptrdiff_t column);

// True when one of the eight bytes of w is CR or LF.
inline bool HasLineBreak(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const std::uint64_t lf = w ^ (kOnes * '\n');
  const std::uint64_t cr = w ^ (kOnes * '\r');
  return (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHigh;
}

// Calls f(offset, length) for each line of text cut at CR LF, lone CR and lone LF (a final
// break gives no empty last line; a NUL is an ordinary byte). Scans eight bytes at a time:
// loading and folding run every byte of a document through here.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  const char* const base = text.data();
  const char* const end = base + text.size();
  const char* p = base;
  while (p < end) {
    const char* q = p;
    while (end - q >= 8) {
      std::uint64_t w;
      std::memcpy(&w, q, 8);
      if (HasLineBreak(w)) break;
      q += 8;
    }
    while (q < end && *q != '\r' && *q != '\n')
      ++q;
    f(static_cast<std::size_t>(p - base), static_cast<std::size_t>(q - p));
    if (q < end && *q == '\r') ++q;
    if (q < end && *q == '\n') ++q;
    p = q;
  }
}

// Cuts text into lines at CR LF, lone CR and lone LF. A NUL is an ordinary byte. A text that
// ends with a line break gives no empty last line; an empty text gives no lines.
void SplitLines(std::string_view text, std::vector<std::string>& lines);
void SplitLines(std::string_view text, TStrings& lines);

}  // namespace poro
