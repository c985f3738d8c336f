// The grep window offscreen: a run over a temporary tree filling the grep page, an unreadable
// file, a bad expression, a missing folder, cancel, and F10 to the hit's file and line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <fstream>

#include "app/mx_form.h"
#include "editor/editor.h"
#include "editor/ui/editor_widget.h"
#include "platform/scripted_dialogs.h"
#include "search/grep_job.h"
#include "search/ui/fm_grep.h"

namespace poro {
namespace {

// Converts the path to the file system's byte form with QFile::encodeName, so std::ofstream opens
// the same file that Qt names, even when the path is not plain ASCII.
std::string Native(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Members are built in declaration order, so dialogs exists before form receives its address, and
// form is destroyed before dialogs.
struct GrepWindow {
  // The form is shown before the grep command runs, and grep is read only afterwards, so every
  // test starts with the window that al_GrepExecute opened; dir.isValid is an EXPECT so a failure
  // still lets the constructor finish.
  GrepWindow() : form(nullptr, &dialogs) {
    form.show();
    EXPECT_TRUE(dir.isValid());
    form.al_GrepExecute();
    grep = form.fm_Grep();
  }
  // Parent folders are made first, so "sub/b.txt" creates sub; the binary stream keeps "\r\n" and
  // other bytes exactly as given.
  QString File(const QString& name, const std::string& bytes) {
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::ofstream(Native(path), std::ios::binary) << bytes;
    return path;
  }
  // All three fields are set on every call, so nothing carries over from an earlier run; the call
  // blocks until the run has ended.
  void Run(const QString& folder, const QString& expression, const QString& mask = "*.txt") {
    grep->Edit1()->setText(folder);
    grep->Edit2()->setText(expression);
    grep->ed_FileMSK()->setText(mask);
    grep->GrepBtnClick();
    WaitEnd();
  }
  // Events are processed in 20 ms slices for at most 60000 ms, so the window can handle whatever
  // the run posts; the expectation fails if the run is still going after that minute.
  void WaitEnd() {
    QElapsedTimer t;
    t.start();
    while (grep->Running() && t.elapsed() < 60000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(grep->Running());
  }
  // After a run the active editor is the grep results page, so this returns one string per result
  // row.
  std::vector<std::string> Page() {
    std::vector<std::string> rows;
    TEditor* e = form.ActiveEditor();
    for (std::int64_t r = 0; r < e->RowCount(); ++r)
      rows.emplace_back(e->GetRowView(r));
    return rows;
  }

  TScriptedDialogs dialogs;
  Tmx_form form;
  QTemporaryDir dir;
  Tfm_Grep* grep = nullptr;
};

TEST(GrepWindow, FillsTheGrepPageAndWarnsAboutWhatItCouldNotRead) {
  GrepWindow w;
  w.File("a.txt", "abc\r\nnone\r\nxabc\r\n");
  w.File("sub/b.txt", "\x93\xfa\x96\x7b abc");
  // The link matches the *.txt mask but cannot be read, so it adds no row and is the one file
  // counted in lblWarnings.
  QFile::link(QStringLiteral("/proc/self/mem"), w.dir.filePath("a0.txt"));
  ASSERT_TRUE(w.grep->isVisible());
  EXPECT_EQ(w.grep->windowTitle(), QStringLiteral("ぽろエディタ　Grep"));
  w.Run(w.dir.path(), QStringLiteral("abc"));

  EXPECT_EQ(w.form.windowTitle(), QStringLiteral("ぽろエディタ - ぽろ★Grep"));
  const std::vector<std::string> rows = w.Page();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0],
            "a.txt(1)\x81\x46"
            "abc");
  EXPECT_EQ(rows[1],
            "a.txt(3)\x81\x46"
            "xabc");
  EXPECT_EQ(rows[2], "b.txt(1)\x81\x46\x93\xfa\x96\x7b abc");
  EXPECT_EQ(w.form.GrepResults().Count(), 3u);
  // The results page is not marked modified and has nothing to undo.
  EXPECT_FALSE(w.form.ActiveEditor()->Modified);
  EXPECT_EQ(w.form.Panel(4)->text(), QString());  // no "変更あり" for the results
  EXPECT_FALSE(w.form.ActiveEditor()->List().UndoObj().CanUndo());
  EXPECT_EQ(w.grep->lblFileCount()->text(), QStringLiteral("マッチ数:3"));
  EXPECT_TRUE(w.grep->lbl_time()->text().startsWith(QStringLiteral("検索時間：")));
  EXPECT_EQ(w.grep->lblWarnings()->text(), QStringLiteral("読めなかったファイル:1"));
  // Exactly one message is shown, and rfind with position 0 checks that it starts with the
  // completion text.
  ASSERT_EQ(w.dialogs.Texts("message").size(), 1u);
  EXPECT_EQ(w.dialogs.Texts("message")[0].rfind("検索を完了しました", 0), 0u);
  // Once the run ends, the grep button is enabled again and the cancel button is disabled.
  EXPECT_TRUE(w.grep->GrepBtn()->isEnabled());
  EXPECT_FALSE(w.grep->Button3()->isEnabled());

  if (const QByteArray dir = qgetenv("PORO_GRAB_DIR"); !dir.isEmpty()) {
    QApplication::processEvents();
    w.grep->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/grep_window.png"));
    w.form.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/grep_page.png"));
  }

  // A second run rebuilds the page and its lists.
  w.Run(w.dir.path(), QStringLiteral("none"));
  ASSERT_EQ(w.Page().size(), 1u);
  EXPECT_EQ(w.form.GrepResults().Count(), 1u);
}

// The three runs fail on an unbalanced parenthesis, a folder that does not exist and a mask of
// spaces only, one message each; a fourth message would mean one of them was reported as complete.
TEST(GrepWindow, BadExpressionAndMissingFolderSaySoAndNeverCompleted) {
  GrepWindow w;
  w.File("a.txt", "abc\n");
  w.Run(w.dir.path(), QStringLiteral("ab(c"));
  w.Run(w.dir.filePath(QStringLiteral("missing")), QStringLiteral("abc"));
  w.Run(w.dir.path(), QStringLiteral("abc"), QStringLiteral("  "));
  const std::vector<std::string> shown = w.dialogs.Texts("message");
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].rfind("検索語の正規表現が正しくありません", 0), 0u) << shown[0];
  // The expression error gives the position of the character where the parse failed.
  EXPECT_NE(shown[0].find("文字目"), std::string::npos);
  EXPECT_EQ(shown[1].rfind("検索対象フォルダが見つかりません", 0), 0u) << shown[1];
  EXPECT_EQ(shown[2], "ファイル検索マスクを入力してください");
  EXPECT_TRUE(w.grep->GrepBtn()->isEnabled());
}

