// The macro window offscreen: a program printing and changing the active document, Esc and
// the stop button ending a long run, Run disabled meanwhile, and a program opened but not run.
#include "macro/ui/fm_zad.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>

#include "app/mx_form.h"
#include "editor/editor.h"
#include "editor/ui/editor_widget.h"
#include "platform/scripted_dialogs.h"

namespace poro {
namespace {

// Program replaces the text of the editor inside the macro window, and Button1Click then runs that
// text.
struct ZadWindow {
  ZadWindow() : form(nullptr, &dialogs) {
    form.show();
    form.al_ZADExecute();
    zad = form.fm_ZAD();
  }
  void Program(const std::string& text) { zad->mx_ZADEditor()->Editor().Lines().SetTextStr(text); }
  TScriptedDialogs dialogs;
  Tmx_form form;
  Tfm_ZAD* zad = nullptr;
};

TEST(ZadWindow, RunsTheProgramAgainstTheActiveDocument) {
  ZadWindow w;
  ASSERT_TRUE(w.zad->isVisible());
  EXPECT_EQ(w.zad->windowTitle(), QStringLiteral("ZADエディタ（仮）"));
  w.form.ActiveEditor()->Lines().SetTextStr("line one\r\n");
  w.Program("begin\r\n  Print('a');\r\n  Print(Lines(0));\r\n  LineAdd('x')\r\nend\r\n");
  // The program runs twice. Memo1 keeps the output of both runs, and each run appends an "x" line
  // to the document.
  w.zad->Button1Click();
  w.zad->Button1Click();
  EXPECT_EQ(w.zad->Memo1()->toPlainText(), QStringLiteral("a\nline one\na\nline one"));
  EXPECT_EQ(w.form.ActiveEditor()->Lines().GetTextStr(), "line one\r\nx\r\nx\r\n");
  EXPECT_TRUE(w.dialogs.Texts("message").empty());

  // Setting Row to 0 is refused with a message, because Row must be 1 or more.
  w.Program("Row := 0");
  w.zad->Button1Click();
  EXPECT_EQ(w.dialogs.Texts("message"),
            std::vector<std::string>{"Rowプロパティは1以上を設定してください"});

  if (const QByteArray dir = qgetenv("PORO_GRAB_DIR"); !dir.isEmpty())
    w.zad->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/zad_window.png"));
}

TEST(ZadWindow, DelStrShowsWholeCharactersFromTheCaretColumn) {
  ZadWindow w;
  w.form.ActiveEditor()->Lines().SetTextStr("a\x93\xfa\x96\x7b\x8c\xea");  // "a日本語"
  // From the column of 日, three bytes would end inside 本: only 日 is shown. From the column of
  // 本, four bytes are 本語.
  w.Program("begin Col := 1; DelStr(3); Col := 3; DelStr(4) end");
  w.zad->Button1Click();
  EXPECT_EQ(w.dialogs.Texts("message"), (std::vector<std::string>{"日", "本語"}));
}

TEST(ZadWindow, EscFromAnyControlStopsALongRun) {
  ZadWindow w;
  // The loop never ends, so the run stops only through Esc or the stop button.
  w.Program("var i: Integer; begin i := 0; while 1 do i := i + 1 end");
  bool run_disabled = false;
  // The timer fires after 200 ms, while Button1Click is still inside the run. It checks that Run
  // is disabled, then sends Esc to Memo1 rather than to the program editor.
  QTimer::singleShot(200, [&] {
    run_disabled = !w.zad->Button1()->isEnabled();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w.zad->Memo1(), &esc);
  });
  // This call returns only after the run has been stopped.
  w.zad->Button1Click();
  EXPECT_TRUE(run_disabled);
  EXPECT_FALSE(w.zad->Running());
  EXPECT_TRUE(w.zad->Button1()->isEnabled());
  EXPECT_EQ(w.dialogs.Texts("message"), std::vector<std::string>{"実行を中断しました"});

  // The stop button does the same.
  QTimer::singleShot(200, [&] { w.zad->StopButton()->click(); });
  w.zad->Button1Click();
  EXPECT_FALSE(w.zad->Running());
  EXPECT_EQ(w.dialogs.Texts("message").size(), 2u);
}

TEST(ZadWindow, AnOpenedProgramIsShownAndNotRun) {
  ZadWindow w;
  QTemporaryDir dir;
  const std::string file = dir.filePath(QStringLiteral("p.zad")).toStdString();
  std::ofstream(file, std::ios::binary) << "Print('opened')\r\n";
  // The scripted dialog answers the open request with this file.
  w.dialogs.OpenAnswers.push_back({file});
  w.zad->OpenProgram();
  EXPECT_EQ(w.zad->mx_ZADEditor()->Editor().Lines().Get(0), "Print('opened')");
  // The output memo stays empty, which shows the program was loaded but not run.
  EXPECT_TRUE(w.zad->Memo1()->toPlainText().isEmpty());
  const std::string saved = dir.filePath(QStringLiteral("q.zad")).toStdString();
  w.dialogs.SaveAnswers.push_back(saved);
  w.zad->SaveProgram();
  std::ifstream in(saved, std::ios::binary);
  // Saving writes the line back with its "\r\n", so the file is byte-for-byte what was opened.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Print('opened')\r\n");
}

}  // namespace
}  // namespace poro
