// The recent-files list: merging, the limit of ten, captions, clearing and missing files.
#include "workspace/open_file_histories.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/scripted_dialogs.h"

namespace poro {
namespace {

// Keeps values in a map and counts writes so a test can prove nothing was written; an unknown name
// reads as an empty string.
class FakeStore : public THistoryStore {
 public:
  std::map<std::string, std::string> Values;
  int Writes = 0;
  std::string ReadValue(const std::string& name) override {
    auto it = Values.find(name);
    return it == Values.end() ? std::string() : it->second;
  }
  void WriteValue(const std::string& name, const std::string& value) override {
    Values[name] = value;
    ++Writes;
  }
  void DeleteValue(const std::string& name) override { Values.erase(name); }
};

using List = std::vector<std::string>;

// Two loaded entries plus twelve added files: newest first and cut at ten, so /f12 down to /f3
// remain and /f1, /f2 and both old entries fall off.
TEST(OpenFileHistories, TwelveFilesInOneRunKeepTheTenNewestNewestFirst) {
  FakeStore store;
  store.Values["FileRireki"] = "/old/a.txt\r\n/old/b.txt";
  TOpenFileHistories h(store);
  h.LoadHistory("FileRireki");
  EXPECT_EQ(h.Entries(), (List{"/old/a.txt", "/old/b.txt"}));
  for (int i = 1; i <= 12; ++i)
    h.AddFile("/f" + std::to_string(i));
  // Entries are joined with "\r\n" and no separator after the last one.
  h.SaveHistory("FileRireki");
  EXPECT_EQ(store.Values["FileRireki"],
            "/f12\r\n/f11\r\n/f10\r\n/f9\r\n/f8\r\n/f7\r\n/f6\r\n/f5\r\n/f4\r\n/f3");
  // A new run reads back what was written.
  TOpenFileHistories next(store);
  next.LoadHistory("FileRireki");
  EXPECT_EQ(next.Entries().size(), 10u);
  EXPECT_EQ(next.Entries().front(), "/f12");
}

// Adding /z, /y, /z makes the run list {/z, /y}: a repeat moves to the front instead of appearing
// twice, and Entries puts the run before the loaded paths without repeating /y or /z.
TEST(OpenFileHistories, AFileOpenedAgainIsListedOnceAtTheTop) {
  FakeStore store;
  store.Values["FileRireki"] = "/x\r\n/y\r\n/z";
  TOpenFileHistories h(store);
  h.LoadHistory("FileRireki");
  h.AddFile("/z");
  h.AddFile("/y");
  h.AddFile("/z");
  EXPECT_EQ(h.RunList(), (List{"/z", "/y"}));
  EXPECT_EQ(h.Entries(), (List{"/z", "/y", "/x"}));
  h.SaveHistory("FileRireki");
  EXPECT_EQ(store.Values["FileRireki"], "/z\r\n/y\r\n/x");
  // Saving again (a refresh, the close) merges the same run once more: nothing doubles.
  h.RefreshHistory();
  h.SaveHistory("FileRireki");
  EXPECT_EQ(store.Values["FileRireki"], "/z\r\n/y\r\n/x");
}

// With no AddFile in the run, SaveHistory must not call WriteValue at all.
TEST(OpenFileHistories, NothingRecordedWritesNothing) {
  FakeStore store;
  store.Values["FileRireki"] = "/a";
  TOpenFileHistories h(store);
  h.LoadHistory("FileRireki");
  h.SaveHistory("FileRireki");
  EXPECT_EQ(store.Writes, 0);
  EXPECT_EQ(store.Values["FileRireki"], "/a");
}

// Both "\r\n" and a bare "\n" separate entries and empty lines are skipped; loading a name that is
// not in the store gives an empty list.
TEST(OpenFileHistories, LoadingToleratesEmptyLinesAndBareLineFeeds) {
  FakeStore store;
  store.Values["FileRireki"] = "\r\n/a\n\n/b\r\n\r\n";
  TOpenFileHistories h(store);
  h.LoadHistory("FileRireki");
  EXPECT_EQ(h.SavedList(), (List{"/a", "/b"}));
  TOpenFileHistories none(store);
  none.LoadHistory("Other");
  EXPECT_TRUE(none.Entries().empty());
}

// ClearHistory deletes the stored value at once, and the run's /c goes too, so the save afterwards
// writes nothing back.
TEST(OpenFileHistories, ClearingEmptiesTheMenuAndDeletesTheValue) {
  FakeStore store;
  store.Values["FileRireki"] = "/a\r\n/b";
  TOpenFileHistories h(store);
  int changes = 0;
  h.OnChange = [&] { ++changes; };
  h.LoadHistory("FileRireki");
  h.AddFile("/c");
  h.ClearHistory();
  EXPECT_TRUE(h.Entries().empty());
  EXPECT_EQ(store.Values.count("FileRireki"), 0u);
  // The close afterwards has nothing to write back.
  h.SaveHistory("FileRireki");
  EXPECT_EQ(store.Values.count("FileRireki"), 0u);
  // OnChange fires three times in all over the load, the add, the clear and the save.
  EXPECT_EQ(changes, 3);
}

TEST(OpenFileHistories, AcceleratorsAndCaptions) {
  struct Case {
    int index;
    const char* prefix;
  };
  // Indexes 0 to 9 get digits, 10 to 35 get A to Z (35 is 10 + 25, so Z); anything outside 0..35
  // gets no accelerator.
  const Case cases[] = {{0, "&0 "},  {9, "&9 "}, {10, "&A "}, {11, "&B "},
                        {35, "&Z "}, {36, ""},   {-1, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(HistoryAccelerator(c.index), c.prefix) << c.index;
  // An "&" of the path is shown, not taken as a second accelerator.
  EXPECT_EQ(HistoryCaption(2, "/home/a&b/メモ.txt"), "&2 /home/a&&b/メモ.txt");
}

// /gone.txt is both loaded and added in this run, so dropping it must clear it from the saved list
// and the run list alike.
TEST(OpenFileHistories, AMissingFileIsReportedAndDroppedEverywhere) {
  FakeStore store;
  store.Values["FileRireki"] = "/gone.txt\r\n/here.txt";
  TOpenFileHistories h(store);
  h.LoadHistory("FileRireki");
  h.AddFile("/gone.txt");
  const std::set<std::string> existing = {"/here.txt"};
  auto exists = [&](const std::string& p) { return existing.count(p) > 0; };
  TScriptedDialogs dialogs;
  List opened;
  auto open = [&](const std::string& p) { opened.push_back(p); };

  // The missing file is not passed to the open callback; one message naming it is shown, and it is
  // removed from Entries and rewritten out of the store at once.
  OpenFromHistory(h, "/gone.txt", exists, dialogs, open);
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(dialogs.Texts("message").size(), 1u);
  EXPECT_NE(dialogs.Texts("message")[0].find("/gone.txt"), std::string::npos);
  EXPECT_EQ(h.Entries(), (List{"/here.txt"}));
  // Gone from the store at once, and the close does not bring it back.
  EXPECT_EQ(store.Values["FileRireki"], "/here.txt");
  h.SaveHistory("FileRireki");
  EXPECT_EQ(store.Values["FileRireki"], "/here.txt");

  // An existing file goes to the open callback without a message and moves to the front of the run
  // list.
  OpenFromHistory(h, "/here.txt", exists, dialogs, open);
  EXPECT_EQ(opened, (List{"/here.txt"}));
  EXPECT_EQ(dialogs.Texts("message").size(), 1u);
  EXPECT_EQ(h.RunList().front(), "/here.txt");
}

// Forgetting the last stored path deletes the value rather than writing an empty string.
TEST(OpenFileHistories, ForgettingTheLastStoredPathDeletesTheValue) {
  FakeStore store;
  store.Values["FileRireki"] = "/only";
  TOpenFileHistories h(store);
  h.LoadHistory("FileRireki");
  h.Forget("/only");
  EXPECT_EQ(store.Values.count("FileRireki"), 0u);
  EXPECT_TRUE(h.Entries().empty());
}

}  // namespace
}  // namespace poro
