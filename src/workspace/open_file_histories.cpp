// The recent-files list: stored and recorded paths, merging, captions and choosing an entry.
#include "workspace/open_file_histories.h"

#include <algorithm>

#include "platform/dialogs.h"

namespace poro {
namespace {

// Erases every copy of the path, not only the first, so after AddFile a path appears in the run
// list at most once.
void Remove(std::vector<std::string>& list, const std::string& path) {
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

// Splits at each CR and each LF on its own and skips empty pieces, so "a\r\nb" gives "a" and "b",
// blank lines vanish, and an empty value gives no entries.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    if (end == text.size()) break;
    start = end + 1;
  }
  return out;
}

// Puts CR LF between entries and none after the last, which is the form SplitCrLf reads back.
std::string JoinCrLf(const std::vector<std::string>& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += "\r\n";
    out += list[i];
  }
  return out;
}

}  // namespace

// Reading the value replaces saved_ but keeps run_, so paths recorded earlier in this run still
// rise above the reloaded ones.
void TOpenFileHistories::LoadHistory(const std::string& name) {
  name_ = name;
  saved_ = SplitCrLf(store_.ReadValue(name));
  Changed();
}

void TOpenFileHistories::AddFile(const std::string& file_name) {
  if (file_name.empty()) return;
  Remove(run_, file_name);
  run_.insert(run_.begin(), file_name);
  Changed();
}

// Walks the run list from its oldest entry to its newest, putting each on top, so the newest ends
// first. For example, saved [a, b] and run [c, a] give [a, b], then [c, a, b].
std::vector<std::string> TOpenFileHistories::Merged() const {
  std::vector<std::string> out = saved_;
  for (auto it = run_.rbegin(); it != run_.rend(); ++it) {
    Remove(out, *it);
    out.insert(out.begin(), *it);
  }
  // A negative MaxHistory keeps every entry, and zero empties the list.
  if (MaxHistory >= 0 && out.size() > static_cast<std::size_t>(MaxHistory))
    out.resize(static_cast<std::size_t>(MaxHistory));
  return out;
}

std::vector<std::string> TOpenFileHistories::Entries() const {
  return Merged();
}

void TOpenFileHistories::SaveHistory(const std::string& name) {
  // A run that recorded nothing leaves both saved_ and the stored value untouched.
  if (run_.empty()) return;
  saved_ = Merged();
  store_.WriteValue(name, JoinCrLf(saved_));
}

void TOpenFileHistories::RefreshHistory() {
  SaveHistory(name_);
  LoadHistory(name_);
}

void TOpenFileHistories::ClearHistory() {
  saved_.clear();
  run_.clear();
  store_.DeleteValue(name_);
  Changed();
}

// The stored value is read afresh rather than taken from saved_. It is rewritten only when the
// path is actually there, and it is deleted outright when nothing is left.
void TOpenFileHistories::Forget(const std::string& file_name) {
  Remove(run_, file_name);
  std::vector<std::string> stored = SplitCrLf(store_.ReadValue(name_));
  const bool was_stored = std::find(stored.begin(), stored.end(), file_name) != stored.end();
  Remove(saved_, file_name);
  if (was_stored) {
    Remove(stored, file_name);
    if (stored.empty())
      store_.DeleteValue(name_);
    else
      store_.WriteValue(name_, JoinCrLf(stored));
  }
  Changed();
}

std::string HistoryAccelerator(int index) {
  // Indices 0 to 9 give digits and 10 to 35 give letters; for example, 12 gives "&C " because 'A'
  // + 2 is 'C'.
  if (index >= 0 && index <= 9) return "&" + std::to_string(index) + " ";
  if (index >= 10 && index <= 35)
    return std::string("&") + static_cast<char>('A' + index - 10) + " ";
  return {};
}

std::string HistoryCaption(int index, const std::string& path) {
  std::string out = HistoryAccelerator(index);
  for (char c : path) {
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

std::string HistoryMissingMessage(const std::string& path_utf8) {
  return "ファイル「" + path_utf8 + "」が見つかりません。\nファイル履歴から削除しました。";
}

void OpenFromHistory(TOpenFileHistories& histories, const std::string& path,
                     const std::function<bool(const std::string&)>& file_exists, TDialogs& dialogs,
                     const std::function<void(const std::string&)>& open) {
  // A missing file is never opened: it is only reported and forgotten. An existing one goes to the
  // top of this run's list before `open` is called.
  if (!file_exists(path)) {
    dialogs.ShowMessage(HistoryMissingMessage(path), TMessageKind::Warning);
    histories.Forget(path);
    return;
  }
  histories.AddFile(path);
  open(path);
}

}  // namespace poro
