// The file-list pane's rules: extension patterns, parent folders and the third button.
#include "workspace/file_list_rules.h"

#include <algorithm>

namespace poro {
namespace {

// Only spaces and tabs are cut from either end; "" or "  " gives "".
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> FileMaskPatterns(const std::vector<std::string>& extensions) {
  std::vector<std::string> out;
  for (const std::string& given : extensions) {
    std::string e = Trim(given);
    if (e.empty()) continue;
    // A leading dot gets "*" put in front, anything else gets "*.": ".txt" and "txt" both become
    // "*.txt", while "*.txt" and "*" stay as given.
    if (e[0] != '*') e = (e[0] == '.' ? "*" : "*.") + e;
    // The repeat test runs on the normalised pattern, so "txt" after ".txt" is dropped, and the
    // order of first appearance is kept.
    if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
  }
  return out;
}

std::string ParentFolderOf(const std::string& path) {
  if (path.empty()) return {};
  std::string p = path;
  // Trailing slashes go, but a lone "/" stays, so "/" itself gives "/".
  while (p.size() > 1 && p.back() == '/')
    p.pop_back();
  const auto slash = p.rfind('/');
  // A name without any slash, such as "a.txt", has no folder and gives empty.
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

std::string TFileListRootToggle::Caption() const {
  return all_ ? "カレントフォルダのみ表示" : "全フォルダ表示";
}

// From all folders, a press narrows the tree to the selected entry's folder and remembers it:
// "/a/b/c.txt" gives Root "/a/b". The next press goes back to all folders, asks for "/a/b" to be
// selected and forgets it.
TFileListRootToggle::TResult TFileListRootToggle::Press(const std::string& selected_path) {
  TResult r;
  if (all_) {
    const std::string folder = ParentFolderOf(selected_path);
    if (folder.empty()) return r;  // nothing selected: nothing happens
    all_ = false;
    root_ = folder;
    r.Changed = true;
    r.AllFolders = false;
    r.Root = folder;
    return r;
  }
  all_ = true;
  r.Changed = true;
  r.AllFolders = true;
  r.Select = root_;
  root_.clear();
  return r;
}

}  // namespace poro
