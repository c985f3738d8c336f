// Key macros through the main window offscreen: keys and an input-method commit recorded from
// the focused editor widget, the status panels, playback into another page, save and load.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>

#include "app/mx_form.h"
#include "editor/editor.h"
#include "editor/ui/editor_widget.h"
#include "macro/key_macro.h"
#include "platform/scripted_dialogs.h"

namespace poro {
namespace {

void Type(QWidget* to, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(to, &press);
}

TEST(KeyMacroWindow, RecordsTheFocusedEditorAndPlaysIntoAnotherPage) {
  TScriptedDialogs dialogs;
  Tmx_form form(nullptr, &dialogs);
  form.show();
  QTemporaryDir dir;
  TEditorWidget* first = form.ActiveEditorWidget();
  first->setFocus();
  QApplication::processEvents();

  form.al_Macro_RecExecute();
  EXPECT_EQ(form.Panel(6)->text(), QStringLiteral("KEYマクロの記録中！"));
  Type(first, Qt::Key_A, QStringLiteral("a"));
  Type(first, Qt::Key_B, QStringLiteral("b"));
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("日"));
  QApplication::sendEvent(first, &commit);
  Type(first, Qt::Key_Left, {}, Qt::ShiftModifier);
  form.al_Macro_RecExecute();
  EXPECT_EQ(form.Panel(6)->text(), QString());
  EXPECT_EQ(form.Panel(7)->text(), QStringLiteral("KEYマクロが記録されています"));
  EXPECT_EQ(first->Editor().Lines().GetTextStr(), "ab\x93\xfa");
  const std::vector<TKeyMacroRecord>& r = form.mx_KeyMacro().Records();
  ASSERT_FALSE(r.empty());
  int ime = 0;
  for (const TKeyMacroRecord& rec : r)
    if (rec.Message == kWmImeChar) {
      ++ime;
      EXPECT_EQ(rec.CharCode, 0x93FA);
    }
  EXPECT_EQ(ime, 1);

  form.al_NewExecute();
  TEditorWidget* second = form.ActiveEditorWidget();
  ASSERT_NE(second, first);
  second->setFocus();
  QApplication::processEvents();
  form.al_Macro_ExcecExecute();
  EXPECT_EQ(second->Editor().Lines().GetTextStr(), "ab\x93\xfa");
  EXPECT_EQ(second->Editor().SelText(), "\x93\xfa");
  EXPECT_EQ(first->Editor().Lines().GetTextStr(), "ab\x93\xfa");

  // Saved and loaded back through the dialogs.
  const std::string file = dir.filePath(QStringLiteral("m.pma")).toStdString();
  dialogs.SaveAnswers.push_back(file);
  form.al_Macro_saveExecute();
  EXPECT_EQ(form.Panel(7)->text(), QStringLiteral("アクティブKEYマクロ：m"));
  const std::vector<TKeyMacroRecord> saved = r;
  form.mx_KeyMacro().Clear();
  dialogs.OpenAnswers.push_back({file});
  form.al_Macro_LoadExecute();
  EXPECT_EQ(form.mx_KeyMacro().Records(), saved);
  EXPECT_EQ(form.mx_KeyMacro().State(), TKeyMacroState::Recorded);
  EXPECT_TRUE(dialogs.AllAnswersUsed());
}

}  // namespace
}  // namespace poro
