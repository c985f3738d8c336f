// Closing pages as a table of cases (changed or not, untitled or not, the answer, what the
// save does), the close of the window, and the page captured when a command starts.
#include <gtest/gtest.h>

#include <filesystem>

#include "workspace_fixture.h"

namespace poro {
namespace {

using testing::ReadFile;
using testing::WorkspaceFixture;
using testing::WriteFile;

// How the save after a Yes is made to end: Succeeds queues a chosen name only for untitled pages,
// DialogCancelled queues an empty dialog answer, Fails deletes the folder that holds the file,
// ReadOnly drops write permission, and None stages nothing.
enum class Save { None, Succeeds, Fails, DialogCancelled, ReadOnly };

// One row of the close table: the page's starting state, the scripted answer and save outcome, and
// what must hold after ClosePage.
struct CloseCase {
  const char* what;
  bool untitled;  // the page to close is untitled (else a file "doc.txt")
  bool modified;
  bool only_page;  // the page to close is the only one (else a second file page exists)
  std::optional<TAnswer> answer;  // the answer to " を保存しますか？" (none: not asked)
  Save save;
  // The value ClosePage must return; it also picks which group of after-checks runs.
  bool closed;
  // nullptr means the file must not exist afterwards: Fails removes the whole sub folder with
  // doc.txt in it, and chosen.txt is never created for an untitled page that got no name.
  const char* file_after;  // the bytes of doc.txt (or the chosen name) afterwards
};

// Each row gets a fresh fixture, so queued answers, files and untitled numbering cannot leak from
// one case into the next.
TEST(CloseFlows, Table) {
  const CloseCase cases[] = {
      {"unchanged file page closes without a question", false, false, false, std::nullopt,
       Save::None, true, "old\r\n"},
      {"changed, No: closes, file untouched", false, true, false, TAnswer::No, Save::None, true,
       "old\r\n"},
      {"changed, Cancel: stays", false, true, false, TAnswer::Cancel, Save::None, false, "old\r\n"},
      {"changed, Yes, save succeeds: written and closed", false, true, false, TAnswer::Yes,
       Save::Succeeds, true, "old\r\nnew"},
      {"changed, Yes, save fails: stays with its changes", false, true, false, TAnswer::Yes,
       Save::Fails, false, nullptr},
      {"changed, Yes, read-only: refused and stays", false, true, false, TAnswer::Yes,
       Save::ReadOnly, false, "old\r\n"},
      {"untitled changed, Yes, dialog cancelled: stays", true, true, false, TAnswer::Yes,
       Save::DialogCancelled, false, nullptr},
      {"untitled changed, Yes, name chosen: written and closed", true, true, false, TAnswer::Yes,
       Save::Succeeds, true, "new"},
      {"untitled changed, No: closed", true, true, false, TAnswer::No, Save::None, true, nullptr},
      {"only page unchanged: replaced by 無題(1)", false, false, true, std::nullopt, Save::None,
       true, "old\r\n"},
      {"only page changed, Cancel: nothing changes", false, true, true, TAnswer::Cancel, Save::None,
       false, "old\r\n"},
      {"only page changed, Yes, save fails: stays", false, true, true, TAnswer::Yes, Save::Fails,
       false, nullptr},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.what);
    WorkspaceFixture f;
    // doc.txt sits in its own sub folder so Save::Fails can make the write impossible by removing
    // that folder, while other.txt at the top stays.
    const std::string sub = f.dir / "sub";
    std::filesystem::create_directory(sub);
    const std::string file = sub + "/doc.txt";
    const std::string chosen = f.dir / "chosen.txt";
    WriteFile(file, "old\r\n");
    WriteFile(f.dir / "other.txt", "other");
    // The fixture starts with an unchanged 無題(1), which other.txt takes over; the page under test
    // is then a second page, so pages_before - 1 can be checked after the close.
    if (!c.only_page) f.ws.OpenDocument(f.dir / "other.txt");
    if (c.untitled) {
      f.ws.al_NewExecute();
    } else {
      ASSERT_EQ(f.ws.OpenDocument(file), TOpenResult::Opened);
    }
    // The reference is taken before closing; once the page is closed it is only compared by
    // address through Contains, never used.
    TPage& page = *f.ws.ActivePage();
    auto& editor = f.Active();
    // Typing is what makes the page modified; for a file page the text becomes "old\r\nnew", for
    // an untitled one "new".
    if (c.modified) editor.Type("new");
    ASSERT_EQ(page.Modified(), c.modified);
    const int pages_before = f.ws.PageCount();

    // Only rows with an answer queue one, so AllAnswersUsed catches both an unasked question and
    // an extra one.
    if (c.answer) f.dialogs.YesNoCancelAnswers.push_back(*c.answer);
    switch (c.save) {
      case Save::Succeeds:
        // A file page saves to its own name without a dialog; queuing a name for it would leave an
        // unused answer and fail AllAnswersUsed.
        if (c.untitled) f.dialogs.SaveAnswers.push_back(chosen);
        break;
      case Save::DialogCancelled:
        f.dialogs.SaveAnswers.push_back(std::nullopt);
        break;
      case Save::Fails:
        // With the folder gone the write has nowhere to go; file_after is nullptr for these rows
        // because doc.txt went with it.
        std::filesystem::remove_all(sub);
        break;
      case Save::ReadOnly:
        // Owner read only: the open still succeeds, but the save is refused with the read-only
        // message checked at the end of the loop.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read);
        break;
      case Save::None:
        break;
    }
    // The name is read before ClosePage, which may destroy the page; the expected question text is
    // built from it.
    const std::string name = page.FileName();
    const bool closed = f.ws.ClosePage(page);

    EXPECT_EQ(closed, c.closed);
    EXPECT_TRUE(f.dialogs.AllAnswersUsed());
    const auto asked = f.dialogs.Texts("yesnocancel");
    if (c.answer) {
      ASSERT_EQ(asked.size(), 1u);
      // The question names the page as ExtractName shows it, e.g. "doc.txt" or "無題(2)", followed
      // by the fixed question text.
      EXPECT_EQ(asked[0], testing::ExtractName(name) + " を保存しますか？");
    } else {
      EXPECT_TRUE(asked.empty());
    }
    if (c.closed) {
      EXPECT_FALSE(f.ws.Contains(&page));
      // Closing the only page leaves a fresh 無題(1) with UntitledCount back at 1 instead of an
      // empty window.
      if (c.only_page) {
        EXPECT_EQ(f.Names(), std::vector<std::string>{"無題(1)"});
        EXPECT_EQ(f.ws.UntitledCount, 1);
      } else {
        EXPECT_EQ(f.ws.PageCount(), pages_before - 1);
      }
      // Status panel 5 and the window title must already match the pages that remain.
      EXPECT_EQ(f.host.panels[5], "ファイル数:" + std::to_string(f.ws.PageCount()));
      EXPECT_EQ(f.host.title, f.ws.TitleText());
    } else {
      ASSERT_TRUE(f.ws.Contains(&page));
      EXPECT_EQ(f.ws.PageCount(), pages_before);
      EXPECT_EQ(page.Modified(), c.modified);
      // A page that stays keeps its text: "new" for a changed untitled page, "old\r\nnew" for a
      // changed file page, "old\r\n" when unchanged.
      EXPECT_EQ(editor.Text(), c.modified ? (c.untitled ? "new" : "old\r\nnew") : "old\r\n");
    }
    // An untitled page can only ever produce chosen.txt; doc.txt keeps "old\r\n" in the untitled
    // rows because nothing writes it.
    const std::string& written = c.untitled ? chosen : file;
    if (c.file_after)
      EXPECT_EQ(ReadFile(written), c.file_after);
    else
      EXPECT_FALSE(testing::Exists(written));
    if (c.save == Save::ReadOnly) {
      EXPECT_EQ(f.dialogs.Texts("message"),
                std::vector<std::string>{"このファイルは読み取り専用のため保存できません"});
    }
  }
}

// One al_NewExecute on top of the fixture's page gives 無題(1) and 無題(2); the first close removes
// 無題(2), the second replaces the only page with a new 無題(1), so numbering restarts and the next
// new page is 無題(2) again.
TEST(CloseFlows, ClosingTheOnlyPageRestartsUntitledNumbering) {
  WorkspaceFixture f;
  f.ws.al_NewExecute();
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"無題(1)", "無題(2)"}));
  f.ws.al_TabCloseExecute();
  f.ws.al_TabCloseExecute();
  EXPECT_EQ(f.Names(), std::vector<std::string>{"無題(1)"});
  EXPECT_TRUE(f.ws.Page(0).NewSts());
  f.ws.al_NewExecute();
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"無題(1)", "無題(2)"}));
  EXPECT_EQ(f.host.title, "ぽろエディタ - 無題(2)");
}

