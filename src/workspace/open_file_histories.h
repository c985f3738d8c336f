#pragma once
// The recent-files list: the paths stored from earlier runs and those recorded in this run,
// merged newest first and cut to ten when written back, with the menu captions of the entries.

#include <functional>
#include <string>
#include <vector>

namespace poro {

class TDialogs;

// Where the list is kept: named text values of the user's own store.
class THistoryStore {
 public:
  virtual ~THistoryStore() = default;
  // The value; empty when there is none.
  virtual std::string ReadValue(const std::string& name) = 0;
  virtual void WriteValue(const std::string& name, const std::string& value) = 0;
  virtual void DeleteValue(const std::string& name) = 0;
};

class TOpenFileHistories {
 public:
  explicit TOpenFileHistories(THistoryStore& store) : store_(store) {}

  int MaxHistory = 10;
  // Raised whenever the entries may have changed (the menu is rebuilt from Entries()).
  std::function<void()> OnChange;

  // Reads the saved list from the value `name` (paths separated by CR LF, newest first).
  void LoadHistory(const std::string& name);
  // Puts the path at the top of this run's list, removing an earlier copy.
  void AddFile(const std::string& file_name);
  // Merges this run's list into the saved list (newest on top), keeps MaxHistory paths and
  // writes them to `name`. Nothing is written when nothing was recorded.
  void SaveHistory(const std::string& name);
  // SaveHistory and LoadHistory with the name given at load.
  void RefreshHistory();
  // Empties both lists and deletes the stored value.
  void ClearHistory();
  // A path that names no file any more: out of both lists and out of the stored value.
  void Forget(const std::string& file_name);

  // What the menu shows: this run's paths over the saved ones, newest first, at most
  // MaxHistory; the same list SaveHistory would write.
  std::vector<std::string> Entries() const;
  const std::vector<std::string>& SavedList() const { return saved_; }
  const std::vector<std::string>& RunList() const { return run_; }

 private:
  std::vector<std::string> Merged() const;
  void Changed() {
    if (OnChange) OnChange();
  }

  THistoryStore& store_;
  std::string name_;
  std::vector<std::string> saved_;
  std::vector<std::string> run_;
};

// The accelerator before entry `index` (0-based): "&0 " to "&9 ", "&A " to "&Z ", then none.
std::string HistoryAccelerator(int index);
// The menu caption of an entry: the accelerator, then the path with every "&" doubled so the
// menu shows it as written.
std::string HistoryCaption(int index, const std::string& path);

// A click on an entry: a path whose file is gone is reported and forgotten; any other is
// recorded and opened with `open`.
void OpenFromHistory(TOpenFileHistories& histories, const std::string& path,
                     const std::function<bool(const std::string&)>& file_exists, TDialogs& dialogs,
                     const std::function<void(const std::string&)>& open);

// The message for a chosen entry whose file is gone.
std::string HistoryMissingMessage(const std::string& path_utf8);

}  // namespace poro
