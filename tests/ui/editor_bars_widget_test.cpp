// The editor widget's bars, popup menu, cursors and drag and drop on the offscreen platform:
// the bars and mark images as painted, the menu made from the editor's model, our own cursors,
// and synthetic drags of text, files and web addresses, our own drags included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <functional>

#include "editor/editor_popup_menu.h"
#include "editor/ui/editor_widget.h"
#include "platform/clipboard.h"

namespace poro {
namespace {

// A widget whose own drag loop is scripted: `during` gets the drag's data and sends the
// events a user's drag would.
class DragWidget : public TEditorWidget {
 public:
  std::function<void(QMimeData*)> during;
  int drags = 0;

 protected:
  void RunDrag(QMimeData* data) override {
    ++drags;
    if (during) during(data);
    delete data;
  }
};

struct Shown {
  DragWidget w;
  Shown() {
    w.SetCaretBlink(false);
    w.resize(500, 300);
    w.show();
    w.activateWindow();
    w.setFocus();
    QApplication::processEvents();
  }
  TEditor& e() { return w.Editor(); }
  // The point of a cell boundary in the viewport.
  QPoint At(int row, int col) {
    return QPoint(e().TextLeft() + col * e().CharWidth(),
                  e().TextTop() + row * e().RowHeight() + e().RowHeight() / 2);
  }
  QPoint Inside(int row, int col) { return At(row, col) + QPoint(e().CharWidth() / 2, 0); }
  // A whole drag over the viewport: enter, move, then drop (or leave). Returns whether the
  // move was accepted.
  bool Drag(const QMimeData* data, QPoint at, Qt::KeyboardModifiers mods, bool drop,
            Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, mods);
    QApplication::sendEvent(w.viewport(), &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, actions, data, Qt::LeftButton, mods);
    QApplication::sendEvent(w.viewport(), &move);
    const bool accepted = move.isAccepted();
    if (drop && accepted) {
      QDropEvent ev(at, actions, data, Qt::LeftButton, mods);
      QApplication::sendEvent(w.viewport(), &ev);
    } else {
      QDragLeaveEvent leave;
      QApplication::sendEvent(w.viewport(), &leave);
    }
    return accepted;
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent ev(type, at, w.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, mods);
    QApplication::sendEvent(w.viewport(), &ev);
  }
  void Select(int r0, int c0, int r1, int c1) {
    e().SetRowCol(r0, c0);
    e().StartSelection();
    e().SetRowCol(r1, c1);
    e().ExtendSelection();
  }
  std::string Text() { return e().Lines().GetTextStr(); }
};

int CountNear(const QImage& img, const QRect& r, QColor c, int tolerance = 24) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor p = img.pixelColor(x, y);
      n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) +
               std::abs(p.blue() - c.blue()) <=
           tolerance;
    }
  return n;
}

TEST(EditorBarsWidget, BarsRulerAndMarkImagesArePainted) {
  Shown s;
  s.e().Leftbar().SetVisible(true);
  s.e().Leftbar().SetColumn(4);
  s.e().Ruler().SetVisible(true);
  s.e().Imagebar().SetMarkWidth(11);  // room for the general marks beside the digits
  s.e().Lines().SetTextStr("first\r\nsecond\r\nthird\r\nfourth\r\n");
  s.e().PutRowMark(1, 3);
  s.e().PutRowMark(2, 11);
  s.e().SetRowCol(2, 4);
  s.w.clearFocus();
  QApplication::processEvents();
  const QImage img = s.w.viewport()->grab().toImage();
  if (const char* dir = std::getenv("PORO_GRAB_DIR"))
    img.save(QDir(dir).filePath("editor_bars.png"));
  const int rh = s.e().RowHeight(), top = s.e().TextTop();
  // The digit image of mark 3 (a dark blue square) in row 1's image-bar cell, nothing in row 0.
  const QColor digit(40, 52, 110);
  EXPECT_GT(CountNear(img, QRect(2, top + rh + 2, 8, 11), digit), 30);
  EXPECT_EQ(CountNear(img, QRect(2, top + 2, 8, 11), digit), 0);
  // The general mark 11 (a green square) after the digit column in row 2.
  EXPECT_GT(CountNear(img, QRect(10, top + 2 * rh + 2, 11, 11), QColor(40, 160, 60)), 20);
  // The line-number bar in silver with black digits; the ruler above the text in silver.
  const int bar_left = s.e().ImagebarWidth();
  const QRect numbers(bar_left, top, s.e().LeftbarWidth() - 2, rh);
  EXPECT_GT(CountNear(img, numbers, QColor(192, 192, 192), 0), numbers.width() * rh / 2);
  EXPECT_GT(CountNear(img, numbers, Qt::black, 200), 5);
  const QRect ruler(s.e().TextLeft() + 2, 0, 200, 8);
  EXPECT_GT(CountNear(img, ruler, QColor(192, 192, 192), 0), 400);
}

