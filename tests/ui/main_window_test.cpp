// The main window offscreen: title and status panels, page switching by key and by tab, tab
// order, settings copied into a new page, the grep page refusing typing, file drops and the
// marks drawn for tabs and full-width spaces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <fstream>

#include "app/mx_form.h"
#include "editor/editor.h"
#include "editor/ui/editor_widget.h"
#include "platform/scripted_dialogs.h"

namespace poro {
namespace {

// Converts a Qt path to the 8-bit form the local file system uses, so that std::ofstream opens the
// same file that Qt later reads, non-ASCII names included.
std::string Native(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

void WriteBytes(const QString& path, const std::string& bytes) {
  // Binary mode keeps bytes such as \r\n exactly as given. The temporary stream is flushed and
  // closed at the end of the statement, so the file is complete when the helper returns.
  std::ofstream(Native(path), std::ios::binary) << bytes;
}

// Sends one key press synchronously, with no matching release. The text stays empty unless the key
// should type a character, as in the grep page check.
void Key(QWidget* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
         const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(to, &press);
}

// Members are built in declaration order, so dialogs exists before form takes its address, and dir
// exists before the constructor body checks it. Each test starts with the window already shown.
struct Window {
  Window() : form(nullptr, &dialogs) {
    form.show();
    EXPECT_TRUE(dir.isValid());
  }
  QString File(const QString& name, const std::string& bytes) {
    // The file lives in the temporary folder, which is removed with its files when the Window is
    // destroyed.
    const QString path = dir.filePath(name);
    WriteBytes(path, bytes);
    return path;
  }
  // The tests read panel 1 for insert or overwrite, panel 4 for the changed state and panel 5 for
  // the file count.
  QString Panel(int i) const { return form.Panel(i)->text(); }
  // Captions are read from the tab widget, not the workspace, so the checks see the tabs as the
  // user sees them.
  QStringList Tabs() const {
    QStringList tabs;
    for (int i = 0; i < form.mx_PageControl()->count(); ++i)
      tabs << form.mx_PageControl()->tabText(i);
    return tabs;
  }

  TScriptedDialogs dialogs;
  Tmx_form form;
  QTemporaryDir dir;
};

TEST(MainWindow, StartsWithOneUntitledPageAndItsPanels) {
  Window w;
  EXPECT_EQ(w.form.windowTitle(), QStringLiteral("ぽろエディタ - 無題(1)"));
  EXPECT_EQ(w.Tabs(), QStringList{QStringLiteral("無題(1)")});
  EXPECT_EQ(w.Panel(1), QStringLiteral("挿入"));
  EXPECT_EQ(w.Panel(4), QString());
  EXPECT_EQ(w.Panel(5), QStringLiteral("ファイル数:1"));
  ASSERT_NE(w.form.ActiveEditorWidget(), nullptr);
  // Each page is a container that holds the editor widget, so the current tab widget is compared
  // with the editor's parent.
  EXPECT_EQ(w.form.mx_PageControl()->currentWidget(), w.form.ActiveEditorWidget()->parentWidget());
}

TEST(MainWindow, OpeningSwitchingAndClosingKeepTitleTabsAndPanelsInStep) {
  Window w;
  const QString a = w.File(QStringLiteral("a.txt"), "a\r\n");
  const QString b = w.File(QStringLiteral("b.pas"), "b\r\n");
  const QString ro = w.File(QStringLiteral("ro.txt"), "r");
  // Owner-read permission only makes this file open read-only, which the title later shows with
  // the read-only marker.
  QFile::setPermissions(ro, QFileDevice::ReadOwner);
  // Of the four paths, only the three existing files become pages, so the count panel reads 3.
  w.form.OpenCommandLine({a, b, ro, w.dir.filePath(QStringLiteral("missing.txt"))});
  // Tab captions drop the folder and the extension, while the title carries the full path.
  EXPECT_EQ(w.Tabs(), (QStringList{"a", "b", "ro"}));
  EXPECT_EQ(w.form.mx_PageControl()->currentIndex(), 0);  // the first file is active
  EXPECT_EQ(w.form.windowTitle(), QStringLiteral("ぽろエディタ - ") + a);
  EXPECT_EQ(w.Panel(5), QStringLiteral("ファイル数:3"));

  QWidget* editor = w.form.ActiveEditorWidget();
  // Ctrl+PageUp moves one page to the right. On the last page it leaves the index unchanged rather
  // than wrapping, as the later check shows.
  Key(editor, Qt::Key_PageUp, Qt::ControlModifier);  // to the right
  EXPECT_EQ(w.form.Workspace().ActiveIndex(), 1);
  EXPECT_EQ(w.form.mx_PageControl()->currentIndex(), 1);
  EXPECT_EQ(w.form.windowTitle(), QStringLiteral("ぽろエディタ - ") + b);
  // Changing the tab widget's index must also move the workspace's active page and the title, so
  // both sides stay in step.
  w.form.mx_PageControl()->setCurrentIndex(2);  // a click on the tab
  EXPECT_EQ(w.form.Workspace().ActiveIndex(), 2);
  EXPECT_EQ(w.form.windowTitle(), QStringLiteral("ぽろエディタ【読み取り専用】 - ") + ro);
  Key(w.form.ActiveEditorWidget(), Qt::Key_PageUp, Qt::ControlModifier);  // the last: stays
  EXPECT_EQ(w.form.Workspace().ActiveIndex(), 2);
  Key(w.form.ActiveEditorWidget(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(w.form.Workspace().ActiveIndex(), 1);

  // A changed document shows "変更あり"; switching pages shows each page's own state.
  w.form.ActiveEditor()->Lines().Add("more");
  EXPECT_EQ(w.Panel(4), QStringLiteral("変更あり"));
  // Panel 4 is refreshed from the page that becomes active, not kept from the previous one.
  w.form.mx_PageControl()->setCurrentIndex(0);
  EXPECT_EQ(w.Panel(4), QString());
  w.form.mx_PageControl()->setCurrentIndex(1);
  EXPECT_EQ(w.Panel(4), QStringLiteral("変更あり"));

  // Closing it asks; No closes it and the page to its right comes forward.
  w.dialogs.YesNoCancelAnswers = {TAnswer::No};
  // Closes page b. The scripted No answers the save question, so the change is dropped and ro, the
  // page to the right, becomes active.
  w.form.al_TabCloseExecute();
  EXPECT_EQ(w.Tabs(), (QStringList{"a", "ro"}));
  EXPECT_EQ(w.form.windowTitle(), QStringLiteral("ぽろエディタ【読み取り専用】 - ") + ro);
  EXPECT_EQ(w.Panel(5), QStringLiteral("ファイル数:2"));
  // Texts records every question shown, so this also proves that exactly one save question was
  // asked, naming the file with its extension.
  EXPECT_EQ(w.dialogs.Texts("yesnocancel"), std::vector<std::string>{"b.pas を保存しますか？"});
}

TEST(MainWindow, ClosingAsksAboutChangesAndTheExitConfirmation) {
  Window w;
  w.form.ActiveEditor()->Lines().Add("unsaved");
  w.dialogs.YesNoCancelAnswers = {TAnswer::Cancel};
  // Cancel on the save question vetoes the close, so close() returns false and the window stays
  // up.
  EXPECT_FALSE(w.form.close());
  EXPECT_TRUE(w.form.isVisible());
  // With ConfirmExit on, a close asks the save question and then the yes/no exit question.
  // Answering false refuses the exit even after No on the save question.
  w.form.ConfirmExit = true;
  w.dialogs.YesNoCancelAnswers = {TAnswer::No};
  w.dialogs.YesNoAnswers = {false};
  EXPECT_FALSE(w.form.close());
  EXPECT_EQ(w.dialogs.Texts("yesno"),
            std::vector<std::string>{"ぽろエディタを閉じてもよろしいですか？"});
  w.dialogs.YesNoCancelAnswers = {TAnswer::No};
  w.dialogs.YesNoAnswers = {true};
  EXPECT_TRUE(w.form.close());
  // Confirms that every queued answer was consumed, so each close asked exactly the questions the
  // test queued.
  EXPECT_TRUE(w.dialogs.AllAnswersUsed());
}

TEST(MainWindow, DraggingATabReordersThePages) {
  Window w;
  w.form.al_NewExecute();
  w.form.al_NewExecute();
  // Moving tab 2 to position 0 is what a tab drag does. The workspace must reorder its pages the
  // same way, and not only the captions.
  w.form.mx_PageControl()->tabBar()->moveTab(2, 0);
  EXPECT_EQ(w.Tabs(), (QStringList{"無題(3)", "無題(1)", "無題(2)"}));
  EXPECT_EQ(w.form.Workspace().Page(0).FileName(), "無題(3)");
  EXPECT_EQ(w.form.Workspace().Page(2).FileName(), "無題(2)");
  // The active index must follow the moved tab, or key and tab switching would fall out of step.
  EXPECT_EQ(w.form.Workspace().ActiveIndex(), w.form.mx_PageControl()->currentIndex());
  // After the move, the editor for page 0 must sit inside the tab widget's page 0, not the one at
  // its old index.
  EXPECT_EQ(w.form.EditorWidgetOf(0)->parentWidget(), w.form.mx_PageControl()->widget(0));
}

TEST(MainWindow, ANewPageCopiesTheSettingsOfTheActivePage) {
  Window w;
  TEditor& first = *w.form.ActiveEditor();
  // Four different kinds of setting are changed on the first editor, and each must be copied into
  // the page that al_NewExecute creates.
  first.Caret().SetTabSpaceCount(6);
  first.WrapOption().SetWrapByte(40);
  first.Marks().RetMark().SetVisible(false);
  first.Font().SetSize(15);
  w.form.al_NewExecute();
  TEditor& second = *w.form.ActiveEditor();
  // Makes sure a new editor was created. Comparing the first editor with itself would pass every
  // check below.
  ASSERT_NE(&first, &second);
  EXPECT_EQ(second.Caret().TabSpaceCount(), 6);
  EXPECT_EQ(second.WrapOption().WrapByte(), 40);
  EXPECT_FALSE(second.Marks().RetMark().Visible());
  EXPECT_EQ(second.Font().Size(), 15);
  EXPECT_EQ(w.Tabs(), (QStringList{"無題(1)", "無題(2)"}));
  EXPECT_EQ(w.form.windowTitle(), QStringLiteral("ぽろエディタ - 無題(2)"));
}

TEST(MainWindow, InsertTogglesOverwriteAndTheGrepPageTakesNoTyping) {
  Window w;
  QWidget* editor = w.form.ActiveEditorWidget();
  // Each Insert flips overwrite mode, and panel 1 follows the editor's mode after every press.
  Key(editor, Qt::Key_Insert);
  EXPECT_TRUE(w.form.ActiveEditor()->OverWrite());
  EXPECT_EQ(w.Panel(1), QStringLiteral("上書"));
  Key(editor, Qt::Key_Insert);
  EXPECT_EQ(w.Panel(1), QStringLiteral("挿入"));

  // The grep page is activated through the workspace and gives the window its own fixed title.
  w.form.Workspace().ActivateGrepPage();
  EXPECT_EQ(w.form.windowTitle(), QStringLiteral("ぽろエディタ - ぽろ★Grep"));
  // A typed character must not reach the grep page's editor, which stays empty and read-only.
  Key(w.form.ActiveEditorWidget(), Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  EXPECT_EQ(w.form.ActiveEditor()->RowCount(), 0);
  EXPECT_TRUE(w.form.ActiveEditor()->ReadOnly());
}

TEST(MainWindow, FilesDroppedOnTheWindowOpenInPages) {
  Window w;
  const QString a = w.File(QStringLiteral("a.txt"), "dropped");
  const QString b = w.File(QStringLiteral("b.txt"), "too");
  QMimeData data;
  // Two file URLs in one drop. Both open in the order given, and the last one ends up active.
  data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
  const QPoint at(w.form.width() / 2, w.form.height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w.form, &enter);
  // The enter event must be accepted, or Qt would never deliver the drop to the window.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w.form, &drop);
  EXPECT_EQ(w.Tabs(), (QStringList{"a", "b"}));
  // The active page is b, the last file dropped, whose content is "too".
  EXPECT_EQ(w.form.ActiveEditor()->Lines().GetTextStr(), "too");
  // Dropped text opens nothing.
  QMimeData text;
  text.setText(QStringLiteral("just text"));
  // This mime data carries text but no URLs, so the drop must leave the page count at two.
  QDropEvent drop_text(QPointF(at), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w.form, &drop_text);
  EXPECT_EQ(w.form.mx_PageControl()->count(), 2);
}

// Keeps only straight lines, ignoring fills, text and dotted lines, so a test can see exactly
// which marks a row draws.
class RecordingCanvas : public Canvas {
 public:
  void SetFont(const TFontSpec&) override {}
  void FillRect(const TCanvasRect&, TCanvasColor) override {}
  void DrawRowText(const TRowText&) override {}
  void Line(int x1, int y1, int x2, int y2, TCanvasColor color) override {
    lines.push_back({x1, y1, x2, y2, color});
  }
  void DottedLine(int, int, int, TCanvasColor, TCanvasColor) override {}
  struct L {
    int x1, y1, x2, y2;
    TCanvasColor color;
  };
  std::vector<L> lines;
};

TEST(MainWindow, TabsAndFullWidthSpacesGetTheirMarksWhenSwitchedOn) {
  Window w;
  TEditor& e = *w.form.ActiveEditor();
  // Row 0 holds a, a tab, b, a two-byte character that the checks below treat as the space, and c.
  // Row 1 holds plain text with neither mark.
  e.Lines().SetTextStr(
      "a\tb\x81\x40"
      "c\r\nplain\r\n");
  // OnDrawLine is the callback the form installs on the editor. Without it no marks are drawn, so
  // the test stops here.
  ASSERT_TRUE(e.OnDrawLine);
  RecordingCanvas canvas;
  // One row high and 2000 pixels wide, wide enough that no mark on row 0 is clipped.
  const TCanvasRect rect{0, 0, 2000, e.RowHeight()};
  e.OnDrawLine(e, canvas, "", 0, 0, 0, rect, 0);
  const int cw = e.CharWidth();
  // x0 is the screen x of column 0: the text's left edge less the horizontal scroll.
  const int x0 = e.TextLeft() - static_cast<int>(e.ScrollPixels());
  ASSERT_FALSE(canvas.lines.empty());
  // The chevron starts two pixels into the tab's cell; the square two pixels into the space's.
  EXPECT_EQ(canvas.lines.front().x1, x0 + cw + 2);
  // The mark colour is the gray 0x808080, the same value the picture test looks for.
  EXPECT_EQ(canvas.lines.front().color, 0x808080u);
  const int tab_count = e.Caret().TabSpaceCount();
  // Worked example: with a tab count of 8 and a character width of 10, a fills column 0, the tab
  // reaches column 7, b is at 8 and the space at 9, so space_x = x0 + 90 + 2.
  const int space_x = x0 + (tab_count + 1) * cw + 2;  // "b" at the tab stop, then the space
  bool square = false;
  // A vertical edge of the square is any line whose x1 and x2 both equal space_x.
  for (const auto& l : canvas.lines)
    square = square || (l.x1 == space_x && l.x2 == space_x);
  EXPECT_TRUE(square);
  canvas.lines.clear();
  // Row 1 is drawn one row lower and has neither a tab nor a space, so nothing is recorded.
  e.OnDrawLine(e, canvas, "", 0, e.RowHeight(), 1, rect, 0);  // no tab, no space: nothing
  EXPECT_TRUE(canvas.lines.empty());
  // The canvas is still empty after row 1, so any line here would come from row 0. Turning
  // ShowSpecialChars off on the form must suppress those marks at draw time.
  w.form.ShowSpecialChars = false;
  e.OnDrawLine(e, canvas, "", 0, 0, 0, rect, 0);
  EXPECT_TRUE(canvas.lines.empty());
}

}  // namespace
}  // namespace poro

namespace poro {
namespace {

// The window as a user sees it. With PORO_GRAB_DIR set the picture is kept there.
TEST(MainWindow, DrawsTextMarksAndPanels) {
  Window w;
  // A fixed size keeps the picture and the row positions repeatable.
  w.form.resize(640, 360);
  // Three rows. Row 1 has a link and a mail address, and row 2 starts with a tab, which is the
  // mark checked below.
  const QString file =
      w.File(QStringLiteral("見本.txt"),
             "\x93\xfa\x96\x7b\x8c\xea\tTAB\x81\x40\x91\x53\x8a\x70\r\nhttp://example.com/ "
             "mail@example.com\r\n\tindented\r\n");
  w.form.OpenCommandLine({file});
  // A second page is added and the first brought back, so the check runs after a page switch.
  w.form.al_NewExecute();
  w.form.mx_PageControl()->setCurrentIndex(0);
  // Lets the pending layout and paint events run before the grab.
  QApplication::processEvents();
  const QImage shot = w.form.grab().toImage();
  if (const QByteArray dir = qgetenv("PORO_GRAB_DIR"); !dir.isEmpty())
    shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/main_window.png"));
  // The tab mark of row 2 (a tab at column 0) is gray, two pixels into the row.
  TEditorWidget* editor = w.form.ActiveEditorWidget();
  TEditor& e = editor->Editor();
  const QImage view = editor->viewport()->grab().toImage();
  const int x0 = e.TextLeft() - static_cast<int>(e.ScrollPixels());
  // yc is the middle of row 2: text top plus two rows, plus half of the row height less the line
  // margin. For example, a top of 4, rows of 20 and a margin of 2 give 4 + 40 + 9 = 53.
  const int yc = e.TextTop() + 2 * e.RowHeight() + (e.RowHeight() - e.Margin().Line()) / 2;
  int gray = 0;
  // Scans a box 6 wide and 13 tall, starting two pixels into the row. More than two exact gray
  // pixels count as the tab mark.
  for (int x = x0 + 2; x < x0 + 2 + 6; ++x)
    for (int y = yc - 6; y <= yc + 6; ++y)
      if (view.valid(x, y) && view.pixelColor(x, y) == QColor(0x80, 0x80, 0x80)) ++gray;
  EXPECT_GT(gray, 2);
  EXPECT_EQ(w.form.windowTitle(), QStringLiteral("ぽろエディタ - ") + file);
}

}  // namespace
}  // namespace poro

namespace poro {
namespace {

// A double click on a word that is not a link selects the word in the focused editor, and the
// editor does not take the double click as a new press that would drop the selection again.
TEST(MainWindow, DoubleClickSelectsTheWordUnderTheCaret) {
  Window w;
  TEditorWidget* widget = w.form.ActiveEditorWidget();
  TEditor& e = widget->Editor();
  e.Lines().SetTextStr("alpha beta gamma\r\n");
  // Offscreen, focus only takes hold in the active window, so the window is activated first. The
  // ASSERT stops the test if focus was still not gained.
  QApplication::setActiveWindow(&w.form);
  widget->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(widget->hasFocus());
  // Column 7 lies inside "beta", which spans columns 6 to 9.
  e.SetRowCol(0, 7);
  // One pixel past the left edge of column 7, halfway down row 0. This assumes the view is not
  // scrolled sideways.
  const QPoint at(e.TextLeft() + 7 * e.CharWidth() + 1, e.TextTop() + e.RowHeight() / 2);
  // A lone double-click event, with no press before it, goes to the viewport where the editor
  // handles mouse input.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, widget->viewport()->mapToGlobal(at),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget->viewport(), &dbl);
  QApplication::processEvents();
  // The selection must be exactly the word under the point, without the space on either side.
  EXPECT_EQ(e.SelText(), "beta");
}

}  // namespace
}  // namespace poro
