// The file-list pane's rules: extension patterns, parent folders and the third button.
#include "workspace/file_list_rules.h"

#include <gtest/gtest.h>

namespace poro {
namespace {

using List = std::vector<std::string>;

TEST(FileListRules, ExtensionsBecomeNamePatterns) {
  EXPECT_EQ(FileMaskPatterns({".txt", "html", "*.c", " .h ", "", "  ", ".txt", "*"}),
            (List{"*.txt", "*.html", "*.c", "*.h", "*"}));
  EXPECT_TRUE(FileMaskPatterns({}).empty());
  // Japanese and multi-dot extensions are taken as written.
  EXPECT_EQ(FileMaskPatterns({".tar.gz", ".メモ"}), (List{"*.tar.gz", "*.メモ"}));
}

TEST(FileListRules, ParentFolderCutsTheLastPart) {
  struct Case {
    const char* path;
    const char* parent;
  };
  const Case cases[] = {
      {"/a/b/c.txt", "/a/b"}, {"/a/b/", "/a"}, {"/a", "/"}, {"/", "/"}, {"", ""}, {"name", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(ParentFolderOf(c.path), c.parent) << c.path;
}

TEST(FileListRules, ThirdButtonShowsOneFolderAndGoesBackToItSelected) {
  TFileListRootToggle t;
  EXPECT_TRUE(t.AllFoldersShown());
  EXPECT_EQ(t.Caption(), "カレントフォルダのみ表示");
  // Nothing selected: nothing happens.
  EXPECT_FALSE(t.Press("").Changed);
  EXPECT_TRUE(t.AllFoldersShown());

  // A file in a subfolder: only that subfolder is shown.
  auto r = t.Press("/home/u/docs/sub/memo.txt");
  EXPECT_TRUE(r.Changed);
  EXPECT_FALSE(r.AllFolders);
  EXPECT_EQ(r.Root, "/home/u/docs/sub");
  EXPECT_EQ(t.Caption(), "全フォルダ表示");

  // Pressed again: every folder, with that subfolder selected, whatever is selected now.
  r = t.Press("/home/u/docs/sub/other.txt");
  EXPECT_TRUE(r.AllFolders);
  EXPECT_EQ(r.Select, "/home/u/docs/sub");
  EXPECT_TRUE(t.AllFoldersShown());
  EXPECT_EQ(t.Caption(), "カレントフォルダのみ表示");

  // A selected folder: its parent becomes the root.
  r = t.Press("/home/u/docs/sub");
  EXPECT_EQ(r.Root, "/home/u/docs");
}

}  // namespace
}  // namespace poro