TEST(EditorBarsWidget, PopupMenuIsMadeFromTheModel) {
  Shown s;
  s.e().Lines().SetTextStr("abc def\r\n");
  s.Select(0, 0, 0, 3);
  std::unique_ptr<QMenu> menu = s.w.BuildPopupMenu();
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 15);
  EXPECT_EQ(actions[0]->text(), QString::fromUtf8("マーク設定"));
  ASSERT_NE(actions[0]->menu(), nullptr);
  EXPECT_EQ(actions[0]->menu()->actions().size(), 10);
  EXPECT_EQ(actions[0]->menu()->actions()[4]->text(), QStringLiteral("4\tShift+Ctrl+4"));
  EXPECT_TRUE(actions[2]->isSeparator());
  EXPECT_FALSE(actions[3]->isEnabled());  // nothing to undo
  EXPECT_TRUE(actions[6]->isEnabled());   // cut
  EXPECT_TRUE(actions[14]->isCheckable());
  EXPECT_FALSE(actions[14]->isChecked());
  // An item runs its command: copy, then mark 4 on the caret row.
  actions[7]->trigger();
  EXPECT_EQ(s.w.Clipboard().GetText().Bytes, "abc");
  actions[0]->menu()->actions()[4]->trigger();
  EXPECT_EQ(s.e().GetRowMarks(0), 1 << 4);
  s.w.Clipboard().SetText(TClipboardText{"", false});
}

TEST(EditorBarsWidget, OurOwnCursorsAreImagesWithTheirHotSpots) {
  for (qreal ratio : {1.0, 2.0}) {
    const QCursor right = TEditorWidget::CursorFor(crRightArrow, ratio);
    ASSERT_FALSE(right.pixmap().isNull());
    EXPECT_EQ(right.pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
    EXPECT_EQ(right.pixmap().devicePixelRatio(), ratio);
    EXPECT_EQ(right.hotSpot(), QPoint(11, 0));
    // Transparent around the arrow.
    EXPECT_EQ(right.pixmap().toImage().pixelColor(0, 31).alpha(), 0);
    EXPECT_FALSE(TEditorWidget::CursorFor(crDragSelCopy, ratio).pixmap().isNull());
  }
  EXPECT_EQ(TEditorWidget::CursorFor(crIBeam).shape(), Qt::IBeamCursor);
  // Over the left margin the widget shows the right arrow.
  Shown s;
  s.e().Lines().SetTextStr("abc\r\n");
  s.Mouse(QEvent::MouseMove, QPoint(2, s.e().TextTop() + 2));
  EXPECT_EQ(s.e().CursorKind(), 1);
  EXPECT_FALSE(s.w.viewport()->cursor().pixmap().isNull());
  s.Mouse(QEvent::MouseMove, s.Inside(0, 1));
  EXPECT_EQ(s.w.viewport()->cursor().shape(), Qt::IBeamCursor);
}

TEST(EditorBarsWidget, ForeignTextDropsWithoutTakingTheFocus) {
  Shown s;
  s.e().Lines().SetTextStr("abc def\r\n");
  s.w.clearFocus();
  QApplication::processEvents();
  QMimeData data;
  data.setText(QString::fromUtf8("あX"));
  EXPECT_TRUE(s.Drag(&data, s.At(0, 4), Qt::NoModifier, true));
  EXPECT_EQ(s.Text(),
            "abc \x82\xA0X"
            "def\r\n");
  EXPECT_FALSE(s.w.hasFocus());
  // Our raw CP932 type wins over text/plain, as in a paste.
  QMimeData raw;
  raw.setText(QStringLiteral("plain"));
  raw.setData(QString::fromLatin1(kMimeCp932.data(), kMimeCp932.size()), QByteArray("r\x00w", 3));
  EXPECT_TRUE(s.Drag(&raw, s.At(0, 0), Qt::NoModifier, true));
  EXPECT_EQ(s.Text(), std::string("r\0w", 3) +
                          "abc \x82\xA0X"
                          "def\r\n");
}

TEST(EditorBarsWidget, WebAddressesAreTextAndFilesGoToTheHandler) {
  Shown s;
  s.e().Lines().SetTextStr("abc\r\n");
  QMimeData web;
  web.setUrls({QUrl(QStringLiteral("https://example.com/a"))});
  EXPECT_TRUE(s.Drag(&web, s.At(0, 3), Qt::NoModifier, true));
  EXPECT_EQ(s.Text(), "abchttps://example.com/a\r\n");
  // Files: without a handler the editor leaves them to the window around it.
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")),
                 QUrl(QStringLiteral("https://example.com/"))});
  files.setText(QStringLiteral("also text"));
  EXPECT_FALSE(s.Drag(&files, s.At(0, 0), Qt::NoModifier, true));
  std::vector<std::string> dropped;
  int calls = 0;
  s.e().OnDropFiles = [&](TEditor&, const std::vector<std::string>& names, TShiftState, int, int) {
    dropped = names;
    ++calls;
  };
  EXPECT_TRUE(s.Drag(&files, s.At(0, 0), Qt::NoModifier, true));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(dropped, std::vector<std::string>{"/tmp/a b.txt"});
  EXPECT_EQ(s.Text(), "abchttps://example.com/a\r\n");  // the text offered beside is not taken
}

