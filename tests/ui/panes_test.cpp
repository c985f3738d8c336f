// The help window and its pages, the About and splash windows, the recent-files menu and the
// file-list pane, on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <QTreeView>
#include <cstdlib>

#include "app/file_list_pane.h"
#include "app/help_window.h"
#include "app/mx_form.h"
#include "app/mx_panes.h"
#include "app/recent_files.h"
#include "app/splash_window.h"
#include "app/version_form.h"
#include "platform/scripted_dialogs.h"

namespace poro {
namespace {

void Grab(QWidget& w, const char* name) {
  // Saves a picture only when PORO_GRAB_DIR is set. Otherwise the call does nothing.
  if (const char* dir = std::getenv("PORO_GRAB_DIR")) w.grab().save(QDir(dir).filePath(name));
}

// Runs the event loop until `done` or about `ms` milliseconds of waiting.
template <typename F>
bool WaitFor(F done, int ms = 5000) {
  // Each round checks done, handles events for up to 10 ms and then sleeps 10 ms, while waited
  // counts only the sleeps. With ms = 200 that is 20 rounds, followed by a final check that
  // decides the result.
  for (int waited = 0; waited < ms; waited += 10) {
    if (done()) return true;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  return done();
}

std::string B(const QString& s) {
  // The same 8-bit encoding the file system uses, for paths handed over as std::string.
  return QFile::encodeName(s).toStdString();
}

// ---- help ----

TEST(HelpWindow, PagesAreFoundAndEveryLinkBetweenThemResolves) {
  // Every check below reads the html files in this folder, so it must be found.
  const QString folder = HelpFolder();
  ASSERT_FALSE(folder.isEmpty());
  const QStringList pages = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files);
  // Each listed base name must exist as an html page. The stream output names the missing one.
  for (const char* base : {"PORO", "ZAD", "PORO_ZAD", "PORO_pages", "PORO_edit", "PORO_search",
                           "PORO_macro", "PORO_settings", "PORO_print", "PORO_tools"})
    EXPECT_TRUE(pages.contains(QString::fromLatin1(base) + ".html")) << base;
  // Captures each double-quoted href value. section then splits it at '#', so "PORO_print.html#x"
  // gives the file PORO_print.html and the anchor x, and a target without '#' gives an empty
  // anchor.
  const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
  int links = 0;
  for (const QString& page : pages) {
    QFile f(QDir(folder).filePath(page));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    // Every page must declare the Japanese language attribute.
    EXPECT_TRUE(html.contains(QStringLiteral("lang=\"ja\""))) << page.toStdString();
    for (auto it = href.globalMatch(html); it.hasNext();) {
      const QString target = it.next().captured(1);
      const QString file = target.section(QLatin1Char('#'), 0, 0);
      const QString anchor = target.section(QLatin1Char('#'), 1);
      // ASSERT ends the test at the first link whose file is missing, printing the page and the
      // target.
      ASSERT_TRUE(QFileInfo::exists(QDir(folder).filePath(file)))
          << page.toStdString() << " -> " << target.toStdString();
      if (!anchor.isEmpty()) {
        QFile t(QDir(folder).filePath(file));
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        // The anchor must appear as an id attribute somewhere in the target file.
        EXPECT_TRUE(QString::fromUtf8(t.readAll()).contains("id=\"" + anchor + "\""))
            << target.toStdString();
      }
      ++links;
    }
  }
  // More than 20 links in all guards against the pattern silently matching nothing.
  EXPECT_GT(links, 20);
}

TEST(HelpWindow, ShowsTheContentsAndFollowsLinksBackAndForth) {
  QWidget parent;
  TScriptedDialogs dialogs;
  // For an existing page, ShowHelp returns the window, shows it and raises no dialog.
  THelpWindow* w = ShowHelp(&parent, QStringLiteral("PORO.html"), dialogs);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(dialogs.Shown.empty());
  EXPECT_TRUE(w->isVisible());
  QTextBrowser* b = w->Browser();
  EXPECT_EQ(b->documentTitle(), QStringLiteral("ぽろエディタのヘルプ"));
  EXPECT_TRUE(b->toPlainText().contains(QStringLiteral("目次")));
  // A link as the user clicks it: relative to the page shown.
  b->setSource(QUrl(QStringLiteral("PORO_print.html")));
  EXPECT_EQ(b->documentTitle(), QStringLiteral("印刷"));
  EXPECT_TRUE(b->toPlainText().contains(QStringLiteral("%p")));
  EXPECT_TRUE(b->isBackwardAvailable());
  // The history is one page deep, so going back returns to the contents page.
  b->backward();
  EXPECT_EQ(b->documentTitle(), QStringLiteral("ぽろエディタのヘルプ"));
  Grab(*w, "help_window.png");
  // The macro window's pages through the same window.
  EXPECT_EQ(ShowHelp(&parent, QStringLiteral("ZAD.html"), dialogs), w);
  EXPECT_EQ(b->documentTitle(), QStringLiteral("ZAD言語のリファレンス"));
  // A page that is not there is reported, not shown blank.
  ShowHelp(&parent, QStringLiteral("NOSUCH.html"), dialogs);
  ASSERT_EQ(dialogs.Texts("message").size(), 1u);
  EXPECT_NE(dialogs.Texts("message")[0].find("NOSUCH.html"), std::string::npos);
}

// ---- About ----

int g_reads = 0;
// Each read returns n*6,000,000,000 ticks at n*2000 ms. Between two reads that is 6e9 ticks over
// 2,000,000 µs, which is 3000 per µs and shows as CPU:3000MHz.
std::optional<TClockSample> FakeSample() {
  // 3,000 ticks per microsecond over 2,000 ms.
  const int n = g_reads++;
  // g_reads counts the calls, so the samples step forward on each read.
  return TClockSample{static_cast<std::uint64_t>(n) * 6'000'000'000ull, n * 2000};
}
std::optional<TClockSample> NoCounter() {
  // Models a machine with no counter: there is no sample at all.
  return std::nullopt;
}

TEST(AboutWindow, MeasuresWithoutBlockingAndSaysUnknownWithoutACounter) {
  Tmx_fm_Version about;
  EXPECT_EQ(about.windowTitle(), QStringLiteral("ぽろエディタ のバージョン情報"));
  EXPECT_EQ(about.VersionLabel()->text(), QStringLiteral("Ver.0.95"));
  EXPECT_TRUE(about.MessageLine()->Text().startsWith(QStringLiteral("通常モードで動作中")));
  EXPECT_FALSE(about.OsLabel()->text().isEmpty());

  // Reset so that the first sample taken after show() starts at zero ticks.
  g_reads = 0;
  about.ReadSample = &FakeSample;
  // A 50 ms measurement keeps the test short. The figure printed comes from the samples, not from
  // this time.
  about.MeasureMilliseconds = 50;
  about.show();
  // show() came back before the measurement ended: the window keeps answering meanwhile.
  EXPECT_TRUE(about.Measuring());
  EXPECT_EQ(about.CpuLabel()->text(), QString::fromUtf8(kCpuMeasuring));
  // WaitFor lets the measurement's events run. If they never finish, the ASSERT stops the test.
  ASSERT_TRUE(WaitFor([&] { return !about.Measuring(); }));
  EXPECT_EQ(about.CpuLabel()->text(), QStringLiteral("CPU:3000MHz"));
  Grab(about, "about.png");
  about.hide();

  // Without a counter, show() settles at once: no measurement runs and the CPU is unknown.
  about.ReadSample = &NoCounter;
  about.show();
  EXPECT_FALSE(about.Measuring());
  EXPECT_EQ(about.CpuLabel()->text(), QStringLiteral("CPU:不明"));
  about.hide();
}

TEST(AboutWindow, MessageLineRunsLeftAndStartsAgainAtTheRight) {
  TMsgSCR line;
  line.resize(200, 24);
  line.SetText(QStringLiteral("通常モードで動作中"));
  line.show();
  // Showing starts the scrolling and hiding stops it, as the last check shows.
  EXPECT_TRUE(line.Running());
  const int start = line.Offset();
  // The text starts just past the right edge, at an offset equal to the width of 200.
  EXPECT_EQ(start, 200);
  line.Tick();
  // Each Tick moves the text 2 pixels to the left.
  EXPECT_EQ(line.Offset(), start - 2);
  // Once the picture has left the strip it comes back at the right edge.
  for (int i = 0; i < 2000 && line.Offset() != 200; ++i)
    line.Tick();
  EXPECT_EQ(line.Offset(), 200);
  line.hide();
  EXPECT_FALSE(line.Running());
}

// ---- splash ----

TEST(SplashWindow, ClosesOnItsTimerWithoutEverHavingTheFocus) {
  // The window is created with new because it deletes itself when closed. QPointer turns null once
  // that has happened.
  QPointer<TSplashWindow> splash = new TSplashWindow;
  // LongestMs caps how long the splash stays up, and 80 ms keeps the wait short.
  splash->LongestMs = 80;
  splash->show();
  EXPECT_EQ(splash->size(), QSize(218, 501));
  EXPECT_EQ(splash->VersionText(), QStringLiteral("Ver.0.95"));
  EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
  Grab(*splash, "splash.png");
  // Either state counts as closed: hidden, or already deleted.
  EXPECT_TRUE(WaitFor([&] { return splash.isNull() || !splash->isVisible(); }));
  // Closed, it deletes itself.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(splash.isNull());

  QPointer<TSplashWindow> second = new TSplashWindow;
  // Finish closes the window after CloseDelayMs instead of waiting for LongestMs.
  second->CloseDelayMs = 30;
  second->show();
  second->Finish();
  EXPECT_TRUE(WaitFor([&] { return second.isNull() || !second->isVisible(); }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
}

// ---- recent files ----

TEST(RecentFiles, StoredThroughQSettingsMenuWithAcceleratorsClearAndMissingFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::vector<std::string> files;
  // Twelve files, more than the menu shows. The names contain '&', a space and non-ASCII text.
  for (int i = 0; i < 12; ++i) {
    const QString p = dir.filePath(QStringLiteral("f%1 & メモ.txt").arg(i));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    files.push_back(B(p));
  }
  TScriptedDialogs dialogs;
  std::vector<std::string> opened;
  {
    // Scoped so that this object is gone after Save. The second object must read the list back
    // from storage.
    TRecentFiles recent(dialogs, [&](const std::string& p) { opened.push_back(p); });
    for (const std::string& f : files)
      recent.Record(f);
    recent.Save();
  }
  {
    // Opened with the same organization and application names as the stored list. The key must
    // exist once Save has run.
    QSettings s(QStringLiteral("DadUraZu"), QStringLiteral("OFH"));
    EXPECT_TRUE(s.contains(QStringLiteral("FileRireki")));
  }
  TRecentFiles recent(dialogs, [&](const std::string& p) { opened.push_back(p); });
  QMenu menu;
  recent.AttachMenu(&menu);
  // Only ten of the twelve entries appear, newest first, with accelerators &0 to &9. '&' in a path
  // is doubled so that Qt shows it instead of taking it as a mnemonic.
  ASSERT_EQ(menu.actions().size(), 10);
  EXPECT_EQ(menu.actions()[0]->text(),
            "&0 " + QFile::decodeName(QByteArray::fromStdString(files[11]))
                        .replace(QStringLiteral("&"), QStringLiteral("&&")));
  EXPECT_TRUE(menu.actions()[9]->text().startsWith(QStringLiteral("&9 ")));
  EXPECT_TRUE(menu.menuAction()->isEnabled());

  // Choosing an entry opens it and puts it on top.
  menu.actions()[3]->trigger();
  QApplication::processEvents();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], files[8]);
  EXPECT_TRUE(menu.actions()[0]->text().contains(QStringLiteral("f8 ")));

  // An entry whose file is gone is reported and dropped.
  QFile::remove(QFile::decodeName(QByteArray::fromStdString(files[10])));
  QAction* gone = nullptr;
  // The entry is found by its text, because moving f8 to the top changed the positions.
  for (QAction* a : menu.actions())
    if (a->text().contains(QStringLiteral("f10 "))) gone = a;
  ASSERT_NE(gone, nullptr);
  gone->trigger();
  QApplication::processEvents();
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(dialogs.Texts("message").size(), 1u);
  for (QAction* a : menu.actions())
    EXPECT_FALSE(a->text().contains(QStringLiteral("f10 ")));

  // "履歴の削除": an empty, disabled submenu and no stored value.
  QAction clear(QStringLiteral("履歴の削除"));
  clear.setEnabled(false);
  // Taking the action enables and connects it. Triggering it empties the submenu, disables it and
  // removes the stored key at once, as the fresh QSettings shows.
  recent.TakeClearAction(&clear);
  EXPECT_TRUE(clear.isEnabled());
  clear.trigger();
  QApplication::processEvents();
  EXPECT_TRUE(menu.actions().isEmpty());
  EXPECT_FALSE(menu.menuAction()->isEnabled());
  QSettings s(QStringLiteral("DadUraZu"), QStringLiteral("OFH"));
  EXPECT_FALSE(s.contains(QStringLiteral("FileRireki")));
}

// ---- file-list pane ----

class FileListPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // canonicalPath resolves symbolic links and dot segments, so paths built from root_ compare
    // equal to resolved paths.
    root_ = QDir(dir_.path()).canonicalPath();
    QDir(root_).mkpath(QStringLiteral("docs/sub"));
    // The result is two levels of files: sub holds memo.txt, other.dat and, below, run.sh, and
    // docs holds top.txt.
    for (const char* name : {"docs/sub/memo.txt", "docs/sub/other.dat", "docs/top.txt"})
      Touch(root_ + "/" + name, "text\n");
    // A script and a launcher: they are opened as text, never run.
    script_ = root_ + "/docs/sub/run.sh";
    // If the script ever ran, it would create the file "ran" in the root. A later test checks that
    // this file never appears.
    Touch(script_, "#!/bin/sh\ntouch " + (root_ + "/ran").toStdString() + "\n");
    // The owner execute bit makes the script really executable, so opening it as text is a real
    // choice.
    QFile::setPermissions(script_, QFile::permissions(script_) | QFile::ExeOwner);
  }
  static void Touch(const QString& p, const std::string& text) {
    // A fatal failure here returns only from Touch. gtest still marks the test as failed.
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
  }
  // The names the tree lists under a folder, once the model has read it.
  QStringList Listed(TFileListPane& pane, const QString& folder) {
    // Expands the folder and asks the model to read it. The model reads in the background, so this
    // waits until rows exist and nothing is left to fetch.
    QFileSystemModel* m = pane.Model();
    const QModelIndex parent = m->index(folder);
    pane.mx_FolderTreeViewEx()->expand(parent);
    if (m->canFetchMore(parent)) m->fetchMore(parent);
    WaitFor([&] { return m->rowCount(parent) > 0 && !m->canFetchMore(parent); });
    // A condition that is never true makes this a 200 ms pause that keeps handling events.
    WaitFor([] { return false; }, 200);  // late rows of the background reader
    QStringList names;
    for (int r = 0; r < m->rowCount(parent); ++r)
      names << m->fileName(m->index(r, 0, parent));
    // Sorted, so comparisons do not depend on the order the model returns.
    names.sort();
    return names;
  }
  QTemporaryDir dir_;
  QString root_;
  QString script_;
};

TEST_F(FileListPaneTest, MasksFollowTheExtensionSetting) {
  TFileListPane pane;
  pane.resize(220, 400);
  pane.show();
  // Extensions with or without the leading dot both become "*.ext" masks.
  pane.SetExtensions({".txt", "sh"});
  EXPECT_EQ(pane.NameFilters(), (QStringList{"*.txt", "*.sh"}));
  EXPECT_EQ(Listed(pane, root_ + "/docs/sub"), (QStringList{"memo.txt", "run.sh"}));
  // Changing the extensions filters the same folder again.
  pane.SetExtensions({".dat"});
  EXPECT_EQ(Listed(pane, root_ + "/docs/sub"), (QStringList{"other.dat"}));
  // Folders are always listed.
  EXPECT_TRUE(Listed(pane, root_ + "/docs").contains(QStringLiteral("sub")));
}

TEST_F(FileListPaneTest, FollowsADocumentAndTheThirdButtonShowsItsFolderOnly) {
  TFileListPane pane;
  pane.resize(220, 400);
  pane.show();
  const std::string memo = B(root_ + "/docs/sub/memo.txt");
  // SelectPath expands the parents, selects the file and returns true when the file is found.
  ASSERT_TRUE(pane.SelectPath(memo));
  EXPECT_EQ(pane.SelectedPath(), memo);
  EXPECT_TRUE(pane.mx_FolderTreeViewEx()->isExpanded(pane.Model()->index(root_ + "/docs")));
  EXPECT_EQ(pane.Button2()->text(), QStringLiteral("カレントフォルダのみ表示"));

  // The first click shows only the selected file's folder: it becomes the tree's root, and the
  // button label switches.
  pane.Button2()->click();
  EXPECT_FALSE(pane.AllFoldersShown());
  EXPECT_EQ(pane.RootFolder(), root_ + "/docs/sub");
  EXPECT_EQ(pane.Model()->filePath(pane.mx_FolderTreeViewEx()->rootIndex()), root_ + "/docs/sub");
  EXPECT_EQ(pane.Button2()->text(), QStringLiteral("全フォルダ表示"));
  // A document outside the folder shown is not followed.
  EXPECT_FALSE(pane.SelectPath(B(root_ + "/docs/top.txt")));
  Grab(pane, "file_list_pane.png");

  // The second click restores every folder, with no root index. The folder that was shown becomes
  // the selection.
  pane.Button2()->click();
  EXPECT_TRUE(pane.AllFoldersShown());
  EXPECT_FALSE(pane.mx_FolderTreeViewEx()->rootIndex().isValid());
  EXPECT_EQ(pane.SelectedPath(), B(root_ + "/docs/sub"));
  EXPECT_EQ(pane.Button2()->text(), QStringLiteral("カレントフォルダのみ表示"));

  // "全て縮小".
  pane.Button1()->click();
  EXPECT_FALSE(pane.mx_FolderTreeViewEx()->isExpanded(pane.Model()->index(root_ + "/docs")));
  // "表示の設定" asks for the settings window.
  int settings = 0;
  // The settings button only calls OnShowSettings, once per click.
  pane.OnShowSettings = [&] { ++settings; };
  pane.btn_expShow()->click();
  EXPECT_EQ(settings, 1);
}

TEST_F(FileListPaneTest, ThirdButtonWithNothingSelectedDoesNothing) {
  TFileListPane pane;
  // With nothing selected, the click leaves all folders shown and the label unchanged.
  pane.Button2()->click();
  EXPECT_TRUE(pane.AllFoldersShown());
  EXPECT_EQ(pane.Button2()->text(), QStringLiteral("カレントフォルダのみ表示"));
}

TEST_F(FileListPaneTest, ActivatingAFileOpensItAsTextEvenAScript) {
  TFileListPane pane;
  pane.show();
  // Both masks are set so that the script is listed and can be selected.
  pane.SetExtensions({".sh", ".txt"});
  std::vector<std::string> opened;
  pane.OnOpenFile = [&](const std::string& p) { opened.push_back(p); };
  ASSERT_TRUE(pane.SelectPath(B(script_)));
  QTreeView* tree = pane.mx_FolderTreeViewEx();
  // Emits the signal that a double click or Enter on the current row sends.
  emit tree->activated(tree->currentIndex());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], B(script_));
  // A folder opens nothing.
  ASSERT_TRUE(pane.SelectPath(B(root_ + "/docs/sub")));
  emit tree->activated(tree->currentIndex());
  EXPECT_EQ(opened.size(), 1u);
  // 300 ms of event handling gives any started process time to create "ran". Its absence shows
  // that the script was not run.
  WaitFor([] { return false; }, 300);
  EXPECT_FALSE(QFileInfo::exists(root_ + "/ran"));
}

}  // namespace
}  // namespace poro

