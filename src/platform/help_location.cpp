// Where the help pages are: the installed folder beside the program, else the source tree's.
#include "platform/help_location.h"

#include <filesystem>
#include <system_error>

namespace poro {

std::vector<std::string> HelpFolderCandidates(const std::string& exe_dir,
                                              const std::string& source_help_dir) {
  std::vector<std::string> out;
  if (!exe_dir.empty()) {
    const std::filesystem::path exe(exe_dir);
    // Installed in PREFIX/bin with the pages in PREFIX/share (both spellings of the folder
    // name are in use), then the "share" folder a build tree keeps beside the program.
    for (const std::filesystem::path& p :
         {exe / ".." / "share" / "poroeditor" / "help",
          exe / ".." / "share" / "poro-editor" / "help", exe / "share" / "poroeditor" / "help"})
      out.push_back(p.lexically_normal().string());
  }
  if (!source_help_dir.empty()) out.push_back(source_help_dir);
  return out;
}

std::string FindHelpFolder(const std::string& exe_dir, const std::string& source_help_dir) {
  for (const std::string& folder : HelpFolderCandidates(exe_dir, source_help_dir)) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(folder) / "PORO.html", ec)) {
      const std::filesystem::path abs = std::filesystem::absolute(folder, ec);
      return ec ? folder : abs.lexically_normal().string();
    }
  }
  return {};
}

}  // namespace poro
