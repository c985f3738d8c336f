// Typing, the input method and the clipboard through the editor widget on the offscreen
// platform: key events become key-downs and characters, a composition is drawn inline at the
// caret without touching the text, its result goes in as CP932, and copy and paste use the
// desktop clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "editor/ui/editor_widget.h"

namespace poro {
namespace {

struct Shown {
  TEditorWidget w;
  Shown() {
    w.SetCaretBlink(false);
    w.resize(400, 200);
    w.show();
    w.activateWindow();
    w.setFocus();
    QApplication::processEvents();
  }
  TEditor& e() { return w.Editor(); }
  std::string Text() { return e().Lines().GetTextStr(); }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(&w, &release);
  }
  // The viewport as the user sees it, without the caret.
  QImage Image() {
    QApplication::processEvents();
    return w.viewport()->grab().toImage();
  }
  // Whether any pixel of the cell differs from the background.
  bool CellInked(const QImage& img, int row, int col) {
    const QColor bg = img.pixelColor(img.width() - 2, img.height() - 2);
    const int x0 = e().TextLeft() + col * e().CharWidth();
    const int y0 = e().TextTop() + row * e().RowHeight();
    for (int y = y0; y < y0 + e().CharHeight(); ++y)
      for (int x = x0; x < x0 + e().CharWidth(); ++x)
        if (img.pixelColor(x, y) != bg) return true;
    return false;
  }
};

TEST(EditorInput, KeysTypeAndMove) {
  Shown s;
  s.e().Lines().SetTextStr("ab");
  s.Key(Qt::Key_End);
  s.Key(Qt::Key_C, Qt::NoModifier, "c");
  s.Key(Qt::Key_Return, Qt::NoModifier, "\r");
  s.Key(Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("〜"));
  s.Key(Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_EQ(s.Text(), "abc\r\n\x81\x60\t");
  EXPECT_TRUE(s.w.hasFocus());  // Tab typed instead of moving the focus
  s.Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
  s.Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(s.e().SelText(), "\x81\x60");
  s.Key(Qt::Key_Delete);
  EXPECT_EQ(s.Text(), "abc\r\n");
  // A character without a Shift-JIS form types nothing.
  s.Key(Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("é"));
  EXPECT_EQ(s.Text(), "abc\r\n");
}

TEST(EditorInput, CompositionIsDrawnInlineAndTheResultTypedAsCp932) {
  Shown s;
  s.e().Lines().SetTextStr("ab");
  s.e().SetRowCol(0, 1);
  const QImage before = s.Image();
  EXPECT_FALSE(s.CellInked(before, 0, 3));

  QInputMethodEvent preedit(QString::fromUtf8("にほんご"),
                            {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 4, 1)});
  QApplication::sendEvent(&s.w, &preedit);
  EXPECT_EQ(s.Text(), "ab");  // the composition changes nothing
  const QImage during = s.Image();
  during.save(QDir::tempPath() + "/editor_preedit.png");
  // The composition fills cells 1 to 8, and b moved to cell 9.
  for (int col = 1; col <= 9; ++col)
    EXPECT_TRUE(s.CellInked(during, 0, col)) << col;
  // It is underlined on the cell row's last pixel line.
  const int uy = s.e().TextTop() + s.e().CharHeight() - 1;
  int dots = 0;
  for (int x = s.e().TextLeft() + s.e().CharWidth(); x < s.e().TextLeft() + 9 * s.e().CharWidth();
       ++x)
    if (during.pixelColor(x, uy) != during.pixelColor(during.width() - 2, during.height() - 2))
      ++dots;
  EXPECT_GT(dots, 8);

  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("日本語"));
  QApplication::sendEvent(&s.w, &commit);
  EXPECT_EQ(s.Text(),
            "a\x93\xFA\x96\x7B\x8C\xEA"
            "b");
  EXPECT_EQ(s.e().Col(), 7);
  EXPECT_EQ(s.e().Preedit(), "");
  // The keys after a commit are typed (no skip count).
  s.Key(Qt::Key_X, Qt::NoModifier, "x");
  EXPECT_EQ(s.Text(), "a\x93\xFA\x96\x7B\x8C\xEAxb");
  // One undo takes back the typed x, the next the whole result.
  s.Key(Qt::Key_Z, Qt::ControlModifier, "\x1A");
  s.Key(Qt::Key_Z, Qt::ControlModifier, "\x1A");
  EXPECT_EQ(s.Text(), "ab");
}

TEST(EditorInput, CopyAndPasteThroughTheDesktopClipboard) {
  Shown s;
  s.e().Lines().SetTextStr(std::string("x\0\x80y", 4));
  s.Key(Qt::Key_End, Qt::ShiftModifier);
  s.Key(Qt::Key_C, Qt::ControlModifier, "\x03");
  EXPECT_EQ(QGuiApplication::clipboard()->text().size(), 4);
  s.Key(Qt::Key_End);
  s.Key(Qt::Key_V, Qt::ControlModifier, "\x16");
  EXPECT_EQ(s.Text(), std::string("x\0\x80yx\0\x80y", 8));
  // Text from another program, and one that cannot be pasted.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("日"));
  s.Key(Qt::Key_V, Qt::ControlModifier, "\x16");
  EXPECT_EQ(s.Text(), std::string("x\0\x80yx\0\x80y\x93\xFA", 10));
  QGuiApplication::clipboard()->setText(QString::fromUtf8("é"));
  s.Key(Qt::Key_V, Qt::ControlModifier, "\x16");
  EXPECT_EQ(s.Text(), std::string("x\0\x80yx\0\x80y\x93\xFA", 10));
}

}  // namespace
}  // namespace poro
