// Shift-JIS text utilities: lead bytes, character positions, cells, indents and line splitting.
#include "text/dbcs.h"

#include <algorithm>
#include <cstring>

#include "text/strings.h"

namespace poro {

// Built once on the first call and shared by every caller afterwards; a TCellView with a null
// WordDelimiters falls back to this set.
const TWordDelimiters& DefaultWordDelimiters() {
  static const TWordDelimiters set = [] {
    TWordDelimiters d;
    auto add = [&](unsigned from, unsigned to) {
      for (unsigned b = from; b <= to; ++b)
        d.set(b);
    };
    add(0x00, 0x2F);
    add(0x3A, 0x40);
    add(0x5B, 0x5E);
    add(0x60, 0x60);
    add(0x7B, 0x80);
    add(0xA0, 0xA5);
    add(0xFD, 0xFF);
    return d;
  }();
  return set;
}

namespace {

// Walks s character by character up to `index`; returns the start of the character that
// contains it.
std::ptrdiff_t CharStartOf(std::string_view s, std::ptrdiff_t index) {
  // Walks from byte 0, so the cost grows with index. A lead byte in the last position counts as a
  // one-byte character. Example: for "\x82\xA0a" and index 1, the first step has len 2 and 1 < 2,
  // so it returns 0. An index at or past the end returns the size.
  std::ptrdiff_t i = 0;
  const auto n = static_cast<std::ptrdiff_t>(s.size());
  while (i < n) {
    std::ptrdiff_t len = (IsLeadByte(s[static_cast<size_t>(i)]) && i + 1 < n) ? 2 : 1;
    if (index < i + len) return i;
    i += len;
  }
  return i;
}

}  // namespace

bool IsDBCS1stByte(std::string_view s, std::ptrdiff_t index) {
  const auto n = static_cast<std::ptrdiff_t>(s.size());
  // Requires a byte after index, so a lead byte at the very end is never reported as a first byte.
  if (index < 0 || index + 1 >= n) return false;
  return CharStartOf(s, index) == index && IsLeadByte(s[static_cast<size_t>(index)]);
}

bool IsDBCS2ndByte(std::string_view s, std::ptrdiff_t index) {
  const auto n = static_cast<std::ptrdiff_t>(s.size());
  // Byte 0 cannot be a trail byte; otherwise it is one only when the character containing it
  // starts one byte earlier.
  if (index <= 0 || index >= n) return false;
  return CharStartOf(s, index) == index - 1;
}

unsigned char CharAt(std::string_view s, std::ptrdiff_t pos) {
  if (pos < 0 || pos >= static_cast<std::ptrdiff_t>(s.size())) return 0;
  return static_cast<unsigned char>(s[static_cast<size_t>(pos)]);
}

std::ptrdiff_t CountChar(std::string_view s, char ch, std::ptrdiff_t n) {
  if (n <= 0) return 0;
  // A count past the end is cut to the string's size.
  size_t m = std::min(s.size(), static_cast<size_t>(n));
  return std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(m), ch);
}

bool Contains(std::string_view sub, std::string_view s) {
  // The scan steps a whole character at a time, so a match that would begin on a trail byte is
  // never tested.
  if (sub.empty() || sub.size() > s.size()) return false;
  size_t i = 0;
  while (i + sub.size() <= s.size()) {
    if (std::memcmp(s.data() + i, sub.data(), sub.size()) == 0) return true;
    i += (IsLeadByte(s[i]) && i + 1 < s.size()) ? 2 : 1;
  }
  return false;
}

void GetCellMap(const TCellView& view, std::string_view s, std::string& map) {
  const TWordDelimiters& delims =
      view.WordDelimiters ? *view.WordDelimiters : DefaultWordDelimiters();
  // Both widths are floored at 1 so the modulo steps below never divide by zero.
  const int t = std::max(1, view.TabSpaceCount);
  const int w = std::max(1, view.WrapByte);
  // The limit is checked only before each byte, so a final lead/trail pair or tab fill can take
  // the map a few cells past it.
  const size_t limit = view.WordWrap ? static_cast<size_t>(w) + 3 : 1000;
  map.clear();
  const size_t n = s.size();
  size_t i = 0;
  while (i < n && map.size() < limit) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (IsLeadByte(b) && i + 1 < n) {
      map.push_back(kCellLead);
      map.push_back(kCellTrail);
      i += 2;
      continue;
    }
    map.push_back(delims.test(b) ? kCellDelimiter : kCellWord);
    if (b == '\t') {
      const size_t c = map.size() - 1;
      // Pads to the next tab stop. Example: with t = 4, a tab in cell 5 gets fill 4 - 1 - 1 = 2
      // and ends at cell 7. With word wrap and w = 6, the fill becomes min(2, 6 - 5 - 1) = 0, so
      // the tab stops at the fold.
      size_t fill = static_cast<size_t>(t) - c % static_cast<size_t>(t) - 1;
      if (view.WordWrap)
        fill = std::min(fill, static_cast<size_t>(w) - c % static_cast<size_t>(w) - 1);
      map.append(fill, kCellTabFill);
    }
    ++i;
  }
}

