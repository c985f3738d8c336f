// Where the INI files are put: beside the program or in the configuration folder.
#include "settings/settings_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "settings_test_util.h"

namespace poro {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// Sets an environment variable for the life of the object (unset when value is null).
class ScopedEnv {
 public:
  // A null value unsets the variable instead of setting it.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The earlier value is saved before any change so the destructor can put it back; a variable
    // that was unset before ends unset again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name passed in must outlive the object; the string literals
  // used here do.
  const char* name_;
  std::optional<std::string> old_;
};

// Each test gets a fresh temporary folder and paths inside it; none of the three folders exists
// until a test creates it.
class SettingsLocationTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so tmp exists before File() is called for exe, home
  // and xdg, and home is set before home_env reads its c_str(); they are destroyed in reverse, so
  // HOME is restored before the folder is removed.
  TempFolder tmp;
  std::string exe = tmp.File("bin");
  std::string home = tmp.File("home");
  std::string xdg = tmp.File("xdg");
  // HOME points into the temporary folder so the "~/.config" fallback path is known to the test.
  ScopedEnv home_env{"HOME", home.c_str()};
};

TEST_F(SettingsLocationTest, BesideAWritableExecutableFolder) {
  // The folder must exist and be writable for the INI files to go beside the program.
  fs::create_directory(exe);
  ScopedEnv x("XDG_CONFIG_HOME", xdg.c_str());
  for (std::string_view name : {kMainIniName, kSearchIniName, kPrintIniName})
    EXPECT_EQ(SettingsFilePath(exe, name), exe + "/" + std::string(name));
}

TEST_F(SettingsLocationTest, ConfigFolderWhenTheExecutableFolderIsNotWritable) {
  const std::string not_a_folder = tmp.File("file");
  testing::WriteBytes(not_a_folder, "x");
  struct Case {
    const char* what;
    std::string exe_folder;
    std::optional<std::string> xdg_value;
    std::string expected_folder;
  };
  // The first three cases make the program folder unusable in different ways; the last three keep
  // it unusable and leave XDG_CONFIG_HOME unset, empty or relative, and each of those falls back
  // to HOME plus "/.config".
  const Case cases[] = {
      {"missing folder", tmp.File("nowhere"), xdg, xdg + "/PoroEditor"},
      {"a file, not a folder", not_a_folder, xdg, xdg + "/PoroEditor"},
      {"empty folder name", "", xdg, xdg + "/PoroEditor"},
      {"XDG_CONFIG_HOME unset", tmp.File("nowhere"), std::nullopt, home + "/.config/PoroEditor"},
      {"XDG_CONFIG_HOME empty", tmp.File("nowhere"), "", home + "/.config/PoroEditor"},
      {"XDG_CONFIG_HOME relative", tmp.File("nowhere"), "rel/cfg", home + "/.config/PoroEditor"},
  };
  for (const Case& c : cases) {
    // A case with no value passes null, which unsets the variable for the "unset" case.
    ScopedEnv x("XDG_CONFIG_HOME", c.xdg_value ? c.xdg_value->c_str() : nullptr);
    for (std::string_view name : {kMainIniName, kSearchIniName, kPrintIniName})
      EXPECT_EQ(SettingsFilePath(c.exe_folder, name), c.expected_folder + "/" + std::string(name))
          << c.what;
  }
}

TEST_F(SettingsLocationTest, ReadOnlyExecutableFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write to any folder";
  fs::create_directory(exe);
  ::chmod(exe.c_str(), 0555);
  ScopedEnv x("XDG_CONFIG_HOME", xdg.c_str());
  EXPECT_EQ(SettingsFilePath(exe, kMainIniName), xdg + "/PoroEditor/PoroEditor.ini");
  ::chmod(exe.c_str(), 0755);
}

}  // namespace
}  // namespace poro
