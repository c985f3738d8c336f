#pragma once
// The search window's state without the window: its settings and pattern history in
// "PoroEditorKensaku.ini", the history rule, and the options its controls stand for.

#include <string>
#include <string_view>
#include <vector>

#include "search/search_buffer.h"
#include "settings/settings_location.h"  // kSearchIniName, the settings file of this window

namespace poro {

class TRegItems;
class TRegManager;

inline constexpr std::size_t kSearchHistoryMax = 32;

struct TSearchSettings {
  bool MatchCase = false;            // "大/小文字の区別(&C)"
  bool WholeWord = false;            // "ワード検索(&W)"
  int Direction = 1;                 // 0 backwards, 1 forwards
  std::vector<std::string> History;  // most recent first, Shift-JIS
};

// The items "検索項目１", "検索項目２", "検索方向" and "検索文字列".
void AddSearchRegItems(TRegItems& items);
TSearchSettings ReadSearchSettings(TRegManager& store);
void WriteSearchSettings(TRegManager& store, const TSearchSettings& settings);

// Puts `pattern` at the top: an equal item (compared exactly) goes, and the list keeps at most
// kSearchHistoryMax items. An empty pattern changes nothing.
void AddToHistory(std::vector<std::string>& history, const std::string& pattern);

// The options the window's controls stand for.
TSearchOptions SearchOptionsOf(const TSearchSettings& settings, bool no_match_zenkaku = false,
                               bool include_crlf = false);

}  // namespace poro
