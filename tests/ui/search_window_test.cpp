// The search window, find and find next, the replace dialog and the results pane offscreen:
// the history round trip through its INI file, the not-found message, Replace All as one undo
// step with its report, listing every line and jumping to documents after tabs moved or closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/mx_form.h"
#include "editor/editor.h"
#include "editor/ui/editor_widget.h"
#include "platform/scripted_dialogs.h"
#include "search/ui/replace_dialog.h"
#include "search/ui/search_form.h"
#include "settings/main_reg_items.h"
#include "workspace/search_state.h"

namespace poro {
namespace {

void Grab(QWidget* w, const char* name) {
  if (const QByteArray dir = qgetenv("PORO_GRAB_DIR"); !dir.isEmpty())
    w->grab().save(QString::fromLocal8Bit(dir) + "/" + name);
}

struct Window {
  Window() : form(nullptr, &dialogs) {
    store.SetIniFileName(QFile::encodeName(dir.filePath("PoroEditor.ini")).toStdString());
    AddMainRegItems(store.RegItems());
    form.SetSettingsStore(&store);
    form.resize(900, 600);
    form.show();
    QApplication::processEvents();
  }
  TEditor& E() { return *form.ActiveEditor(); }
  // Answers the search window with a pattern and options.
  void Answer(const QString& pattern, bool forward = true, bool match_case = false) {
    form.RunSearchForm = [=](TFormSearch& f) {
      f.ComboBox1->setEditText(pattern);
      (forward ? f.rbForward : f.rbBackward)->setChecked(true);
      f.chkMatchCase->setChecked(match_case);
      return f.OkClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
  }
  QTemporaryDir dir;
  TRegManager store;
  TScriptedDialogs dialogs;
  Tmx_form form;
};

TEST(SearchWindow, HistoryAndOptionsRoundTripThroughTheirIniFile) {
  QTemporaryDir dir;
  TRegManager store;
  store.SetIniFileName(QFile::encodeName(dir.filePath("PoroEditorKensaku.ini")).toStdString());
  AddSearchRegItems(store.RegItems());
  {
    TFormSearch f(store, "", nullptr);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("検索"));
    EXPECT_TRUE(f.rbForward->isChecked());
    for (const char* p : {"one", "two", "one"}) {
      f.ComboBox1->setEditText(QString::fromUtf8(p));
      ASSERT_TRUE(f.OkClick());
    }
    f.chkWholeWord->setChecked(true);
    f.rbBackward->setChecked(true);
    f.ComboBox1->setEditText(QStringLiteral("検索"));
    ASSERT_TRUE(f.OkClick());
    EXPECT_EQ(f.ChosenPattern(), "\x8C\x9F\x8D\xF5");
    EXPECT_EQ(f.Options(), TSearchOptions(soWholeWord));
  }
  // A new window reads it all back; the suggestion wins over the history's first item.
  TFormSearch g(store, "word", nullptr);
  EXPECT_EQ(g.ComboBox1->count(), 3);
  EXPECT_EQ(g.ComboBox1->itemText(0), QStringLiteral("検索"));
  EXPECT_EQ(g.ComboBox1->itemText(1), QStringLiteral("one"));
  EXPECT_EQ(g.ComboBox1->currentText(), QStringLiteral("word"));
  EXPECT_EQ(g.ComboBox2->currentText(), QStringLiteral("word"));
  EXPECT_TRUE(g.chkWholeWord->isChecked());
  EXPECT_TRUE(g.rbBackward->isChecked());
  // Editing one pattern box edits the other.
  g.ComboBox2->setEditText(QStringLiteral("other"));
  EXPECT_EQ(g.ComboBox1->currentText(), QStringLiteral("other"));
  g.show();
  QApplication::processEvents();
  Grab(&g, "search_window.png");
  // No history without a suggestion: the first item is offered.
  TFormSearch h(store, "", nullptr);
  EXPECT_EQ(h.ComboBox1->currentText(), QStringLiteral("検索"));
}

TEST(SearchWindow, FindFindNextAndNotFound) {
  Window w;
  w.E().WmSetText("alpha beta\r\nbeta gamma beta\r\n");
  w.E().SetRowCol(0, 0);
  w.Answer(QStringLiteral("beta"));
  w.form.Action("al_Serch")->trigger();
  EXPECT_EQ(w.E().HitLength(), 4);
  EXPECT_EQ(w.E().SelStart(), 6);
  w.form.Action("al_F3")->trigger();
  EXPECT_EQ(w.E().SelStart(), 12);
  w.form.Action("al_F3")->trigger();
  EXPECT_EQ(w.E().SelStart(), 23);
  EXPECT_TRUE(w.dialogs.Texts("message").empty());
  w.form.Action("al_F3")->trigger();
  ASSERT_EQ(w.dialogs.Texts("message").size(), 1u);
  EXPECT_EQ(w.dialogs.Texts("message")[0], "検索文字列  ' beta '\r\nは見つかりませんでした。");
  // Backwards from the end, then F3 goes forwards from then on.
  w.E().ClearSelection();
  w.E().SetRow(w.E().RowCount());
  w.Answer(QStringLiteral("beta"), false);
  w.form.Action("al_Serch")->trigger();
  EXPECT_EQ(w.E().SelStart(), 23);
  EXPECT_FALSE(w.form.LastOptions.Contains(soDown));
  w.form.Action("al_F3")->trigger();
  EXPECT_TRUE(w.form.LastOptions.Contains(soDown));
  // The document editors show hits drawn as hits.
  EXPECT_EQ(w.E().Selection().State, TSelectState::Hit);
}

TEST(ReplaceDialog, ReplaceStepsAndReplaceAllIsOneUndoStep) {
  Window w;
  w.E().WmSetText("aAa xa\r\nA");
  w.form.Action("al_Replace")->trigger();
  TReplaceDialog* d = w.form.ReplaceDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  d->FindEdit->setText(QStringLiteral("a"));
  d->ReplaceEdit->setText(QStringLiteral("b"));
  QApplication::processEvents();
  Grab(d, "replace_dialog.png");
  // Find shows the first hit; Replace replaces exactly the hit Find showed (case folded as Find
  // found it) and shows the next.
  d->FindButton->click();
  EXPECT_EQ(w.E().SelStart(), 0);
  d->ReplaceButton->click();
  EXPECT_EQ(w.E().WmGetText(), "bAa xa\r\nA");
  EXPECT_EQ(w.E().SelStart(), 1);
  d->ReplaceButton->click();
  EXPECT_EQ(w.E().WmGetText(), "bba xa\r\nA");
  // Replace All from the top, whatever the caret and selection.
  w.E().ClearSelection();
  w.E().SetRowCol(1, 1);
  const std::string before = w.E().WmGetText();
  d->ReplaceAllButton->click();
  EXPECT_EQ(w.E().WmGetText(), "bbb xb\r\nb");
  ASSERT_EQ(w.dialogs.Texts("message").size(), 1u);
  EXPECT_EQ(w.dialogs.Texts("message")[0], "置換を完了しました（3件）");
  w.form.UpdateActions();
  ASSERT_TRUE(w.form.Action("al_Undo")->isEnabled());
  w.form.Action("al_Undo")->trigger();
  EXPECT_EQ(w.E().WmGetText(), before);
  w.form.UpdateActions();
  ASSERT_TRUE(w.form.Action("al_Redo")->isEnabled());
  w.form.Action("al_Redo")->trigger();
  EXPECT_EQ(w.E().WmGetText(), "bbb xb\r\nb");
  d->close();
}

TEST(ResultsPane, ListsEveryLineAndJumpsToDocumentsAfterTabsMoved) {
  Window w;
  w.E().WmSetText("one key\r\ntwo\r\nkey three");
  w.form.al_NewExecute();
  w.E().WmSetText("nothing\r\nKEY four");
  w.form.ListAll("key");
  EXPECT_TRUE(w.form.ResultsPanel()->isVisible());
  EXPECT_EQ(w.form.Panel(6)->text(), QStringLiteral("検索結果：3"));
  TEditor& pane = w.form.ed_SerchResult()->Editor();
  EXPECT_EQ(pane.RowCount(), 3);
  EXPECT_EQ(pane.GetRowText(2), "\x96\xB3\x91\xE8(2)(2):  KEY four");
  EXPECT_TRUE(w.form.Action("al_CloseKensaku")->isEnabled() ||
              (w.form.UpdateActions(), w.form.Action("al_CloseKensaku")->isEnabled()));
  QApplication::processEvents();
  Grab(&w.form, "results_pane.png");

  // Keys typed in the pane change nothing.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(w.form.ed_SerchResult(), &key);
  EXPECT_EQ(pane.GetRowText(0).substr(0, 4), "\x96\xB3\x91\xE8");

  // Move the second page in front of the first: the third result still means that document.
  w.form.Workspace().MovePage(1, 0);
  pane.SetRowCol(2, 3);
  w.form.SerchResultClick();
  EXPECT_EQ(pane.SelText(), pane.GetRowText(2));
  w.form.SerchResultDblClick();
  EXPECT_EQ(w.form.Workspace().ActiveIndex(), 0);
  EXPECT_EQ(w.E().SelText(), "KEY four");
  pane.SetRowCol(1, 0);
  w.form.SerchResultDblClick();
  EXPECT_EQ(w.form.Workspace().ActiveIndex(), 1);
  EXPECT_EQ(w.E().SelText(), "key three");
  EXPECT_EQ(w.E().TopRow(), 2);

  // Close the first document (now at index 1; listed second, from row 1): its results say it
  // is gone.
  w.form.ListAll("key");
  w.dialogs.YesNoCancelAnswers.push_back(TAnswer::No);
  w.form.Workspace().ClosePage(w.form.Workspace().Page(1));
  pane.SetRowCol(1, 0);
  w.dialogs.Shown.clear();
  w.form.SerchResultDblClick();
  ASSERT_EQ(w.dialogs.Texts("message").size(), 1u);
  EXPECT_EQ(w.dialogs.Texts("message")[0], "この検索結果の文書は既に閉じられています。");

  w.form.Action("al_CloseKensaku")->trigger();
  EXPECT_FALSE(w.form.ResultsPanel()->isVisible());
  EXPECT_EQ(w.form.Panel(6)->text(), QString());
}

TEST(ResultsPane, NothingFoundSaysSo) {
  Window w;
  w.E().WmSetText("abc");
  w.form.ListAll("zzz");
  EXPECT_FALSE(w.form.ResultsPanel()->isVisible());
  ASSERT_EQ(w.dialogs.Texts("message").size(), 1u);
  EXPECT_EQ(w.dialogs.Texts("message")[0], "検索文字列  ' zzz '\r\nは見つかりませんでした。");
}

}  // namespace
}  // namespace poro