TEST(EditorBarsWidget, AReadOnlyEditorTakesNoDropAndTheCaretComesBack) {
  Shown s;
  s.e().Lines().SetTextStr("abc def\r\n");
  s.e().SetRowCol(0, 1);
  s.e().SetReadOnly(true);
  QMimeData data;
  data.setText(QStringLiteral("no"));
  EXPECT_FALSE(s.Drag(&data, s.At(0, 5), Qt::NoModifier, true));
  EXPECT_EQ(s.Text(), "abc def\r\n");
  EXPECT_EQ(s.e().Col(), 1);
  // Writable: passing over and leaving puts the caret back.
  s.e().SetReadOnly(false);
  EXPECT_TRUE(s.Drag(&data, s.At(0, 5), Qt::NoModifier, false));
  EXPECT_EQ(s.e().Col(), 1);
  EXPECT_EQ(s.Text(), "abc def\r\n");
}

TEST(EditorBarsWidget, OwnDragMovesCopiesOrGoesOut) {
  struct Case {
    const char* what;
    Qt::KeyboardModifiers mods;
    bool drop_here;
    std::string after;
  };
  const Case cases[] = {
      {"move", Qt::NoModifier, true, " defabc\r\n"},
      {"copy with Ctrl", Qt::ControlModifier, true, "abc defabc\r\n"},
      {"to another program", Qt::NoModifier, false, "abc def\r\n"},
  };
  for (const Case& c : cases) {
    Shown s;
    s.e().Caret().SelDragMode = dmManual;
    s.e().Lines().SetTextStr("abc def\r\n");
    s.Select(0, 0, 0, 3);
    s.w.during = [&](QMimeData* data) {
      EXPECT_EQ(data->text(), QStringLiteral("abc"));
      s.Drag(data, s.At(0, 7), c.mods, c.drop_here);
    };
    s.Mouse(QEvent::MouseButtonPress, s.Inside(0, 1));
    s.Mouse(QEvent::MouseMove, s.Inside(0, 5));
    s.Mouse(QEvent::MouseButtonRelease, s.Inside(0, 5));
    EXPECT_EQ(s.w.drags, 1) << c.what;
    EXPECT_EQ(s.Text(), c.after) << c.what;
    if (!c.drop_here) {
      // The selection stays and the caret is back where the press found it.
      EXPECT_TRUE(s.e().Selected()) << c.what;
      EXPECT_EQ(s.e().Col(), 3) << c.what;
    }
  }
}

TEST(EditorBarsWidget, EscapeCancelsTheEditorsOwnDrag) {
  Shown s;
  s.e().Lines().SetTextStr("abc def\r\n");
  s.Select(0, 0, 0, 3);
  s.Mouse(QEvent::MouseButtonPress, s.Inside(0, 1));
  s.Mouse(QEvent::MouseMove, s.Inside(0, 6));
  EXPECT_EQ(s.e().DragState(), TEditor::TDragState::Dragging);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&s.w, &esc);
  s.Mouse(QEvent::MouseButtonRelease, s.Inside(0, 6));
  EXPECT_EQ(s.Text(), "abc def\r\n");
  EXPECT_FALSE(s.e().Selected());
}

}  // namespace
}  // namespace poro
