// Where the INI files live: beside a writable program folder, else in the config folder.
#include "settings/settings_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace poro {
namespace {

namespace fs = std::filesystem;

bool IsWritableFolder(const std::string& folder) {
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return false;
  // Creating a file needs both write and search permission on the folder. access tests them with
  // the real user and group IDs.
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

fs::path ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // An empty or relative XDG_CONFIG_HOME is ignored, as the XDG Base Directory rules require.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg);
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // With no usable HOME, the password entry's home folder is used. If there is none, ConfigHome
    // returns "/.config".
    const passwd* pw = ::getpwuid(::getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  return fs::path(home ? home : "/") / ".config";
}

}  // namespace

std::string SettingsFilePath(const std::string& exe_folder, std::string_view file_name) {
  if (IsWritableFolder(exe_folder)) return (fs::path(exe_folder) / file_name).string();
  return (ConfigHome() / "PoroEditor" / file_name).string();
}

}  // namespace poro