// Closing the middle of three pages activates the one that was to its right; closing that one, now
// last, falls back to index 0.
TEST(CloseFlows, ClosingTheActivePageActivatesTheOneToItsRightOrTheFirst) {
  WorkspaceFixture f;
  f.ws.al_NewExecute();
  f.ws.al_NewExecute();  // 無題(1) 無題(2) 無題(3)
  f.ws.SetActivePage(1);
  f.ws.al_TabCloseExecute();
  EXPECT_EQ(f.ws.ActivePage()->FileName(), "無題(3)");
  f.ws.al_TabCloseExecute();  // the last page: the first becomes active
  EXPECT_EQ(f.ws.ActivePage()->FileName(), "無題(1)");
  EXPECT_EQ(f.host.title, "ぽろエディタ - 無題(1)");
}

// Only 無題(2) and 無題(3) are changed, so only they are asked; unchanged 無題(1) closes silently, and
// the Cancel on 無題(2) keeps that page without stopping the closing of the others.
TEST(CloseFlows, CloseAllWithOneCancelKeepsThatPageOnly) {
  WorkspaceFixture f;
  f.ws.al_NewExecute();
  f.ws.al_NewExecute();
  f.Editor(1).Type("keep me");
  f.Editor(2).Type("drop me");
  // Pages are asked from the last down: 無題(3) No, 無題(2) Cancel.
  f.dialogs.YesNoCancelAnswers = {TAnswer::No, TAnswer::Cancel};
  f.ws.al_TabAllCloseExecute();
  EXPECT_EQ(f.dialogs.Texts("yesnocancel"),
            (std::vector<std::string>{"無題(3) を保存しますか？", "無題(2) を保存しますか？"}));
  EXPECT_EQ(f.Names(), std::vector<std::string>{"無題(2)"});
  EXPECT_EQ(f.Active().Text(), "keep me");
}

