#pragma once
// The walk over a folder tree, depth first in name order, as grep and other folder-wide
// commands see it.

#include <functional>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace poro {

struct TDirWalkHandlers {
  // Which files to visit, by name (all when empty).
  std::function<bool(std::string_view name)> Wanted;
  // Told each wanted file's path. An exception it throws ends the walk and leaves WalkFolderTree.
  std::function<void(const std::string& path)> OnFile;
  // Told each folder below the root that could not be read; the walk goes on without it.
  std::function<void(const EFileError& error)> OnFolderError;
};

// Visits every regular file under root (a symbolic link to a regular file counts as one): the
// files of a folder in name order, then its subfolders in name order, each walked whole before
// the next. Symbolic links to folders are not followed, and entries that vanish during the
// walk are skipped. Throws EFileError when root is not a readable folder.
void WalkFolderTree(const std::string& root, const TDirWalkHandlers& handlers);

// The path of name in folder: one "/" between them.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace poro
