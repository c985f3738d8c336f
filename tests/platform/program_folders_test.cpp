// The program's data found from the executable's folder: installed layout, build layout, the
// icon files in size order and help pages that cannot be reached outside their folder.
#include "platform/program_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace poro {
namespace {

namespace fs = std::filesystem;

class ProgramFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "poro-folders.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Makes an empty file (and its folders) under the root and gives its path.
  std::string Touch(const fs::path& relative) {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path).put('x');
    return path.string();
  }
  std::string Path(const fs::path& relative) const { return (root_ / relative).string(); }

  fs::path root_;
};

TEST_F(ProgramFoldersTest, FindsTheShareFolderOfAnInstallOrABuild) {
  // Nothing yet: neither layout holds the icon.
  fs::create_directories(root_ / "usr" / "bin");
  fs::create_directories(root_ / "usr" / "share" / "applications");
  EXPECT_EQ(ProgramShareFolder(Path("usr/bin")), "");
  EXPECT_EQ(ProgramShareFolder(""), "");

  // Installed: PREFIX/bin finds PREFIX/share, with or without a trailing separator.
  Touch("usr/share/icons/hicolor/scalable/apps/poroeditor.svg");
  EXPECT_EQ(ProgramShareFolder(Path("usr/bin")), Path("usr/share"));
  EXPECT_EQ(ProgramShareFolder(Path("usr/bin") + "/"), Path("usr/share"));

  // Built: BUILD/share beside the executable; an icon in the parent's share comes first.
  Touch("build/debug/share/icons/hicolor/scalable/apps/poroeditor.svg");
  EXPECT_EQ(ProgramShareFolder(Path("build/debug")), Path("build/debug/share"));
  Touch("build/share/icons/hicolor/scalable/apps/poroeditor.svg");
  EXPECT_EQ(ProgramShareFolder(Path("build/debug")), Path("build/share"));

  // A folder named like the icon is no icon.
  fs::create_directories(root_ / "opt/share/icons/hicolor/scalable/apps/poroeditor.svg");
  fs::create_directories(root_ / "opt/bin");
  EXPECT_EQ(ProgramShareFolder(Path("opt/bin")), "");
}

TEST_F(ProgramFoldersTest, ListsTheIconFilesSmallestFirstAndTheSvgLast) {
  const std::string svg = Touch("share/icons/hicolor/scalable/apps/poroeditor.svg");
  const std::string p256 = Touch("share/icons/hicolor/256x256/apps/poroeditor.png");
  const std::string p16 = Touch("share/icons/hicolor/16x16/apps/poroeditor.png");
  const std::string p32 = Touch("share/icons/hicolor/32x32/apps/poroeditor.png");
  // Not ours, not square, not a size, or the folder without our file: left out.
  Touch("share/icons/hicolor/48x48/apps/other.png");
  Touch("share/icons/hicolor/16x32/apps/poroeditor.png");
  Touch("share/icons/hicolor/axa/apps/poroeditor.png");
  Touch("share/icons/hicolor/symbolic/apps/poroeditor.png");
  EXPECT_EQ(ProgramIconFiles(Path("share")), (std::vector<std::string>{p16, p32, p256, svg}));
  EXPECT_TRUE(ProgramIconFiles("").empty());
  EXPECT_TRUE(ProgramIconFiles(Path("nothing-here")).empty());
}

TEST_F(ProgramFoldersTest, HelpPagesStayInsideTheHelpFolder) {
  const std::string page = Touch("share/poroeditor/help/PoroEditor.html");
  Touch("share/poroeditor/secret.html");
  Touch("share/poroeditor/help/sub/inner.html");
  const std::string share = Path("share");
  EXPECT_EQ(HelpFolder(share), Path("share/poroeditor/help"));
  EXPECT_EQ(HelpPagePath(share, "PoroEditor"), page);
  struct Case {
    std::string_view Base;
    const char* Why;
  };
  for (const Case& c :
       {Case{"Missing", "no such page"}, Case{"", "empty"}, Case{"../secret", "leaves the folder"},
        Case{"sub/inner", "separator"}, Case{"..", "parent"}, Case{"sub\\inner", "backslash"},
        Case{std::string_view("PoroEditor\0x", 12), "NUL"}}) {
    EXPECT_EQ(HelpPagePath(share, c.Base), "") << c.Why;
  }
  EXPECT_EQ(HelpPagePath("", "PoroEditor"), "");
}

}  // namespace
}  // namespace poro
