// Finding the help pages: the installed folder first, the source tree's as the fallback.
#include "platform/help_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace poro {
namespace {

namespace fs = std::filesystem;

// Fixture that builds a fake install prefix with a bin folder and a source help folder under a
// fresh temporary root, and removes the root after each test.
class HelpLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the run's random seed and the test's name, so tests and runs going on
    // at the same time do not share a root.
    root_ = fs::temp_directory_path() /
            ("help_location_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an earlier interrupted run left under the same name before the folders are
    // made again.
    fs::remove_all(root_);
    fs::create_directories(root_ / "prefix" / "bin");
    fs::create_directories(root_ / "src" / "share" / "help");
  }
  void TearDown() override { fs::remove_all(root_); }
  // Writes a tiny page, making its parent folders first.
  static void Touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "<html></html>";
  }
  fs::path root_;
};

TEST_F(HelpLocationTest, InstalledFolderComesFirstAndIsNormalised) {
  const std::string exe = (root_ / "prefix" / "bin").string();
  // The executable's folder is prefix/bin, so the first two candidates sit in its parent's share
  // folder, the third beside the executable itself, and the given source folder comes last.
  const auto c = HelpFolderCandidates(exe, "/src/share/help");
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0], (root_ / "prefix" / "share" / "poroeditor" / "help").string());
  EXPECT_EQ(c[1], (root_ / "prefix" / "share" / "poro-editor" / "help").string());
  EXPECT_EQ(c[2], (root_ / "prefix" / "bin" / "share" / "poroeditor" / "help").string());
  EXPECT_EQ(c[3], "/src/share/help");
  // An empty source folder is dropped rather than listed, and an empty executable folder drops all
  // three derived candidates, leaving only the source folder.
  EXPECT_EQ(HelpFolderCandidates(exe, "").size(), 3u);
  EXPECT_EQ(HelpFolderCandidates("", "/s"), (std::vector<std::string>{"/s"}));
}

// FindHelpFolder walks the candidates in order and returns the first folder that holds PORO.html.
TEST_F(HelpLocationTest, PicksTheFirstFolderHoldingTheContentsPage) {
  const std::string exe = (root_ / "prefix" / "bin").string();
  const std::string source = (root_ / "src" / "share" / "help").string();
  // Neither holds PORO.html: nothing found, even though the source folder exists.
  EXPECT_EQ(FindHelpFolder(exe, source), "");
  Touch(root_ / "src" / "share" / "help" / "PORO.html");
  EXPECT_EQ(FindHelpFolder(exe, source), source);
  // Installed pages win over the source tree's.
  Touch(root_ / "prefix" / "share" / "poro-editor" / "help" / "PORO.html");
  EXPECT_EQ(FindHelpFolder(exe, source),
            (root_ / "prefix" / "share" / "poro-editor" / "help").string());
  Touch(root_ / "prefix" / "share" / "poroeditor" / "help" / "PORO.html");
  EXPECT_EQ(FindHelpFolder(exe, source),
            (root_ / "prefix" / "share" / "poroeditor" / "help").string());
  // With both inputs empty there is no candidate at all, so the result is the empty string.
  EXPECT_EQ(FindHelpFolder("", ""), "");
}

}  // namespace
}  // namespace poro
