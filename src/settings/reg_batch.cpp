// Writing many settings in one replacement of the INI file.
#include "settings/reg_batch.h"

#include <optional>

#include "settings/ini_file.h"
#include "settings/reg_convert.h"
#include "settings/reg_manager.h"

namespace poro {
namespace {

// ident + "_Item" + a decimal index of at least `from`.
bool IsListKeyFrom(std::string_view key, std::string_view stem, std::int64_t from) {
  // The key must be longer than the stem, so at least one character follows it, and the stem part
  // is compared by the INI file's own name rule (SameIniName). With stem "Hist_Item" and from 3,
  // "Hist_Item3" and "Hist_Item12" match, while "Hist_Item2" and "Hist_Item03" do not.
  if (key.size() <= stem.size() || !SameIniName(key.substr(0, stem.size()), stem)) return false;
  std::string_view digits = key.substr(stem.size());
  // Leading zeros are refused so that only the index form ListItemKey writes is matched. The limit
  // of 18 digits keeps v * 10 inside 64 bits.
  if (digits.size() > 18 || (digits.size() > 1 && digits[0] == '0')) return false;
  std::int64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return v >= from;
}

}  // namespace

// Values are only queued here and nothing touches the file until Commit; a name queued twice is
// written twice, so the later value wins.
void TRegBatch::WriteBool(std::string_view name, bool value) {
  values_.emplace_back(std::string(name), std::string(value ? "1" : "0"));
}

void TRegBatch::WriteInteger(std::string_view name, std::int32_t value) {
  values_.emplace_back(std::string(name), IntToStr(value));
}

void TRegBatch::WriteString(std::string_view name, std::string_view value) {
  values_.emplace_back(std::string(name), std::string(value));
}

void TRegBatch::WriteStrings(std::string_view name, const std::vector<std::string>& list) {
  values_.emplace_back(std::string(name), list);
}

// Loads the file once, applies every queued value to the in-memory document in queue order, then
// saves once, so the file is changed in a single step or not at all.
bool TRegBatch::Commit() {
  if (manager_.IniFileName().empty()) {
    manager_.ShowError("can not create Inifile object.");
    return false;
  }
  TIniFile file(manager_.IniFileName());
  std::optional<TIniDocument> doc = file.Load();
  if (!doc) return false;
  for (const auto& [name, value] : values_) {
    int index = manager_.RegItems().IndexOf(name);
    if (index < 0) {
      manager_.ShowError("[' " + name + " '] is invalid.");
      continue;
    }
    const TRegItem& item = manager_.RegItems()[index];
    if (const std::string* text = std::get_if<std::string>(&value)) {
      // Returning before Save leaves the file as it was and also keeps values_, so a later Commit
      // retries the whole queue.
      if (!doc->Write(item.Section, item.Ident, *text)) return false;
      continue;
    }
    const auto& list = std::get<std::vector<std::string>>(value);
    const std::int64_t n = static_cast<std::int64_t>(list.size());
    const std::string stem = item.Ident + "_Item";
    // Removes every item key with an index of n or more, whatever the old count says. A list of 2
    // over a stored list of 5 removes _Item2 to _Item4, plus any stray higher indexes.
    doc->DeleteKeys(item.Section,
                    [&](std::string_view key) { return IsListKeyFrom(key, stem, n); });
    // An empty list leaves neither item keys nor a count key.
    if (n == 0) {
      doc->DeleteKey(item.Section, ListCountKey(item.Ident));
      continue;
    }
    if (!doc->Write(item.Section, ListCountKey(item.Ident), IntToStr(n))) return false;
    for (std::int64_t k = 0; k < n; ++k)
      if (!doc->Write(item.Section, ListItemKey(item.Ident, k), list[static_cast<std::size_t>(k)]))
        return false;
  }
  // The queue is cleared before Save, so if the save fails the collected values are lost.
  values_.clear();
  return file.Save(*doc);
}

}  // namespace poro
