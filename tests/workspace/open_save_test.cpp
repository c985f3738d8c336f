// Opening and saving against real files in a temporary folder: the reuse rule, duplicates,
// read-only, missing and unreadable files, changes made on disk, bytes after 0x1A, symbolic
// links, names containing "無題", Save As and Save All, and change detection.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>

#include "workspace/workspace_texts.h"
#include "workspace_fixture.h"

namespace poro {
namespace {

namespace fs = std::filesystem;
using testing::Exists;
using testing::ReadFile;
using testing::WorkspaceFixture;
using testing::WriteFile;

// Sets a file's modification time, so a test need not wait for the clock to move.
void Touch(const std::string& path, long seconds) {
  // The two entries are the access and the modification time, both set to the given seconds with
  // zero nanoseconds; flag 0 makes a link's target change.
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The exact question asked before a save overwrites a file that changed on disk after it was
// loaded or saved.
std::string Changed(const std::string& name) {
  return name +
         " は読み込みまたは保存の後に別のアプリケーションによって更新されています　上書きしますか"
         "？";
}

// Opening a into the unchanged 無題(1) reuses that page: one page, caption without folder or
// extension, not untitled and not modified.
TEST(Open, ReuseRuleForTheUnchangedUntitledPage) {
  WorkspaceFixture f;
  const std::string a = f.dir / "a.txt", b = f.dir / "b", c = f.dir / "c.txt";
  WriteFile(a, "A\r\n");
  WriteFile(b, "B");
  WriteFile(c, "C");
  EXPECT_EQ(f.ws.OpenDocument(a), TOpenResult::Opened);  // takes over 無題(1)
  EXPECT_EQ(f.Names(), std::vector<std::string>{a});
  EXPECT_EQ(f.ws.Page(0).Caption(), "a");
  EXPECT_FALSE(f.ws.Page(0).NewSts());
  EXPECT_FALSE(f.ws.Page(0).Modified());
  EXPECT_EQ(f.Active().Text(), "A\r\n");
  EXPECT_EQ(f.host.title, "ぽろエディタ - " + a);
  EXPECT_EQ(f.host.panels[5], "ファイル数:1");
  // LastFolder becomes the folder of the file just opened.
  EXPECT_EQ(f.ws.LastFolder, f.dir.path());

  f.ws.OpenDocument(b);  // a file page is never reused
  EXPECT_EQ(f.Names(), (std::vector<std::string>{a, b}));
  f.ws.al_NewExecute();
  f.Active().Type("typed");  // a changed untitled page is not reused either
  f.ws.OpenDocument(c);
  // The typed 無題(2) is kept and c gets a page after it.
  EXPECT_EQ(f.Names(), (std::vector<std::string>{a, b, "無題(2)", c}));
  f.ws.ActivateGrepPage();  // nor the grep page
  f.ws.OpenDocument(f.dir / "d.txt");
  // Six pages: a, b, 無題(2), c, the grep page at index 4, and the missing d.txt, which still gets
  // its own page.
  EXPECT_EQ(f.ws.PageCount(), 6);
  EXPECT_EQ(f.ws.Page(4).FileName(), "ぽろ★Grep");
  // No dialog at all, not even for the missing d.txt.
  EXPECT_TRUE(f.dialogs.Shown.empty());
}

TEST(Open, AFileAlreadyOpenIsActivatedAndNamesCompareExactly) {
  WorkspaceFixture f;
  const std::string a = f.dir / "a.txt", upper = f.dir / "A.txt";
  WriteFile(a, "lower");
  WriteFile(upper, "upper");
  f.ws.OpenDocument(a);
  f.ws.al_NewExecute();
  // A second open of a only activates its page; CheckNotOpen is false for a shown name and true
  // for any other.
  EXPECT_EQ(f.ws.OpenDocument(a), TOpenResult::AlreadyOpen);
  EXPECT_EQ(f.ws.ActiveIndex(), 0);
  EXPECT_EQ(f.ws.PageCount(), 2);
  EXPECT_FALSE(f.ws.CheckNotOpen(a));
  EXPECT_TRUE(f.ws.CheckNotOpen(f.dir / "none.txt"));
  // a.txt and A.txt are compared as different names, so the second gets its own page.
  f.ws.OpenDocument(upper);  // another file: its own page
  EXPECT_EQ(f.ws.PageCount(), 3);
}

// The untitled page is typed into first so it cannot be reused; the missing name then gets a new
// page with a real file name, and the plain save writes it without a dialog.
TEST(Open, MissingFileGivesAnEmptyPageThatSaveCreates) {
  WorkspaceFixture f;
  f.ws.al_NewExecute();
  f.Active().Type("x");
  const std::string name = f.dir / "new.txt";
  EXPECT_EQ(f.ws.OpenDocument(name), TOpenResult::Created);
  EXPECT_EQ(f.ws.ActivePage()->FileName(), name);
  EXPECT_FALSE(f.ws.ActivePage()->NewSts());
  f.Active().Type("hello");
  f.ws.al_SaveRExecute();  // no dialog: the name is the file
  EXPECT_EQ(ReadFile(name), "hello");
  EXPECT_TRUE(f.dialogs.Shown.empty());
}

// Here the missing name goes into the unchanged untitled page, which stays untitled, so the save
// offers "new.txt" in a dialog.
TEST(Open, MissingFileInTheUntitledPageStillAsksForANameOnSave) {
  WorkspaceFixture f;
  const std::string name = f.dir / "new.txt";
  f.ws.OpenDocument(name);
  EXPECT_TRUE(f.ws.ActivePage()->NewSts());
  f.dialogs.SaveAnswers = {name};
  f.ws.al_SaveRExecute();
  EXPECT_EQ(f.dialogs.Texts("save"), std::vector<std::string>{"new.txt"});
  EXPECT_TRUE(Exists(name));
}

TEST(Open, AFileThatCannotBeReadIsReportedAndNotTiedToThePage) {
  WorkspaceFixture f;
  // /proc/self/mem is a regular file whose first byte cannot be read, for any user.
  const std::string unreadable = "/proc/self/mem";
  f.ws.OpenDocument(unreadable);  // into the untitled page
  // One error message; 無題(1) stays untitled and the title still shows it.
  ASSERT_EQ(f.dialogs.Texts("message").size(), 1u);
  EXPECT_EQ(f.dialogs.Shown[0].Kind, TMessageKind::Error);
  EXPECT_EQ(f.Names(), std::vector<std::string>{"無題(1)"});
  EXPECT_TRUE(f.ws.Page(0).Untitled());
  EXPECT_EQ(f.host.title, "ぽろエディタ - 無題(1)");

  const std::string a = f.dir / "a.txt";
  WriteFile(a, "a");
  f.ws.OpenDocument(a);
  // With a file page active, the page made for the unreadable file is removed again and a stays
  // active.
  f.ws.OpenDocument(unreadable);  // a new page for it is taken back
  EXPECT_EQ(f.Names(), std::vector<std::string>{a});
  EXPECT_EQ(f.ws.ActivePage()->FileName(), a);

  // A later Ctrl+S cannot write anything over the unreadable file.
  f.ws.al_NewExecute();
  // The failed name is not tied to the new untitled page, so Save opens a dialog instead of
  // writing; the empty answer cancels it.
  f.ws.OpenDocument(unreadable);
  f.dialogs.SaveAnswers = {std::nullopt};
  f.ws.al_SaveRExecute();
  EXPECT_EQ(f.dialogs.Texts("save").size(), 1u);
}

// A file whose name looks like an untitled caption is still a file page: saved in place, not
// untitled, and not taken over by the next open.
TEST(Open, ANameContaining無題IsAnOrdinaryFile) {
  WorkspaceFixture f;
  const std::string name = f.dir / "無題(1).txt";
  WriteFile(name, "memo");
  f.ws.OpenDocument(name);
  TPage& page = *f.ws.ActivePage();
  EXPECT_FALSE(page.NewSts());
  EXPECT_FALSE(page.Untitled());
  EXPECT_EQ(page.Caption(), "無題(1)");
  f.Active().Type("!");
  f.ws.al_SaveRExecute();  // saved in place, no dialog
  EXPECT_EQ(ReadFile(name), "memo!");
  EXPECT_TRUE(f.dialogs.Shown.empty());
  // And a file opened later does not take over its page.
  const std::string other = f.dir / "other.txt";
  WriteFile(other, "o");
  f.ws.OpenDocument(other);
  EXPECT_EQ(f.ws.PageCount(), 2);
}

TEST(Save, ReadOnlyFilesAreRefusedAndShownInTheTitle) {
  WorkspaceFixture f;
  const std::string name = f.dir / "ro.txt";
  WriteFile(name, "ro\r\n");
  // Without owner write the page is read-only: the title shows the marker, the save is refused,
  // the file keeps its bytes and the page stays modified.
  fs::permissions(name, fs::perms::owner_read | fs::perms::group_read);
  f.ws.OpenDocument(name);
  EXPECT_EQ(f.host.title, "ぽろエディタ【読み取り専用】 - " + name);
  f.Active().Type("x");
  f.ws.al_SaveRExecute();
  EXPECT_EQ(f.dialogs.Texts("message"),
            std::vector<std::string>{"このファイルは読み取り専用のため保存できません"});
  EXPECT_EQ(ReadFile(name), "ro\r\n");
  EXPECT_TRUE(f.ws.ActivePage()->Modified());
}

// SavePage on an untitled page asks for a name, then applies SaveTrimLineEnd to the editor text
// before the read-only check, so "text   " is trimmed even though nothing is written.
TEST(Save, UntitledIntoAReadOnlyFileIsRefusedAfterTheConversions) {
  WorkspaceFixture f;
  const std::string name = f.dir / "ro.txt";
  WriteFile(name, "ro");
  fs::permissions(name, fs::perms::owner_read);
  f.ws.Conversions.SaveTrimLineEnd = true;
  f.Active().Type("text   ");
  f.dialogs.SaveAnswers = {name};
  EXPECT_EQ(f.ws.SavePage(*f.ws.ActivePage()), TSaveResult::Refused);
  EXPECT_EQ(f.Active().Text(), "text");  // the overwrite-save converts first
  EXPECT_EQ(ReadFile(name), "ro");
  // Save As looks before it converts.
  f.Active().Type("   ");
  f.dialogs.SaveAnswers = {name};
  EXPECT_EQ(f.ws.SavePageAs(*f.ws.ActivePage()), TSaveResult::Refused);
  EXPECT_EQ(f.Active().Text(), "text   ");
}

TEST(Save, AFileChangedOnDiskSinceLoadingIsNotOverwrittenWithoutAsking) {
  WorkspaceFixture f;
  const std::string name = f.dir / "a.txt";
  WriteFile(name, "mine\r\n");
  // Both texts are six bytes, so only the modification time tells that the file changed after
  // loading.
  Touch(name, 1000000);
  f.ws.OpenDocument(name);
  f.Active().Type("+");
  // Another program writes the same size at another time.
  WriteFile(name, "THEM\r\n");
  Touch(name, 2000000);
  f.dialogs.YesNoAnswers = {false};
  // No cancels: the other program's text stays on disk and the page stays modified.
  EXPECT_EQ(f.ws.SavePage(*f.ws.ActivePage()), TSaveResult::Cancelled);
  EXPECT_EQ(f.dialogs.Texts("yesno"), std::vector<std::string>{Changed(name)});
  EXPECT_EQ(ReadFile(name), "THEM\r\n");
  EXPECT_TRUE(f.ws.ActivePage()->Modified());
  // Yes overwrites: "mine\r\n" plus the typed "+" gives "mine\r\n+".
  f.dialogs.YesNoAnswers = {true};
  EXPECT_EQ(f.ws.SavePage(*f.ws.ActivePage()), TSaveResult::Saved);
  EXPECT_EQ(ReadFile(name), "mine\r\n+");
  // Saved: the stamp is ours again, no question next time.
  f.Active().Type("+");
  // The save recorded the new stamp, so this third save asks nothing: two questions in total.
  EXPECT_EQ(f.ws.SavePage(*f.ws.ActivePage()), TSaveResult::Saved);
  EXPECT_EQ(f.dialogs.Texts("yesno").size(), 2u);
}

TEST(Save, ReplacingTheFileWithTheSameTimeAndSizeIsStillNoticed) {
  WorkspaceFixture f;
  const std::string name = f.dir / "a.txt";
  WriteFile(name, "abc");
  Touch(name, 1000000);
  f.ws.OpenDocument(name);
  // Another file of the same size and time renamed over it: only the inode tells.
  WriteFile(f.dir / "tmp", "xyz");
  Touch(f.dir / "tmp", 1000000);
  fs::rename(f.dir / "tmp", name);
  f.dialogs.YesNoAnswers = {false};
  // Time and size agree, so it is the changed inode that makes CheckFileUpdate ask to reload.
  f.ws.CheckFileUpdate();
  EXPECT_EQ(f.dialogs.Texts("yesno"),
            std::vector<std::string>{
                name + "は別のアプリケーションによって更新されました　読み込み直しますか？"});
}

TEST(Save, BytesAfterTheEndMarkAreToldOnOpenAndAskedOnSave) {
  WorkspaceFixture f;
  const std::string name = f.dir / "eof.txt";
  // Twelve bytes: "text\r\n", 0x1A, then the five bytes "after"; only the part before 0x1A is
  // loaded and the message reports the 5 bytes left out.
  WriteFile(name, std::string("text\r\n\x1A"
                              "after",
                              12));
  f.ws.OpenDocument(name);
  EXPECT_EQ(f.Active().Text(), "text\r\n");
  ASSERT_EQ(
      f.dialogs.Texts("message"),
      std::vector<std::string>{
          name + " には終端文字(0x1A)の後に 5 バイトあります　その部分は読み込まれていません"});
  f.Active().Type("x");
  f.dialogs.YesNoAnswers = {false};
  // An in-place save would lose those five bytes, so it asks; No cancels and the file keeps all
  // twelve.
  EXPECT_EQ(f.ws.SavePage(*f.ws.ActivePage()), TSaveResult::Cancelled);
  EXPECT_EQ(f.dialogs.Texts("yesno"),
            std::vector<std::string>{
                name + " には終端文字(0x1A)の後に 5 "
                       "バイトあります　上書きするとその部分は失われます　保存しますか？"});
  EXPECT_EQ(ReadFile(name), std::string("text\r\n\x1A"
                                        "after",
                                        12));
  // Save As under another name loses nothing and does not ask.
  const std::string copy = f.dir / "copy.txt";
  f.dialogs.SaveAnswers = {copy};
  // Save As to another name writes "text\r\nx" without asking and leaves the original untouched;
  // still one question.
  EXPECT_EQ(f.ws.SavePageAs(*f.ws.ActivePage()), TSaveResult::Saved);
  EXPECT_EQ(ReadFile(copy), "text\r\nx");
  EXPECT_EQ(ReadFile(name), std::string("text\r\n\x1A"
                                        "after",
                                        12));
  EXPECT_EQ(f.dialogs.Texts("yesno").size(), 1u);
  // A lone 0x1A at the very end has nothing after it: nothing to tell.
  const std::string plain = f.dir / "plain.txt";
  // A 0x1A as the last byte has nothing after it: loaded as "p", saved as "p!" with no new message
  // and no question.
  WriteFile(plain, "p\x1A");
  f.ws.OpenDocument(plain);
  f.Active().Type("!");
  EXPECT_EQ(f.ws.SavePage(*f.ws.ActivePage()), TSaveResult::Saved);
  EXPECT_EQ(ReadFile(plain), "p!");
  EXPECT_EQ(f.dialogs.Texts("message").size(), 1u);
}

TEST(Save, ThroughASymbolicLinkTheTargetIsWrittenAndTheLinkStays) {
  WorkspaceFixture f;
  const std::string target = f.dir / "target.txt", link = f.dir / "link.txt";
  WriteFile(target, "t");
  fs::create_symlink(target, link);
  f.ws.OpenDocument(link);
  // The link and the target are different names, so they get two pages; saving page 0 writes
  // through to the target and the link stays a link.
  f.ws.OpenDocument(target);  // another name, another page
  ASSERT_EQ(f.ws.PageCount(), 2);
  f.Editor(0).Type("1");
  EXPECT_EQ(f.ws.SavePage(f.ws.Page(0)), TSaveResult::Saved);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(target), "t1");
  // The page of the target now holds an older text: saving it asks first.
  f.Editor(1).Type("2");
  f.dialogs.YesNoAnswers = {false};
  EXPECT_EQ(f.ws.SavePage(f.ws.Page(1)), TSaveResult::Cancelled);
  EXPECT_EQ(f.dialogs.Texts("yesno"), std::vector<std::string>{Changed(target)});
  EXPECT_EQ(ReadFile(target), "t1");
  // A link to a read-only file is read-only.
  fs::permissions(target, fs::perms::owner_read);
  f.Editor(0).Type("3");
  EXPECT_EQ(f.ws.SavePage(f.ws.Page(0)), TSaveResult::Refused);
}

TEST(Save, SaveAsRefusesANameAnotherPageShowsAndThenSavesInPlace) {
  WorkspaceFixture f;
  const std::string a = f.dir / "a.txt", b = f.dir / "b.txt";
  WriteFile(a, "a");
  f.ws.OpenDocument(a);
  f.ws.al_NewExecute();
  f.Active().Type("new");
  f.dialogs.SaveAnswers = {a};
  // Save As to a name another page shows is refused with a message, and that page is activated.
  EXPECT_EQ(f.ws.SavePageAs(*f.ws.ActivePage()), TSaveResult::Refused);
  EXPECT_EQ(f.dialogs.Texts("message"),
            std::vector<std::string>{
                a + " は既に存在します 異なる名前で保存するか、このページを閉じて下さい"});
  EXPECT_EQ(f.ws.ActiveIndex(), 0);  // the page that shows it is brought forward
  f.ws.SetActivePage(1);
  f.dialogs.SaveAnswers = {a};
  // A plain save of the untitled page that picks the same name gets a different message and leaves
  // a's file as "a".
  f.ws.al_SaveRExecute();
  EXPECT_EQ(f.dialogs.Texts("message").back(), a + " を閉じてから保存をしてください");
  EXPECT_EQ(ReadFile(a), "a");

  f.ws.SetActivePage(1);
  f.dialogs.SaveAnswers = {b};
  // Saving under a free name ties the page to b: caption, not untitled, not modified, title
  // updated; the next save needs no dialog.
  f.ws.al_SaveAsExecute();
  TPage& page = *f.ws.ActivePage();
  EXPECT_EQ(page.FileName(), b);
  EXPECT_EQ(page.Caption(), "b");
  EXPECT_FALSE(page.NewSts());
  EXPECT_FALSE(page.Modified());
  EXPECT_EQ(f.host.title, "ぽろエディタ - " + b);
  f.Active().Type("!");
  f.ws.al_SaveRExecute();  // no dialog now
  EXPECT_EQ(ReadFile(b), "new!");
  EXPECT_TRUE(f.dialogs.AllAnswersUsed());
}

// The grep page is read-only without word wrap; saving it always opens the dialog offering
// "ぽろ★Grep", and a cancelled dialog writes nothing and leaves it the grep page.
TEST(Save, TheGrepPageIsNeverWrittenWithoutAName) {
  WorkspaceFixture f;
  TPage& grep = f.ws.ActivateGrepPage();
  EXPECT_FALSE(f.Active().word_wrap);
  EXPECT_TRUE(f.Active().read_only);
  f.Active().Type("hits");
  f.dialogs.SaveAnswers = {std::nullopt};
  EXPECT_EQ(f.ws.SavePage(grep), TSaveResult::Cancelled);
  EXPECT_EQ(f.dialogs.Texts("save"), std::vector<std::string>{"ぽろ★Grep"});
  EXPECT_FALSE(Exists("ぽろ★Grep"));
  EXPECT_EQ(&f.ws.ActivateGrepPage(), &grep);
  // Saved under a name it is an ordinary document.
  const std::string name = f.dir / "hits.txt";
  f.dialogs.SaveAnswers = {name};
  // Saved under a name it stops being the grep page and becomes editable.
  EXPECT_EQ(f.ws.SavePage(grep), TSaveResult::Saved);
  EXPECT_EQ(ReadFile(name), "hits");
  EXPECT_FALSE(grep.IsGrep());
  EXPECT_FALSE(f.Active().read_only);
}

TEST(Save, PositionIsKeptAndConversionsApplyToTheEditorText) {
  WorkspaceFixture f;
  const std::string name = f.dir / "c.txt";
  WriteFile(name, "a\x81\x40\r\nab\tc\r\n");
  f.ws.OpenDocument(name);
  // All three conversions are on: the two bytes after "a" at the end of the first line are
  // removed, and with TabSpaceCount 4 the tab after "ab" (column 2) becomes two spaces to reach
  // column 4, giving "ab  c".
  f.ws.Conversions = {true, true, true};
  f.Active().layout.TabSpaceCount = 4;
  f.Active().row = 1;
  f.Active().col = 3;
  f.Active().top = 1;
  f.ws.al_SaveRExecute();
  EXPECT_EQ(ReadFile(name), "a\r\nab  c\r\n");
  EXPECT_EQ(f.Active().Text(), "a\r\nab  c\r\n");
  // The cursor and the top row survive the conversions, and the saved text equals the editor text.
  EXPECT_EQ(f.Active().row, 1);
  EXPECT_EQ(f.Active().col, 3);
  EXPECT_EQ(f.Active().top, 1);
  EXPECT_FALSE(f.ws.ActivePage()->Modified());
}

TEST(Save, WriteErrorsAreReportedAndTheDocumentKeepsItsState) {
  WorkspaceFixture f;
  const std::string sub = f.dir / "sub";
  fs::create_directory(sub);
  const std::string name = sub + "/a.txt";
  WriteFile(name, "a");
  f.ws.OpenDocument(name);
  f.Active().Type("b");
  // The folder disappears after loading, so the write fails: Failed, one error message, and the
  // page keeps its modified text "ab".
  fs::remove_all(sub);
  EXPECT_EQ(f.ws.SavePage(*f.ws.ActivePage()), TSaveResult::Failed);
  ASSERT_EQ(f.dialogs.Texts("message").size(), 1u);
  EXPECT_EQ(f.dialogs.Shown[0].Kind, TMessageKind::Error);
  EXPECT_TRUE(f.ws.ActivePage()->Modified());
  EXPECT_EQ(f.Active().Text(), "ab");
}

// Pages: a 0, b 1, gone 2, ro 3, split 4, untitled 5; a is saved, b is skipped as unchanged, gone
// fails, ro is refused, the split page is written once with "0S", and the untitled page's dialog
// is cancelled.
TEST(SaveAll, SavesEachChangedDocumentOnceGoesOnAfterFailuresAndReportsThemAll) {
  WorkspaceFixture f;
  const std::string sub = f.dir / "sub";
  fs::create_directory(sub);
  const std::string a = f.dir / "a.txt", b = f.dir / "b.txt", gone = sub + "/gone.txt",
                    ro = f.dir / "ro.txt", split_name = f.dir / "split.txt";
  for (const auto& n : {a, b, gone, ro, split_name})
    WriteFile(n, "0");
  f.ws.OpenDocument(a);
  f.ws.OpenDocument(b);  // unchanged: left alone
  f.ws.OpenDocument(gone);
  f.ws.OpenDocument(ro);
  f.ws.OpenDocument(split_name);
  f.ws.al_NewExecute();  // untitled, its dialog cancelled
  TPage& split_page = f.ws.Page(4);
  auto split = std::make_unique<testing::FakePageEditor>(f.Editor(4).SharedDocument());
  auto* split_editor = split.get();
  split_page.SetSplitEditor(std::move(split));
  for (int i : {0, 2, 3, 5})
    f.Editor(i).Type("1");
  split_editor->Type("S");
  f.Editor(4).modified = true;  // both views of the split page carry the change
  fs::remove_all(sub);
  fs::permissions(ro, fs::perms::owner_read);
  // Comparing b's stamp before and after proves it was not rewritten.
  const auto b_stamp = StampFile(b);
  // Saving all must leave page 1 active even though other pages were visited.
  f.ws.SetActivePage(1);
  f.dialogs.SaveAnswers = {std::nullopt};  // exactly one dialog: the untitled page

  f.ws.al_SaveALLExecute();

  EXPECT_EQ(ReadFile(a), "01");
  EXPECT_EQ(StampFile(b), b_stamp);
  EXPECT_EQ(ReadFile(split_name), "0S");
  EXPECT_FALSE(split_page.Modified());
  EXPECT_EQ(ReadFile(ro), "0");
  EXPECT_TRUE(f.ws.Page(2).Modified());
  EXPECT_TRUE(f.ws.Page(5).Modified());
  EXPECT_TRUE(f.dialogs.AllAnswersUsed());
  EXPECT_EQ(f.ws.ActiveIndex(), 1);
  const auto messages = f.dialogs.Texts("message");
  ASSERT_EQ(messages.size(), 1u);
  // rfind at position 0 checks that the single report starts with the heading line, then each
  // failed path follows with its reason.
  EXPECT_EQ(messages[0].rfind("次のファイルを保存できませんでした\n", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find(gone), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find(ro + ": このファイルは読み取り専用のため保存できません"),
            std::string::npos)
      << messages[0];
}

TEST(ChangeDetection, AsksOnceReloadsOnYesAndKeepsAskingOnSaveAfterNo) {
  WorkspaceFixture f;
  const std::string name = f.dir / "a.txt";
  WriteFile(name, "one\r\n");
  Touch(name, 1000000);
  f.ws.OpenDocument(name);
  f.ws.CheckFileUpdate();  // unchanged: nothing
  EXPECT_TRUE(f.dialogs.Shown.empty());

  WriteFile(name, "two\r\n");
  Touch(name, 1000001);
  const std::string question =
      name + "は別のアプリケーションによって更新されました　読み込み直しますか？";
  f.dialogs.YesNoAnswers = {false};
  f.ws.CheckFileUpdate();
  f.ws.CheckFileUpdate();  // the same change is not asked about again
  EXPECT_EQ(f.dialogs.Texts("yesno"), std::vector<std::string>{question});
  EXPECT_EQ(f.Active().Text(), "one\r\n");
  // Saving still asks before overwriting what the other program wrote.
  f.Active().Type("!");
  f.dialogs.YesNoAnswers = {false};
  // After the No to reloading, the page's stamp is still the loaded one, so the save asks before
  // overwriting and No keeps "two\r\n".
  EXPECT_EQ(f.ws.SavePage(*f.ws.ActivePage()), TSaveResult::Cancelled);
  EXPECT_EQ(ReadFile(name), "two\r\n");

  WriteFile(name, "three\r\n");
  Touch(name, 1000002);
  f.dialogs.YesNoAnswers = {true};
  // Yes reloads "three\r\n", clears the page's modified state and panel 4, and records the new
  // stamp, so the next check asks nothing.
  f.ws.CheckFileUpdate();
  EXPECT_EQ(f.Active().Text(), "three\r\n");
  EXPECT_FALSE(f.ws.ActivePage()->Modified());
  EXPECT_EQ(f.host.panels[4], "");
  f.ws.CheckFileUpdate();
  EXPECT_TRUE(f.dialogs.AllAnswersUsed());

  // A vanished file is not checked; saving writes it anew.
  fs::remove(name);
  f.ws.CheckFileUpdate();
  f.Active().Type("4");
  EXPECT_EQ(f.ws.SavePage(*f.ws.ActivePage()), TSaveResult::Saved);
  EXPECT_EQ(ReadFile(name), "three\r\n4");
  // Three questions over the test: two reload questions and one save question; the save after the
  // removal asked nothing.
  EXPECT_EQ(f.dialogs.Texts("yesno").size(), 3u);
}

TEST(ChangeDetection, AFailedReloadKeepsTheDocumentAndSavingStillAsks) {
  WorkspaceFixture f;
  const std::string target = f.dir / "a.txt", link = f.dir / "link.txt";
  WriteFile(target, "one");
  fs::create_symlink(target, link);
  f.ws.OpenDocument(link);
  f.Active().Type("!");
  // The name now leads to a file that exists but cannot be read.
  fs::remove(link);
  fs::create_symlink("/proc/self/mem", link);
  f.dialogs.YesNoAnswers = {true};
  // The reload is accepted but the read fails: one message, and the edited "one!" stays modified.
  f.ws.CheckFileUpdate();
  ASSERT_EQ(f.dialogs.Texts("message").size(), 1u);
  EXPECT_EQ(f.Active().Text(), "one!");
  EXPECT_TRUE(f.ws.ActivePage()->Modified());
  f.ws.CheckFileUpdate();  // asked once
  f.dialogs.YesNoAnswers = {false};
  EXPECT_EQ(f.ws.SavePage(*f.ws.ActivePage()), TSaveResult::Cancelled);
  EXPECT_EQ(f.dialogs.Texts("yesno").size(), 2u);
  // The failed reload kept the old stamp, so the save asks the changed-file question with the
  // link's name.
  EXPECT_EQ(f.dialogs.Texts("yesno").back(), Changed(link));
}

TEST(Pages, KeyboardSwitchingMovingAndTheDropOfFiles) {
  WorkspaceFixture f;
  f.ws.al_NewExecute();
  f.ws.al_NewExecute();
  f.ws.SetActivePage(2);
  // NextPage does not wrap past the last page; PrevPage moves left and updates the title.
  f.ws.NextPage();  // the last page: stays
  EXPECT_EQ(f.ws.ActiveIndex(), 2);
  f.ws.PrevPage();
  EXPECT_EQ(f.ws.ActiveIndex(), 1);
  EXPECT_EQ(f.host.title, "ぽろエディタ - 無題(2)");
  // MovePage takes the active page along, so it stays active at its new index 0.
  f.ws.MovePage(1, 0);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"無題(2)", "無題(1)", "無題(3)"}));
  EXPECT_EQ(f.ws.ActiveIndex(), 0);
  // NotePageMoved records a move from 0 to 2 in the list, and the active index follows the page to
  // 2.
  f.ws.NotePageMoved(0, 2);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"無題(1)", "無題(3)", "無題(2)"}));
  EXPECT_EQ(f.ws.ActiveIndex(), 2);

  // Dropped names: each opened; a missing one takes over an untitled page as a real file name.
  const std::string a = f.dir / "a.txt", missing = f.dir / "m.txt";
  WriteFile(a, "a");
  f.ws.SetActivePage(0);
  f.ws.OpenDroppedFiles({missing, a});
  EXPECT_EQ(f.ws.Page(0).FileName(), missing);
  EXPECT_FALSE(f.ws.Page(0).NewSts());
  EXPECT_EQ(f.ws.ActivePage()->FileName(), a);
  // Four pages: the three untitled ones, one of them now named m.txt, plus the new page of a.
  EXPECT_EQ(f.host.panels[5], "ファイル数:4");
}

TEST(Pages, HandOverAlwaysMakesAPageAndLeavesTheDocumentUnmodified) {
  WorkspaceFixture f;
  const std::string a = f.dir / "a.txt";
  WriteFile(a, "a");
  // A hand-over never takes over the untitled page: a gets a new page, unmodified.
  EXPECT_EQ(f.ws.HandOverDocument(a), TOpenResult::Opened);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"無題(1)", a}));
  EXPECT_FALSE(f.ws.ActivePage()->Modified());
  f.ws.SetActivePage(0);
  // A second hand-over of a only activates its page, and an unreadable file gives Failed without
  // adding a page.
  EXPECT_EQ(f.ws.HandOverDocument(a), TOpenResult::AlreadyOpen);
  EXPECT_EQ(f.ws.ActiveIndex(), 1);
  EXPECT_EQ(f.ws.HandOverDocument("/proc/self/mem"), TOpenResult::Failed);
  EXPECT_EQ(f.ws.PageCount(), 2);
}

}  // namespace
}  // namespace poro
