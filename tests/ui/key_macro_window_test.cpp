// Key macros through the main window offscreen: keys and an input-method commit recorded from
// the focused editor widget, the status panels, playback into another page, save and load.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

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

TEST(KeyMacroWindow, TheMacroKeysAreNeverRecorded) {
  TScriptedDialogs dialogs;
  Tmx_form form(nullptr, &dialogs);
  form.show();
  TEditorWidget* editor = form.ActiveEditorWidget();
  editor->setFocus();
  QApplication::processEvents();
  form.al_Macro_RecExecute();
  Type(editor, Qt::Key_X, QStringLiteral("x"));
  // Ctrl+P reaches the editor while its command is disabled (during a recording): neither the
  // key nor the control character it types is recorded.
  Type(editor, Qt::Key_P, QStringLiteral("\x10"), Qt::ControlModifier);
  Type(editor, Qt::Key_Y, QStringLiteral("y"));
  // Ctrl+M is the command's shortcut: it ends the recording and is not part of it.
  Type(editor, Qt::Key_M, QStringLiteral("\r"), Qt::ControlModifier);
  EXPECT_EQ(form.mx_KeyMacro().State(), TKeyMacroState::Recorded);
  EXPECT_EQ(form.Panel(7)->text(), QStringLiteral("KEYマクロが記録されています"));
  std::string typed;
  for (const TKeyMacroRecord& rec : form.mx_KeyMacro().Records()) {
    EXPECT_FALSE(rec.Message == kCnKeyDown && (rec.CharCode == 'M' || rec.CharCode == 'P'))
        << rec.CharCode;
    if (rec.Message == kCnChar) typed += static_cast<char>(rec.CharCode);
  }
  EXPECT_EQ(typed, "xy");
}

TEST(KeyMacroWindow, EscStopsAPlayback) {
  TScriptedDialogs dialogs;
  Tmx_form form(nullptr, &dialogs);
  form.show();
  TEditorWidget* editor = form.ActiveEditorWidget();
  editor->setFocus();
  QApplication::processEvents();
  constexpr std::size_t kKeys = 20000;
  std::string text;
  for (std::size_t i = 0; i < kKeys; ++i)
    text += "CN_CHAR: 48386, CharCode: 120, KeyData: 0, Shift: 0, Ctrl: 0, Alt: 0 // x\r\n";
  ASSERT_TRUE(form.mx_KeyMacro().LoadFromString(text));
  // Esc arrives with the first events the playback serves.
  QTimer esc;
  std::size_t typed_at_esc = 0;
  QObject::connect(&esc, &QTimer::timeout, [&] {
    if (form.mx_KeyMacro().State() != TKeyMacroState::Playing) return;
    esc.stop();
    typed_at_esc = editor->Editor().Lines().GetTextStr().size();
    Type(QApplication::focusWidget() ? QApplication::focusWidget() : editor, Qt::Key_Escape,
         QStringLiteral("\x1b"));
  });
  esc.start(0);
  form.al_Macro_ExcecExecute();
  const std::string typed = editor->Editor().Lines().GetTextStr();
  EXPECT_GT(typed_at_esc, 0u);
  // The playback ends at the record after the Esc.
  EXPECT_LE(typed.size(), typed_at_esc + 1);
  EXPECT_LT(typed.size(), kKeys);
  EXPECT_EQ(typed.find_first_not_of('x'), std::string::npos);  // the Esc itself is not typed
  EXPECT_EQ(form.mx_KeyMacro().State(), TKeyMacroState::Recorded);
  EXPECT_EQ(dialogs.Texts("message"), std::vector<std::string>{"Cancel Execute mx_KeyMacro"});
  EXPECT_EQ(form.Panel(6)->text(), QString());
}

}  // namespace
}  // namespace poro
