// The search window's state: the history rule, the options, the settings' round trip through
// "PoroEditorKensaku.ini", and the lines listed for the results pane over several documents.
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/reg_manager.h"
#include "text/editor_strings.h"
#include "workspace/search_results.h"
#include "workspace/search_state.h"
#include "workspace_fixture.h"

namespace poro {
namespace {

TEST(SearchState, HistoryKeepsThirtyTwoDistinctItemsMostRecentFirst) {
  std::vector<std::string> h;
  for (int i = 0; i < 40; ++i)
    AddToHistory(h, "p" + std::to_string(i));
  ASSERT_EQ(h.size(), kSearchHistoryMax);
  EXPECT_EQ(h.front(), "p39");
  EXPECT_EQ(h.back(), "p8");
  AddToHistory(h, "p20");  // an existing item moves to the top
  EXPECT_EQ(h.size(), kSearchHistoryMax);
  EXPECT_EQ(h[0], "p20");
  EXPECT_EQ(h[1], "p39");
  AddToHistory(h, "P20");  // compared exactly
  EXPECT_EQ(h[0], "P20");
  EXPECT_EQ(h[1], "p20");
  AddToHistory(h, "");
  EXPECT_EQ(h[0], "P20");
}

TEST(SearchState, Options) {
  TSearchSettings s;
  EXPECT_EQ(SearchOptionsOf(s), TSearchOptions(soDown));
  s.Direction = 0;
  s.MatchCase = s.WholeWord = true;
  EXPECT_EQ(SearchOptionsOf(s, true, true),
            soMatchCase | soWholeWord | soNoMatchZenkaku | soIncludeCRLF | soIncludeSpace);
}

TEST(SearchState, SettingsRoundTripThroughTheirIniFile) {
  testing::TempDir dir;
  const std::string path = dir / std::string(kSearchIniName);
  TSearchSettings s;
  s.MatchCase = true;
  s.Direction = 0;
  s.History = {"\x8C\x9F\x8D\xF5", "a=b", "a b", "x"};  // 検索, "=" and a blank
  {
    TRegManager store;
    store.SetIniFileName(path);
    AddSearchRegItems(store.RegItems());
    // Nothing stored yet: the defaults.
    const TSearchSettings d = ReadSearchSettings(store);
    EXPECT_FALSE(d.MatchCase);
    EXPECT_EQ(d.Direction, 1);
    EXPECT_TRUE(d.History.empty());
    WriteSearchSettings(store, s);
  }
  TRegManager store;
  store.SetIniFileName(path);
  AddSearchRegItems(store.RegItems());
  const TSearchSettings r = ReadSearchSettings(store);
  EXPECT_TRUE(r.MatchCase);
  EXPECT_FALSE(r.WholeWord);
  EXPECT_EQ(r.Direction, 0);
  EXPECT_EQ(r.History, s.History);
  // The file holds the sections the program has always written.
  const std::string bytes = testing::ReadFile(path);
  EXPECT_NE(bytes.find("[\x90\xDD\x92\xE8\x92\x6C]"), std::string::npos);  // [設定値]
}

TEST(SearchResults, LinesContainingFoldCaseAndWidthAndListEachLineOnce) {
  TEditorScreenStrings doc;
  TEditorStrings lines(doc);
  // line 0: two hits; 1: none; 2: full-width; 3: lower case; 4: the last line, no break.
  lines.SetTextStr("key key\r\nnothing\r\n\x82\x6A\x82\x64\x82\x78\r\nkEy\r\nkey");
  EXPECT_EQ(LinesContaining(doc, "KEY"), (std::vector<std::int64_t>{0, 2, 3, 4}));
  EXPECT_EQ(LinesContaining(doc, "zzz"), (std::vector<std::int64_t>{}));
  EXPECT_EQ(LinesContaining(doc, ""), (std::vector<std::int64_t>{}));
  EXPECT_EQ(RowOfLine(doc, 2), 2);
  EXPECT_EQ(RowOfLine(doc, 9), -1);
}

TEST(SearchResults, ListOverPagesPointsAtDocuments) {
  testing::WorkspaceFixture f;
  f.Active().Lines().SetTextStr("alpha\r\nbeta key\r\n");
  f.ws.al_NewExecute();
  f.Active().Lines().SetTextStr("key one\r\nno\r\nkey two");
  // A split page's document is listed once.
  auto split = std::make_unique<testing::FakePageEditor>(f.Active().SharedDocument());
  f.ws.ActivePage()->SetSplitEditor(std::move(split));
  const TSearchResults r = ListLinesContaining(f.ws, "KEY");
  ASSERT_EQ(r.Items.size(), 3u);
  EXPECT_EQ(r.Items[0].Page, &f.ws.Page(0));
  EXPECT_EQ(r.Items[0].Line, 1);
  EXPECT_EQ(r.Items[2].Page, &f.ws.Page(1));
  EXPECT_EQ(r.Items[2].Line, 2);
  // 無題(1) in Shift-JIS, then the line number and the line.
  EXPECT_EQ(r.Text,
            "\x96\xB3\x91\xE8(1)(2):  beta key\r\n"
            "\x96\xB3\x91\xE8(2)(1):  key one\r\n"
            "\x96\xB3\x91\xE8(2)(3):  key two\r\n");
  // After the first page is closed the results still name the second page's document.
  f.dialogs.YesNoCancelAnswers.push_back(TAnswer::No);
  f.ws.ClosePage(f.ws.Page(0));
  EXPECT_EQ(f.ws.IndexOf(r.Items[2].Page), 0);
  EXPECT_FALSE(f.ws.Contains(r.Items[0].Page));
}

}  // namespace
}  // namespace poro
