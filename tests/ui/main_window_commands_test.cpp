// The main window's action list offscreen: every action, menu, context menu and tool-bar entry,
// the enabled and checked states for a table of window states, the text commands through the
// window, the split view, transparency and the panes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <map>

#include "app/mx_form.h"
#include "editor/editor.h"
#include "editor/ui/editor_widget.h"
#include "platform/scripted_dialogs.h"

namespace poro {
namespace {

struct Window {
  Window() : form(nullptr, &dialogs) {
    form.resize(900, 600);
    form.show();
    QApplication::processEvents();
  }
  TEditor& E() { return *form.ActiveEditor(); }
  bool Enabled(const char* name) {
    form.UpdateActions();
    return form.Action(name)->isEnabled();
  }
  bool Checked(const char* name) {
    form.UpdateActions();
    return form.Action(name)->isChecked();
  }
  void Run(const char* name) {
    form.UpdateActions();
    ASSERT_TRUE(form.Action(name)->isEnabled()) << name;
    form.Action(name)->trigger();
  }
  TScriptedDialogs dialogs;
  Tmx_form form;
};

std::vector<QString> Names(const QList<QAction*>& actions) {
  std::vector<QString> names;
  for (QAction* a : actions)
    names.push_back(a->isSeparator() ? QStringLiteral("-") : a->objectName());
  return names;
}

TEST(MainWindowCommands, EveryActionHasItsCaptionShortcutHintAndPlace) {
  Window w;
  for (const TCommandInfo& c : CommandTable()) {
    QAction* a = w.form.Action(c.Name);
    ASSERT_NE(a, nullptr) << c.Name;
    EXPECT_EQ(a->text().toStdString(), c.Caption);
    EXPECT_EQ(a->shortcut(), QKeySequence::fromString(QString::fromUtf8(
                                 c.Shortcut.data(), qsizetype(c.Shortcut.size()))))
        << c.Name;
    EXPECT_EQ(a->shortcut().isEmpty(), c.Shortcut.empty()) << c.Name;
  }
  EXPECT_EQ(w.form.Action("al_SaveALL")->toolTip(), QStringLiteral("ファイルを全て保存(&D)"));
  EXPECT_EQ(w.form.Action("al_Cut")->toolTip(), QStringLiteral("切り取り"));

  const QList<QAction*> menus = w.form.menuBar()->actions();
  ASSERT_EQ(menus.size(), 7);
  EXPECT_EQ(menus[1]->text(), QStringLiteral("編集(&E)"));
  EXPECT_EQ(Names(menus[4]->menu()->actions()),
            (std::vector<QString>{"al_AlphB", "al_number", "al_ULine", "-", "al_CloseKensaku"}));
  const std::vector<QString> popup = Names(w.form.mx_PopupMenu()->actions());
  ASSERT_EQ(popup.size(), EditorContextMenuLayout().size());
  EXPECT_EQ(popup.front(), QStringLiteral("al_Undo"));
  EXPECT_EQ(popup.back(), QStringLiteral("al_TabAllClose"));
  const std::vector<QString> tools = Names(w.form.mx_ToolBar()->actions());
  ASSERT_EQ(tools.size(), ToolBarLayout().size());
  EXPECT_EQ(tools[7], QStringLiteral("-"));
  // Every tool-bar button has an image: the theme's or our own.
  for (QAction* a : w.form.mx_ToolBar()->actions())
    if (!a->isSeparator()) {
      EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
}

TEST(MainWindowCommands, EnabledAndCheckedFollowTheWindow) {
  Window w;
  // An empty untitled page.
  EXPECT_FALSE(w.Enabled("al_Copy"));
  EXPECT_FALSE(w.Enabled("al_Undo"));
  EXPECT_FALSE(w.Enabled("al_CloseKensaku"));
  EXPECT_FALSE(w.Enabled("al_GrepJump"));
  EXPECT_TRUE(w.Enabled("al_New"));
  EXPECT_TRUE(w.Enabled("al_lineOrikaeshi"));
  EXPECT_FALSE(w.Checked("al_BoxSelect"));
  EXPECT_FALSE(w.Checked("al_WindowP"));
  // A command without a handler is disabled until one is bound.
  EXPECT_TRUE(w.Enabled("al_Macro_Rec"));
  w.form.SetCommandHandler("al_Macro_Rec", nullptr);
  EXPECT_FALSE(w.Enabled("al_Macro_Rec"));
  w.form.SetCommandHandler("al_Macro_Rec", [] {});
  EXPECT_TRUE(w.Enabled("al_Macro_Rec"));

  // Typed text and a selection.
  w.E().KeyPress('a');
  w.E().KeyPress('b');
  EXPECT_TRUE(w.Enabled("al_Undo"));
  EXPECT_FALSE(w.Enabled("al_Redo"));
  EXPECT_FALSE(w.Enabled("al_Kai"));
  w.Run("al_SelectAll");
  EXPECT_TRUE(w.Enabled("al_Copy"));
  EXPECT_TRUE(w.Enabled("al_Kai"));
  EXPECT_TRUE(w.Enabled("al_IndentPlus"));
  w.Run("al_Undo");
  EXPECT_TRUE(w.Enabled("al_Redo"));

  // The toggles and their check marks.
  const bool wrap = w.E().WordWrap();
  w.Run("al_lineOrikaeshi");
  EXPECT_EQ(w.E().WordWrap(), !wrap);
  EXPECT_EQ(w.Checked("al_lineOrikaeshi"), !wrap);
  w.Run("al_BoxSelect");
  EXPECT_TRUE(w.Checked("al_BoxSelect"));
  EXPECT_EQ(w.form.Panel(3)->text(), QStringLiteral("矩形選択"));
  w.Run("al_BoxSelect");
  EXPECT_EQ(w.form.Panel(3)->text(), QString());
  const bool underline = w.E().Marks().Underline().Visible();
  w.Run("al_ULine");
  EXPECT_EQ(w.Checked("al_ULine"), !underline);
  w.Run("al_Exploer");
  EXPECT_TRUE(w.Checked("al_Exploer"));
  EXPECT_TRUE(w.form.FileListPane()->isVisible());
  w.Run("al_Exploer");
  EXPECT_FALSE(w.form.FileListPane()->isVisible());

  // The grep results page: no temporary word wrap there.
  w.form.Workspace().ActivateGrepPage();
  EXPECT_FALSE(w.Enabled("al_lineOrikaeshi"));
  w.form.SetCommandHandler("al_GrepJump", [] {});
  EXPECT_TRUE(w.Enabled("al_GrepJump"));
  w.form.Workspace().SetActivePage(0);
  EXPECT_FALSE(w.Enabled("al_GrepJump"));
}

TEST(MainWindowCommands, LineNumberToggleFlipsRulerAndBarEachFromItsOwnState) {
  Window w;
  w.E().Ruler().SetVisible(true);
  w.E().Leftbar().SetVisible(false);
  w.Run("al_number");
  EXPECT_FALSE(w.E().Ruler().Visible());
  EXPECT_TRUE(w.E().Leftbar().Visible());
  EXPECT_TRUE(w.Checked("al_number"));
}

TEST(MainWindowCommands, TransparencyTwiceLeavesTheWindowOpaque) {
  Window w;
  w.form.TransparencySupported = true;
  w.Run("al_AlphB");
  EXPECT_TRUE(w.Checked("al_AlphB"));
  EXPECT_EQ(w.form.Panel(2)->text(), QStringLiteral("透明"));
  EXPECT_LT(w.form.windowOpacity(), 0.7);
  w.Run("al_AlphB");
  EXPECT_FALSE(w.Checked("al_AlphB"));
  EXPECT_EQ(w.form.Panel(2)->text(), QString());
  EXPECT_DOUBLE_EQ(w.form.windowOpacity(), 1.0);
  // Where the window system cannot show it, the command is off.
  w.form.TransparencySupported = false;
  EXPECT_FALSE(w.Enabled("al_AlphB"));
}

// Qt fires neither action when two share a key, so no key may belong to two actions; Ctrl+G
// is grep's.
TEST(MainWindowCommands, NoKeyBelongsToTwoActions) {
  Window w;
  std::map<QString, QString> owner;
  for (QAction* a : w.form.findChildren<QAction*>()) {
    const QString key = a->shortcut().toString(QKeySequence::PortableText);
    if (key.isEmpty()) continue;
    EXPECT_TRUE(owner.emplace(key, a->objectName()).second)
        << key.toStdString() << " " << a->objectName().toStdString() << " "
        << owner[key].toStdString();
  }
  EXPECT_EQ(owner[QStringLiteral("Ctrl+G")], QStringLiteral("al_Grep"));
  EXPECT_EQ(owner[QStringLiteral("Ctrl+N")], QStringLiteral("al_number"));
  EXPECT_TRUE(w.form.Action("al_AlphB")->shortcut().isEmpty());
}

TEST(MainWindowCommands, TextCommandsOnTheSelection) {
  Window w;
  TEditor& e = w.E();
  w.form.BreakCount = 3;
  e.WmSetText("a\x88\x9f\x88\x9f");  // a亜亜: byte 3 is a trail byte
  w.Run("al_SelectAll");
  w.Run("al_Kai");
  EXPECT_EQ(e.WmGetText(), "a\x88\x9f\r\n\x88\x9f\r\n");
  // One undo step gives the line back.
  w.Run("al_Undo");
  EXPECT_EQ(e.WmGetText(), "a\x88\x9f\x88\x9f");

  e.WmSetText("ab\x83\x41z");  // abアz: the trail byte of ア is "A"
  w.Run("al_SelectAll");
  w.Run("al_Upper");
  EXPECT_EQ(e.WmGetText(), "AB\x83\x41Z");
  w.Run("al_SelectAll");
  w.Run("al_Lower");
  EXPECT_EQ(e.WmGetText(), "ab\x83\x41z");

  // Quote copy whatever the clipboard held: here nothing at all.
  Clipboard* clip = e.GetClipboard();
  ASSERT_NE(clip, nullptr);
  clip->SetText(TClipboardText{});
  w.form.QuoteString = "> ";
  e.WmSetText("one\r\ntwo\r\n");
  w.Run("al_SelectAll");
  w.Run("al_CopyEx");
  EXPECT_EQ(clip->GetText().Bytes, "> one\r\n> two\r\n> \r\n");
}

TEST(MainWindowCommands, SplitViewSharesOneDocument) {
  Window w;
  TEditor& e = w.E();
  e.WmSetText("line1\r\nline2\r\n");
  w.Run("al_WindowP");
  ASSERT_TRUE(w.form.IsSplit());
  EXPECT_TRUE(w.Checked("al_WindowP"));
  TEditorWidget* sub = w.form.SubEditor();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(&sub->Editor().List(), &e.List());
  sub->Editor().SetRowCol(0, 0);
  sub->Editor().KeyPress('X');
  EXPECT_EQ(e.GetRowText(0), "Xline1");
  // The line-number toggle reaches both views.
  w.Run("al_number");
  EXPECT_EQ(sub->Editor().Leftbar().Visible(), e.Leftbar().Visible());
  QApplication::processEvents();
  const QImage shot = w.form.grab().toImage();
  if (const QByteArray dir = qgetenv("PORO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/main_window_split.png"));
  w.Run("al_WindowP");
  EXPECT_FALSE(w.form.IsSplit());
  EXPECT_EQ(w.form.SubEditor(), nullptr);
  EXPECT_EQ(e.GetRowText(0), "Xline1");
  // The primary editor is on its page again and still edits.
  e.SetRowCol(1, 0);
  e.KeyPress('Y');
  EXPECT_EQ(e.GetRowText(1), "Yline2");
}

}  // namespace
}  // namespace poro
