#pragma once
// Where the help pages are: the installed folder beside the program, else the source tree's.

#include <string>
#include <vector>

namespace poro {

// The folders that may hold the help pages, in the order they are tried: the installed
// "<exe_dir>/../share/poroeditor/help" (or ".../poro-editor/help"), the build tree's
// "<exe_dir>/share/poroeditor/help", then `source_help_dir` (the source tree's share/help, for
// a program run from its build folder) when it is not empty.
std::vector<std::string> HelpFolderCandidates(const std::string& exe_dir,
                                              const std::string& source_help_dir);

// The first candidate that holds the contents page "PORO.html", made absolute and normal;
// empty when none does.
std::string FindHelpFolder(const std::string& exe_dir, const std::string& source_help_dir);

}  // namespace poro
