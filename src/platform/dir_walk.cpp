// The walk over a folder tree through the system's directory calls.
#include "platform/dir_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace poro {
namespace {

// The message prefix for every folder that cannot be opened: the root's failure is thrown with it,
// and the failures of folders below are passed to OnFolderError with it.
constexpr const char* kCannotOpenFolder = "フォルダを開けません";

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  // An empty folder yields the bare name, and a folder that already ends in "/" gets no second
  // one: ("/", "a") gives "/a", and ("src", "a") gives "src/a".
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

void WalkFolderTree(const std::string& root, const TDirWalkHandlers& handlers) {
  struct stat st;
  if (::stat(root.c_str(), &st) != 0) ThrowFileError(kCannotOpenFolder, root, errno);
  if (!S_ISDIR(st.st_mode)) ThrowFileError(kCannotOpenFolder, root, ENOTDIR);
  // An explicit stack keeps deep trees off the call stack. Subfolders are pushed in reverse name
  // order, so the smallest name pops first and the walk stays depth first in name order.
  std::vector<std::string> stack{root};
  bool first = true;
  while (!stack.empty()) {
    std::string dir = std::move(stack.back());
    stack.pop_back();
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
      const int err = errno;
      // first is still true only while the root is being opened. The root may pass the stat check
      // yet still be unreadable, and that throws. Any later folder that fails is reported and
      // skipped.
      if (first) ThrowFileError(kCannotOpenFolder, dir, err);
      if (handlers.OnFolderError) {
        handlers.OnFolderError(EFileError(std::string(kCannotOpenFolder) + ": " + dir, dir, err));
      }
      continue;
    }
    first = false;
    std::vector<std::string> files, folders;
    const int dfd = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      struct stat ls;
      // With AT_SYMLINK_NOFOLLOW a link is seen as a link, never as its target. A link to a folder
      // therefore never reaches the folders list and is not followed.
      if (::fstatat(dfd, name.c_str(), &ls, AT_SYMLINK_NOFOLLOW) != 0) continue;  // vanished
      if (S_ISDIR(ls.st_mode)) {
        folders.push_back(std::move(name));
      } else if (S_ISREG(ls.st_mode)) {
        if (!handlers.Wanted || handlers.Wanted(name)) files.push_back(std::move(name));
      } else if (S_ISLNK(ls.st_mode)) {
        // A link to a regular file is visited; links to folders are not followed.
        struct stat ts;
        // A second fstatat without the flag follows the link. A broken link fails here and is
        // skipped quietly.
        if (::fstatat(dfd, name.c_str(), &ts, 0) == 0 && S_ISREG(ts.st_mode) &&
            (!handlers.Wanted || handlers.Wanted(name)))
          files.push_back(std::move(name));
      }
    }
    ::closedir(d);
    // std::sort compares names byte by byte, so the order is by raw bytes, not by locale.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const auto& f : files) {
      if (handlers.OnFile) handlers.OnFile(JoinPath(dir, f));
    }
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
      stack.push_back(JoinPath(dir, *it));
  }
}

}  // namespace poro