// ---- in the main window ----

namespace poro {
namespace {

TEST_F(FileListPaneTest, MainWindowPaneFollowsTheActiveDocumentAndFilesGoOnTheRecentList) {
  TScriptedDialogs dialogs;
  // Scripted dialogs keep any question from opening a real box.
  Tmx_form form(nullptr, &dialogs);
  form.resize(800, 500);
  form.show();
  TMxPanes& panes = form.Panes();
  EXPECT_FALSE(panes.FileListShown());
  // Each call toggles the file-list pane. Here it shows the pane, and the last call hides it
  // again.
  form.al_ExploerExecute();
  ASSERT_TRUE(panes.FileListShown());

  const std::string memo = B(root_ + "/docs/sub/memo.txt");
  const std::string top = B(root_ + "/docs/top.txt");
  // The opened document becomes active, and the pane selects its path.
  form.Workspace().OpenDocument(memo);
  EXPECT_EQ(panes.FileList()->SelectedPath(), memo);
  form.Workspace().OpenDocument(top);
  EXPECT_EQ(panes.FileList()->SelectedPath(), top);
  // A page change brings the pane along.
  form.Workspace().SetActivePage(0);
  EXPECT_EQ(panes.FileList()->SelectedPath(), memo);
  Grab(form, "main_window_file_list.png");

  // Activating a file in the pane opens it here as text.
  ASSERT_TRUE(panes.FileList()->SelectPath(B(script_)));
  QTreeView* tree = panes.FileList()->mx_FolderTreeViewEx();
  // Activation in the pane opens the file through the form's workspace, so the script becomes the
  // active page.
  emit tree->activated(tree->currentIndex());
  ASSERT_NE(form.Workspace().ActivePage(), nullptr);
  EXPECT_EQ(form.Workspace().ActivePage()->FileName(), B(script_));

  // Every opened file is on the recent list, newest first, and stored at the close.
  const auto entries = panes.Recent().Histories().Entries();
  // At least three entries, because only the order of the newest three is checked.
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0], B(script_));
  EXPECT_EQ(entries[1], top);
  EXPECT_EQ(entries[2], memo);
  // Closing the form stores the list. The stored value joins the entries with \r\n, newest first.
  form.close();
  QSettings s(QStringLiteral("DadUraZu"), QStringLiteral("OFH"));
  const QByteArray stored = s.value(QStringLiteral("FileRireki")).toByteArray();
  EXPECT_TRUE(stored.startsWith(QByteArray::fromStdString(B(script_) + "\r\n" + top)));

  // The second call hides the pane again.
  form.al_ExploerExecute();
  EXPECT_FALSE(panes.FileListShown());
}

}  // namespace
}  // namespace poro