TEST(GrepWindow, CancelStopsTheRunAndKeepsTheHitsFound) {
  GrepWindow w;
  // 200 files of about 300 KB each, with the match on the first line, keep the run busy long
  // enough for the cancel click to land while it is still going.
  const std::string body(300000, 'a');
  for (int i = 0; i < 200; ++i)
    w.File(QStringLiteral("f%1.txt").arg(1000 + i), "needle\n" + body + "\n");
  w.grep->Edit1()->setText(w.dir.path());
  w.grep->Edit2()->setText(QStringLiteral("needle"));
  w.grep->GrepBtnClick();
  EXPECT_FALSE(w.grep->GrepBtn()->isEnabled());
  ASSERT_TRUE(w.grep->Button3()->isEnabled());
  w.grep->Button3()->click();
  w.WaitEnd();
  EXPECT_EQ(w.dialogs.Texts("message"), std::vector<std::string>{"検索を中断しました"});
  EXPECT_LT(w.form.GrepResults().Count(), 200u);
  // Every hit that was kept is on the page, with one row per result.
  EXPECT_EQ(static_cast<size_t>(w.form.ActiveEditor()->RowCount()), w.form.GrepResults().Count());
}

TEST(GrepWindow, CancelDropsHitsThePageHasNotShownAndSaysTheRunStopped) {
  // The worker most likely ends before the window takes anything: every hit is still waiting
  // when キャンセル is pressed. The run must stop there, not fill the page first, and it must not
  // be reported as complete with hits missing.
  GrepWindow w;
  for (int i = 0; i < 20; ++i)
    w.File(QStringLiteral("f%1.txt").arg(i), "needle\r\nneedle\r\n");
  w.grep->Edit1()->setText(w.dir.path());
  w.grep->Edit2()->setText(QStringLiteral("needle"));
  w.grep->GrepBtnClick();
  // The sleep blocks the GUI thread without processing events, so whatever the worker reports
  // stays queued until the cancel.
  QThread::msleep(300);
  w.grep->Button3()->click();
  w.WaitEnd();
  EXPECT_EQ(w.dialogs.Texts("message"), std::vector<std::string>{"検索を中断しました"});
  EXPECT_EQ(w.form.GrepResults().Count(), 0u);
  EXPECT_TRUE(w.grep->GrepBtn()->isEnabled());
}

// The grep runs on "." and the working folder is changed before the jump, so the file must be
// found through the canonical path of the folder that was searched.
TEST(GrepWindow, F10OpensTheHitsFileAtItsLineAfterTheFolderChanged) {
  GrepWindow w;
  w.File("one.txt", "first\r\nsecond hit\r\nthird\r\n");
  w.File("two.txt", "hit\r\n");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(w.dir.path()));
  w.Run(QStringLiteral("."), QStringLiteral("hit"));
  ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
  // The grep window is closed so that F10 goes to the editor widget.
  w.grep->close();

  TEditor* page = w.form.ActiveEditor();
  page->SetRow(0);
  QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
  QApplication::sendEvent(w.form.ActiveEditorWidget(), &f10);
  TEditor* opened = w.form.ActiveEditor();
  ASSERT_NE(opened, page);
  EXPECT_EQ(QString::fromStdString(opened->FileName),
            QDir(w.dir.path()).canonicalPath() + QStringLiteral("/one.txt"));
  EXPECT_EQ(opened->SelText(), "second hit");

  // A file that has gone since the grep is reported.
  w.form.Workspace().ActivateGrepPage();
  // Row 1 is the two.txt hit, and its file is deleted before the jump.
  w.form.ActiveEditor()->SetRow(1);
  QFile::remove(w.dir.filePath(QStringLiteral("two.txt")));
  w.form.al_GrepJumpExecute();
  const std::vector<std::string> shown = w.dialogs.Texts("message");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().rfind("ファイルが見つかりません", 0), 0u) << shown.back();
  QDir::setCurrent(before);
}

TEST(GrepWindow, ClosingDuringARunCancelsItFirst) {
  GrepWindow w;
  const std::string body(300000, 'a');
  for (int i = 0; i < 200; ++i)
    w.File(QStringLiteral("f%1.txt").arg(1000 + i), body + "\nneedle\n");
  w.grep->Edit1()->setText(w.dir.path());
  w.grep->Edit2()->setText(QStringLiteral("needle"));
  w.grep->GrepBtnClick();
  // Button4 closes the window; the run is already stopped when click returns, and no message is
  // shown.
  w.grep->Button4()->click();
  EXPECT_FALSE(w.grep->Running());
  EXPECT_FALSE(w.grep->isVisible());
  EXPECT_TRUE(w.dialogs.Texts("message").empty());
}

}  // namespace
}  // namespace poro