// Page a is captured before the dialog opens; OnShow activates b and moves it to index 0 during
// the question, yet the Yes must still save and close a.
TEST(CloseFlows, TheQuestionIsAboutThePageCapturedWhenTheCommandStarted) {
  WorkspaceFixture f;
  const std::string a = f.dir / "a.txt", b = f.dir / "b.txt";
  WriteFile(a, "a");
  WriteFile(b, "b");
  f.ws.OpenDocument(a);
  f.ws.OpenDocument(b);
  f.Editor(0).Type("1");
  f.Editor(1).Type("2");
  f.ws.SetActivePage(0);
  TPage& captured = f.ws.Page(0);
  // While the question is open the user switches to b and drags it to the front.
  f.dialogs.OnShow = [&](const TScriptedDialogs::TShown& shown) {
    if (shown.What != "yesnocancel") return;
    f.ws.SetActivePage(1);
    f.ws.MovePage(1, 0);
  };
  f.dialogs.YesNoCancelAnswers = {TAnswer::Yes};
  f.ws.al_TabCloseExecute();
  EXPECT_EQ(f.dialogs.Texts("yesnocancel"), std::vector<std::string>{"a.txt を保存しますか？"});
  EXPECT_FALSE(f.ws.Contains(&captured));
  // Only a is written; b's file is untouched and its page keeps its unsaved change.
  EXPECT_EQ(ReadFile(a), "a1");
  EXPECT_EQ(ReadFile(b), "b");
  ASSERT_EQ(f.ws.PageCount(), 1);
  EXPECT_EQ(f.ws.Page(0).FileName(), b);
  EXPECT_TRUE(f.ws.Page(0).Modified());
}

// a takes over 無題(1), so the two new pages are 無題(2), which stays unchanged and is skipped, and
// 無題(3).
TEST(CloseFlows, WindowCloseAsksEachChangedDocumentOnceAndStopsOnAFailedSave) {
  WorkspaceFixture f;
  const std::string a = f.dir / "a.txt";
  WriteFile(a, "a");
  f.ws.OpenDocument(a);
  f.ws.al_NewExecute();  // 無題(2), unchanged: not asked
  f.ws.al_NewExecute();
  f.Editor(0).Type("1");
  f.Editor(2).Type("x");
  // Yes to a (saved), Cancel to 無題(3): the window stays open.
  f.dialogs.YesNoCancelAnswers = {TAnswer::Yes, TAnswer::Cancel};
  // CloseQuery returns false as soon as a changed page is kept; a was saved before the Cancel on
  // 無題(3).
  EXPECT_FALSE(f.ws.CloseQuery());
  EXPECT_EQ(ReadFile(a), "a1");
  EXPECT_EQ(f.dialogs.Texts("yesnocancel"),
            (std::vector<std::string>{"a.txt を保存しますか？", "無題(3) を保存しますか？"}));
  // Yes to 無題(3) but its dialog is cancelled: still open, text still there.
  f.dialogs.YesNoCancelAnswers = {TAnswer::Yes};
  f.dialogs.SaveAnswers = {std::nullopt};
  // a is no longer modified, so only 無題(3) is asked; the Yes leads to a save dialog whose empty
  // answer keeps the window open.
  EXPECT_FALSE(f.ws.CloseQuery());
  EXPECT_EQ(f.Editor(2).Text(), "x");
  // No: the window may close.
  f.dialogs.YesNoCancelAnswers = {TAnswer::No};
  // The single No is for 無題(3); a was not asked again because its save cleared its change.
  EXPECT_TRUE(f.ws.CloseQuery());
  EXPECT_TRUE(f.dialogs.AllAnswersUsed());
}

// The split editor shares the page's document, so two editors hold one change and the page must be
// asked about once.
TEST(CloseFlows, ASplitPageIsAskedAboutOnce) {
  WorkspaceFixture f;
  TPage& page = *f.ws.ActivePage();
  auto split = std::make_unique<testing::FakePageEditor>(f.Active().SharedDocument());
  auto* split_ptr = split.get();
  page.SetSplitEditor(std::move(split));
  split_ptr->Type("typed in the split view");
  EXPECT_TRUE(page.Modified());
  f.dialogs.YesNoCancelAnswers = {TAnswer::No};
  EXPECT_TRUE(f.ws.CloseQuery());
  EXPECT_EQ(f.dialogs.Texts("yesnocancel").size(), 1u);
}

}  // namespace
}  // namespace poro
