// The program's data folders, found relative to the executable.
#include "platform/program_folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace poro {
namespace {

namespace fs = std::filesystem;

bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

fs::path ScalableIcon(const fs::path& share) {
  return share / "icons" / "hicolor" / "scalable" / "apps" /
         (std::string(kProgramIconName) + ".svg");
}

}  // namespace

std::string ProgramShareFolder(const std::string& exe_folder) {
  if (exe_folder.empty()) return {};
  fs::path exe = fs::path(exe_folder).lexically_normal();
  // A trailing slash survives normalising as an empty file name, so "/usr/bin/" is cut to
  // "/usr/bin" before its parent is taken.
  if (!exe.has_filename()) exe = exe.parent_path();  // "PREFIX/bin/"
  // Installed: PREFIX/bin/../share. Built: BUILD/share, made by the build beside the programs.
  for (const fs::path& candidate : {exe.parent_path() / "share", exe / "share"}) {
    // The installed layout is tried first: for "/usr/bin" that is "/usr/share", then
    // "/usr/bin/share".
    if (IsFile(ScalableIcon(candidate))) return candidate.lexically_normal().string();
  }
  return {};
}

std::vector<std::string> ProgramIconFiles(const std::string& share) {
  std::vector<std::string> files;
  if (share.empty()) return files;
  std::vector<std::pair<int, fs::path>> sized;
  std::error_code ec;
  const fs::path hicolor = fs::path(share) / "icons" / "hicolor";
  // An error opening or stepping through the folder ends the loop quietly and keeps the sizes
  // found so far.
  for (fs::directory_iterator it(hicolor, ec), end; !ec && it != end; it.increment(ec)) {
    // Folders are named SIZExSIZE.
    const std::string name = it->path().filename().string();
    // Only names like "48x48" pass: one to four digits, then 'x', then the same text again, so
    // "48x32" or "x48" are skipped; the digit check keeps stoi from throwing.
    const auto x = name.find('x');
    if (x == std::string::npos || x == 0 || x > 4 || name.substr(0, x) != name.substr(x + 1) ||
        !std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(x),
                     [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const fs::path png = it->path() / "apps" / (std::string(kProgramIconName) + ".png");
    if (IsFile(png)) sized.emplace_back(std::stoi(name.substr(0, x)), png);
  }
  // Pairs sort by their size first, so "16x16" comes before "256x256" whatever order the folder
  // listing had.
  std::sort(sized.begin(), sized.end());
  for (const auto& [size, path] : sized)
    files.push_back(path.string());
  if (IsFile(ScalableIcon(share))) files.push_back(ScalableIcon(share).string());
  return files;
}

std::string HelpFolder(const std::string& share) {
  if (share.empty()) return {};
  return (fs::path(share) / "poroeditor" / "help").string();
}

std::string HelpPagePath(const std::string& share, std::string_view base_name) {
  // The view of length 3 keeps the NUL in the set of refused characters, where a plain literal
  // would end before it.
  if (share.empty() || base_name.empty() || base_name == "." || base_name == ".." ||
      base_name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
    return {};
  const fs::path page = fs::path(HelpFolder(share)) / (std::string(base_name) + ".html");
  return IsFile(page) ? page.string() : std::string();
}

}  // namespace poro