std::string GetCellMap(const TCellView& view, std::string_view s) {
  std::string map;
  GetCellMap(view, s, map);
  return map;
}

namespace {

std::ptrdiff_t TabAdvance(const TCellView& view, std::ptrdiff_t col) {
  const std::ptrdiff_t t = std::max(1, view.TabSpaceCount);
  // Example: t = 8 and col 3 give 5; with wrap, the advance never crosses the fold column.
  std::ptrdiff_t adv = t - col % t;
  if (view.WordWrap) {
    const std::ptrdiff_t w = std::max(1, view.WrapByte);
    adv = std::min(adv, w - col % w);
  }
  return adv;
}

}  // namespace

std::ptrdiff_t TextWidth(const TCellView& view, std::string_view s) {
  // Without a tab the width equals the byte count, because each double-byte character is two bytes
  // and two cells.
  if (s.empty() || std::memchr(s.data(), '\t', s.size()) == nullptr)
    return static_cast<std::ptrdiff_t>(s.size());
  // With a tab the walk must pair lead bytes: a lead byte takes even a tab as its trail byte.
  std::ptrdiff_t col = 0;
  const size_t n = s.size();
  for (size_t k = 0; k < n;) {
    unsigned char b = static_cast<unsigned char>(s[k]);
    if (IsLeadByte(b) && k + 1 < n) {
      col += 2;
      k += 2;
    } else if (b == '\t') {
      col += TabAdvance(view, col);
      ++k;
    } else {
      ++col;
      ++k;
    }
  }
  return col;
}

namespace {

// Width of the leading spaces and full-width spaces, and of tabs when `view` is given.
std::ptrdiff_t LeadingBlankWidth(const TCellView* view, std::string_view s) {
  // -1 tells an empty line apart from a line with no indent, which gives 0.
  if (s.empty()) return -1;
  std::ptrdiff_t col = 0;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == ' ') {
      ++col;
      ++i;
    } else if (b == '\t' && view != nullptr) {
      col += TabAdvance(*view, col);
      ++i;
    } else if (b == 0x81 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x40) {
      col += 2;
      i += 2;
    } else {
      break;
    }
  }
  return col;
}

}  // namespace

std::ptrdiff_t IndentWidth(const TCellView& view, std::string_view s) {
  return LeadingBlankWidth(&view, s);
}

std::ptrdiff_t BlankIndentWidth(std::string_view s) {
  return LeadingBlankWidth(nullptr, s);
}

std::string_view TrimLeftBlanks(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // Unlike the indent measures, every byte up to 0x20 counts as blank here, including tabs and
    // CR.
    if (b <= 0x20) {
      ++i;
    } else if (b == 0x81 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x40) {
      i += 2;
    } else {
      break;
    }
  }
  return s.substr(i);
}

std::ptrdiff_t ColumnToByte(std::string_view s, std::string_view map, std::ptrdiff_t column) {
  // Tab-fill cells up to and including the column hold no byte. Example: with t = 4, "\tab" maps
  // to "2333" followed by two word cells; column 5 gives 5 - 3 = 2, the byte of 'b'. The result is
  // clamped to 0..size.
  std::ptrdiff_t bytes = column - CountChar(map, kCellTabFill, column + 1);
  return std::clamp<std::ptrdiff_t>(bytes, 0, static_cast<std::ptrdiff_t>(s.size()));
}

void SplitLines(std::string_view text, std::vector<std::string>& lines) {
  lines.clear();
  ForEachLine(text,
              [&](std::size_t off, std::size_t len) { lines.emplace_back(text.substr(off, len)); });
}

void SplitLines(std::string_view text, TStrings& lines) {
  // The catch closes the update bracket even when Clear or Add throws, then rethrows.
  lines.BeginUpdate();
  try {
    lines.Clear();
    ForEachLine(text, [&](std::size_t off, std::size_t len) { lines.Add(text.substr(off, len)); });
  } catch (...) {
    lines.EndUpdate();
    throw;
  }
  lines.EndUpdate();
}

}  // namespace poro
