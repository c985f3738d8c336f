#pragma once
// The file-list pane's rules without a window: the name patterns of the extension setting and
// the third button, which shows one folder only and goes back to every folder.

#include <string>
#include <vector>

namespace poro {

// The name patterns for the extensions of the setting ".txt", "txt" or "*.txt" (all give
// "*.txt"); blank entries are skipped and repeats kept once. An empty result shows every file.
std::vector<std::string> FileMaskPatterns(const std::vector<std::string>& extensions);

// The folder a path lies in: the path without its last part ("/a/b/c.txt" -> "/a/b",
// "/a/b/" -> "/a", "/a" -> "/"); empty for an empty path.
std::string ParentFolderOf(const std::string& path);

// The third button of the pane ("カレントフォルダのみ表示" / "全フォルダ表示").
class TFileListRootToggle {
 public:
  struct TResult {
    bool Changed = false;
    bool AllFolders = true;  // the tree shows every folder from the file system's root
    std::string Root;        // the one folder shown when not AllFolders
    std::string Select;      // to be selected in the tree after the change; may be empty
  };

  bool AllFoldersShown() const { return all_; }
  const std::string& Root() const { return root_; }
  // The caption the button shows now.
  std::string Caption() const;
  // A press with the path of the selected entry (empty: nothing selected).
  TResult Press(const std::string& selected_path);

 private:
  bool all_ = true;
  std::string root_;
};

}  // namespace poro
