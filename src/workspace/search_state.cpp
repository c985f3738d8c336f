// The search window's settings, history and options.
#include "workspace/search_state.h"

#include <algorithm>

#include "settings/reg_manager.h"

namespace poro {

void AddSearchRegItems(TRegItems& items) {
  // Sections and keys in Shift-JIS: "オプション１"/"大小文字の区別", "オプション２"/"ワード検索",
  // "設定値"/"方向" and "設定値"/"Lines".
  items.Add("検索項目１", "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\x50",
            "\x91\xE5\x8F\xAC\x95\xB6\x8E\x9A\x82\xCC\x8B\xE6\x95\xCA", "0");
  items.Add("検索項目２", "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\x51",
            "\x83\x8F\x81\x5B\x83\x68\x8C\x9F\x8D\xF5", "0");
  items.Add("検索方向", "\x90\xDD\x92\xE8\x92\x6C", "\x95\xFB\x8C\xFC", "1");
  items.Add("検索文字列", "\x90\xDD\x92\xE8\x92\x6C", "Lines", "");
}

TSearchSettings ReadSearchSettings(TRegManager& store) {
  TSearchSettings s;
  s.MatchCase = store.Item("検索項目１").ReadBool();
  s.WholeWord = store.Item("検索項目２").ReadBool();
  // Every stored direction other than 0 reads as forwards, so Direction is always 0 or 1.
  s.Direction = store.Item("検索方向").ReadInteger() == 0 ? 0 : 1;
  std::vector<std::string> stored;
  // The stored items are fed to AddToHistory from last to first, so the first stored item ends on
  // top and the stored order is kept.
  store.Item("検索文字列").ReadStrings(stored);
  // A hand-edited file may repeat items or hold too many: the history rule applies on reading.
  for (auto it = stored.rbegin(); it != stored.rend(); ++it)
    AddToHistory(s.History, *it);
  return s;
}

void WriteSearchSettings(TRegManager& store, const TSearchSettings& s) {
  store.Item("検索項目１").WriteBool(s.MatchCase);
  store.Item("検索項目２").WriteBool(s.WholeWord);
  store.Item("検索方向").WriteInteger(s.Direction);
  store.Item("検索文字列").WriteStrings(s.History);
}

void AddToHistory(std::vector<std::string>& history, const std::string& pattern) {
  if (pattern.empty()) return;
  // Removes every equal item, not just one, before the pattern goes on top; the cut to
  // kSearchHistoryMax then drops the oldest items.
  history.erase(std::remove(history.begin(), history.end(), pattern), history.end());
  history.insert(history.begin(), pattern);
  if (history.size() > kSearchHistoryMax) history.resize(kSearchHistoryMax);
}

TSearchOptions SearchOptionsOf(const TSearchSettings& settings, bool no_match_zenkaku,
                               bool include_crlf) {
  TSearchOptions o;
  // Each setting maps to one flag; the two flags given as arguments are added only when the caller
  // asks for them.
  if (settings.WholeWord) o |= soWholeWord;
  if (settings.MatchCase) o |= soMatchCase;
  if (no_match_zenkaku) o |= soNoMatchZenkaku;
  // Only Direction 1 adds soDown; 0 leaves it out.
  if (settings.Direction == 1) o |= soDown;
  // soIncludeSpace always comes together with soIncludeCRLF; this function never sets either one
  // alone.
  if (include_crlf) o |= soIncludeCRLF | soIncludeSpace;
  return o;
}

}  // namespace poro
