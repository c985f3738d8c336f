// The save-time conversions of each line and of a whole document.
#include "workspace/save_conversions.h"

#include <algorithm>
#include <cstring>

#include "text/dbcs.h"
#include "text/editor_strings.h"

namespace poro {
namespace {

// Builds the line anew, replacing each occurrence of the wanted character by `fill(L)` spaces.
template <typename IsTarget, typename Fill>
std::string Expand(std::string_view line, const TLineLayout& layout, IsTarget is_target,
                   Fill fill) {
  std::string out;
  out.reserve(line.size() + 16);
  // A WrapByte of zero or less turns the wrap limit off, which also keeps the modulo below from
  // dividing by zero.
  const bool wrap = layout.WordWrap && layout.WrapByte > 0;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t width = is_target(line, i);
    if (width > 0) {
      const auto l = static_cast<std::int64_t>(out.size());
      std::int64_t n = fill(l);
      // Caps the fill at the bytes left before the next wrap point. For example, with WrapByte 10,
      // tab width 8 and L 9, the fill of 8 - 1 = 7 is cut to 10 - 9 = 1.
      if (wrap) n = std::min<std::int64_t>(n, layout.WrapByte - l % layout.WrapByte);
      out.append(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)), ' ');
      i += width;
    } else if (IsLeadByte(line[i]) && i + 1 < line.size()) {
      out.append(line.substr(i, 2));
      i += 2;
    } else {
      out.push_back(line[i]);
      ++i;
    }
  }
  return out;
}

// Tests only the two bytes at i, so callers must pass a character boundary; Expand and
// HasWideSpace keep to boundaries by stepping over double-byte characters.
bool IsWideSpaceAt(std::string_view s, std::size_t i) {
  return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0x81 &&
         static_cast<unsigned char>(s[i + 1]) == 0x40;
}

// True when a full-width space starts at a character boundary somewhere in the line.
bool HasWideSpace(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (IsWideSpaceAt(s, i)) return true;
    i += (IsLeadByte(s[i]) && i + 1 < s.size()) ? 2 : 1;
  }
  return false;
}

}  // namespace

// Pads to even columns: with L 3 a full-width space becomes one space, and with L 4 it becomes
// two.
std::string ExpandWideSpaces(std::string_view line, const TLineLayout& layout) {
  return Expand(
      line, layout,
      [](std::string_view s, std::size_t i) -> std::size_t { return IsWideSpaceAt(s, i) ? 2 : 0; },
      [](std::int64_t l) { return 2 - l % 2; });
}

std::string ExpandTabs(std::string_view line, const TLineLayout& layout) {
  // A tab width below 1 is taken as 1, keeping the modulo off zero; every tab then becomes exactly
  // one space.
  const std::int64_t t = std::max(layout.TabSpaceCount, 1);
  return Expand(
      line, layout,
      [](std::string_view s, std::size_t i) -> std::size_t { return s[i] == '\t' ? 1 : 0; },
      [t](std::int64_t l) { return t - l % t; });
}

std::string_view TrimLineEnd(std::string_view line) {
  std::size_t n = line.size();
  // Every control byte counts as blank, tabs and CR included, as well as the space itself.
  while (n > 0 && static_cast<unsigned char>(line[n - 1]) <= 0x20)
    --n;
  return line.substr(0, n);
}

bool ConvertLine(std::string& line, const TSaveConversions& conversions,
                 const TLineLayout& layout) {
  bool changed = false;
  // The order matters. Wide spaces are expanded before the trim, so expanded trailing ones are
  // trimmed too. Tabs at the line end are trimmed before any tab expansion would turn them into
  // spaces.
  if (conversions.SaveZenkakuSpace && HasWideSpace(line)) {
    line = ExpandWideSpaces(line, layout);
    changed = true;
  }
  if (conversions.SaveTrimLineEnd) {
    const std::size_t n = TrimLineEnd(line).size();
    if (n != line.size()) {
      line.resize(n);
      changed = true;
    }
  }
  if (conversions.SaveExpandTab && line.find('\t') != std::string::npos) {
    line = ExpandTabs(line, layout);
    changed = true;
  }
  return changed;
}

void ConvertOnSave(TEditorStrings& lines, const TSaveConversions& conversions,
                   const TLineLayout& layout) {
  // With no conversion switched on, the lines are not touched and no update bracket is opened.
  if (!conversions.Any()) return;
  lines.BeginUpdate();
  try {
    const std::int64_t count = lines.Count();
    for (std::int64_t i = 0; i < count; ++i) {
      std::string line = lines.Get(i);
      // Only changed lines are put back, so a document that needs no conversion gets no Put calls
      // at all.
      if (ConvertLine(line, conversions, layout)) lines.Put(i, line);
    }
  } catch (...) {
    lines.EndUpdate();
    throw;
  }
  lines.EndUpdate();
}

}  // namespace poro
