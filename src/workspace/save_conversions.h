#pragma once
// The conversions a save applies to each line first: full-width spaces to half-width ones,
// trailing blanks removed, tabs to spaces.

#include <cstdint>
#include <string>
#include <string_view>

namespace poro {

class TEditorStrings;

struct TSaveConversions {
  bool SaveZenkakuSpace = false;  // "保存時の編集１"
  bool SaveTrimLineEnd = false;   // "行末の編集"
  bool SaveExpandTab = false;     // "保存時の編集２"
  bool Any() const { return SaveZenkakuSpace || SaveTrimLineEnd || SaveExpandTab; }
};

// How the editor lays a line out, which the conversions follow.
struct TLineLayout {
  int TabSpaceCount = 8;
  bool WordWrap = false;
  std::int64_t WrapByte = 80;
};

// Each full-width space (0x81 0x40) becomes 2 - (L mod 2) spaces, L being the bytes built so far;
// while wrapping, at most WrapByte - (L mod WrapByte). Other double-byte characters are copied
// as their two bytes.
std::string ExpandWideSpaces(std::string_view line, const TLineLayout& layout);
// Each tab becomes TabSpaceCount - (L mod TabSpaceCount) spaces, with the same wrap limit.
std::string ExpandTabs(std::string_view line, const TLineLayout& layout);
// Removes every trailing byte up to 0x20.
std::string_view TrimLineEnd(std::string_view line);
// The three conversions in their order, each when it is on. True when the line changed.
bool ConvertLine(std::string& line, const TSaveConversions& conversions, const TLineLayout& layout);

// Applies the conversions to every logical line, writing back only lines that change, inside
// one update bracket (closed also when a change fails).
void ConvertOnSave(TEditorStrings& lines, const TSaveConversions& conversions,
                   const TLineLayout& layout);

}  // namespace poro
