// The editor widget's wiring on the offscreen platform: caret and focus, wheel and touchpad
// scrolling, the input method's cursor rectangle, and coloured text painted in its cells.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "app/mx_form.h"
#include "editor/ui/editor_widget.h"
#include "fountain/editor_fountain.h"
#include "platform/qt/qt_canvas.h"

namespace poro {
namespace {

std::string ManyRows(int n) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += "row " + std::to_string(i) + "\r\n";
  return s;
}

struct Shown {
  TEditorWidget w;
  Shown() {
    w.SetCaretBlink(false);
    w.resize(400, 300);
    w.show();
    w.activateWindow();
    w.setFocus();
    QApplication::processEvents();
  }
  TEditor& e() { return w.Editor(); }
};

void Wheel(QWidget* target, QPoint angle, QPoint pixels = {},
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWheelEvent ev(QPointF(10, 10), QPointF(10, 10), pixels, angle, Qt::NoButton, mods,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &ev);
}

TEST(EditorWidget, CaretShowsOnlyWithFocus) {
  Shown s;
  s.e().Lines().SetTextStr("abc\r\ndef");
  ASSERT_TRUE(s.w.hasFocus());
  s.e().SetRowCol(1, 2);
  EXPECT_TRUE(s.w.CaretVisible());
  EXPECT_EQ(s.w.CaretRect().topLeft(),
            QPoint(s.e().TextLeft() + 2 * s.e().CharWidth(), s.e().TextTop() + s.e().RowHeight()));
  s.w.clearFocus();
  QApplication::processEvents();
  EXPECT_FALSE(s.w.CaretVisible());
  s.w.setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(s.w.CaretVisible());
}

TEST(EditorWidget, WheelAndTouchpadMoveTopRowNotTheCaret) {
  Shown s;
  s.e().Lines().SetTextStr(ManyRows(200) + std::string(3000, 'x'));
  const int lines = QApplication::wheelScrollLines();
  Wheel(s.w.viewport(), QPoint(0, -120));
  EXPECT_EQ(s.e().TopRow(), lines);
  EXPECT_EQ(s.e().Row(), 0);
  Wheel(s.w.viewport(), QPoint(0, 120));
  EXPECT_EQ(s.e().TopRow(), 0);
  // A touchpad's pixels add up to whole rows.
  const int h = s.e().RowHeight();
  Wheel(s.w.viewport(), QPoint(0, -1), QPoint(0, -(h / 2 + 1)));
  EXPECT_EQ(s.e().TopRow(), 0);
  Wheel(s.w.viewport(), QPoint(0, -1), QPoint(0, -(h / 2 + 1)));
  EXPECT_EQ(s.e().TopRow(), 1);
  // Shift scrolls sideways.
  Wheel(s.w.viewport(), QPoint(0, -120), {}, Qt::ShiftModifier);
  EXPECT_EQ(s.e().TopCol(), lines);
  EXPECT_EQ(s.e().TopRow(), 1);
}

TEST(EditorWidget, MovementKeysMoveTheCaret) {
  Shown s;
  s.e().Lines().SetTextStr("abc def\r\nxyz");
  auto press = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(&s.w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(&s.w, &up);
  };
  press(Qt::Key_End);
  EXPECT_EQ(s.e().Col(), 7);
  press(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(s.e().Col(), 4);
  press(Qt::Key_Down);
  EXPECT_EQ(s.e().Row(), 1);
  press(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(s.e().Row(), 0);
  EXPECT_EQ(s.e().Col(), 0);
}

TEST(EditorWidget, InputMethodCursorRectangleSitsAtTheCaret) {
  Shown s;
  s.e().Lines().SetTextStr("abc\r\n\x82\xA0\x82\xA2x");
  s.e().SetRowCol(1, 4);
  const QRect r = s.w.inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QPoint caret = s.w.viewport()->mapTo(&s.w, s.w.CaretRect().topLeft());
  EXPECT_EQ(r.topLeft(), caret);
  EXPECT_EQ(r.height(), s.e().CharHeight());
  EXPECT_TRUE(s.w.inputMethodQuery(Qt::ImFont).canConvert<QFont>());
}

TEST(EditorWidget, ScrollBarMovesTheView) {
  Shown s;
  s.e().SetScrollBars(ssBoth);
  s.e().Lines().SetTextStr(ManyRows(500));
  EXPECT_EQ(s.w.verticalScrollBar()->maximum(), 499);
  s.w.verticalScrollBar()->setValue(250);
  EXPECT_EQ(s.e().TopRow(), 250);
  EXPECT_EQ(s.e().Row(), 0);
  s.e().SetRowCol(400, 0);
  EXPECT_EQ(s.w.verticalScrollBar()->value(), s.e().TopRow());
}

// Pixels of `color` inside the cell range of a row.
int CountColor(const QImage& img, const QRect& r, QColor color) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      n += img.pixelColor(x, y) == color;
  return n;
}

TEST(EditorWidget, PaintsColouredTokensInTheirCells) {
  Shown s;
  SetMainWindowDefaults(s.e().View().Fountain());
  s.e().Caret().SetTabSpaceCount(4);
  s.e().Marks().EofMark().SetVisible(true);
  s.e().Marks().RetMark().SetVisible(true);
  // "// comment" in teal, a kanji, kana, ASCII and a tab.
  s.e().Lines().SetTextStr(
      "\x8A\xBF\x8E\x9A\x82\xA9\x82\xC8\xB6\xC5 abc\r\n\tfor x = 1; // \x83\x52\x83\x81\r\n");
  s.w.clearFocus();
  QApplication::processEvents();
  const QImage img = s.w.viewport()->grab().toImage();
  if (const char* dir = std::getenv("PORO_GRAB_DIR"))
    img.save(QDir(dir).filePath("editor_widget.png"));
  const int cw = s.e().CharWidth(), rh = s.e().RowHeight();
  auto cells = [&](int row, int from, int to) {
    return QRect(s.e().TextLeft() + from * cw, s.e().TextTop() + row * rh, (to - from) * cw,
                 s.e().CharHeight());
  };
  // Row 0: the text is black on white; no teal anywhere.
  EXPECT_GT(CountColor(img, cells(0, 0, 10), Qt::black), 10);
  EXPECT_EQ(CountColor(img, cells(0, 0, 20), QColor(0, 128, 128)), 0);
  // Row 1: "for" (navy, bold) at cells 4..7, the comment (teal) from cell 15.
  EXPECT_GT(CountColor(img, cells(1, 4, 7), QColor(0, 0, 128)), 10);
  EXPECT_EQ(CountColor(img, cells(1, 0, 4), QColor(0, 0, 128)), 0);
  EXPECT_GT(CountColor(img, cells(1, 15, 22), QColor(0, 128, 128)), 10);
  EXPECT_EQ(CountColor(img, cells(1, 0, 15), QColor(0, 128, 128)), 0);
}

}  // namespace
}  // namespace poro

namespace poro {
namespace {

// Rows and line numbers kept as pictures must paint exactly what drawing their glyphs paints,
// and a row or number whose text, colours, font or place changed must not come back from an old
// picture.
TEST(EditorWidget, RowPicturesPaintWhatTheGlyphsPaint) {
  Shown s;
  SetMainWindowDefaults(s.e().View().Fountain());
  // Line numbers per logical line over folded lines, with the ruler and the image bar.
  s.e().Leftbar().SetVisible(true);
  s.e().Leftbar().SetColumn(2);
  s.e().Leftbar().SetShowNumberMode(nmLine);
  s.e().Ruler().SetVisible(true);
  s.e().WrapOption().SetWrapByte(24);
  s.e().SetWordWrap(true);
  std::string text =
      "\x8A\xBF\x8E\x9A\x82\xA9\x82\xC8\xB6\xC5 abc\r\n\tfor x = 1; // \x83\x52\x83\x81\r\n"
      "\"str\" 0x1F return\r\n";
  for (int i = 3; i < 60; ++i)
    text += (i % 3 ? std::string("line ") + std::to_string(i) : std::string(40, 'w')) + "\r\n";
  s.e().Lines().SetTextStr(text);
  s.e().PutRowMark(1, 3);
  QImage img(s.w.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  auto paint = [&](bool pictures) {
    s.w.GlyphCache().SetPictures(pictures);
    img.fill(Qt::magenta);
    QPainter p(&img);
    TQtCanvas canvas(p, s.w.GlyphCache());
    s.e().Paint(canvas, TCanvasRect{0, 0, img.width(), img.height()});
    p.end();
    return img.copy();
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"unchanged", [] {}},
      {"text of a row changed",
       [&] {
         s.e().Lines().Put(0,
                           "\x82\xA0"
                           "abc");
       }},
      {"selection over a row",
       [&] {
         s.e().SetSelStart(2);
         s.e().SetSelLength(12);
       }},
      {"selection gone", [&] { s.e().SetSelLength(0); }},
      // The bar's numbers are kept by screen slot: each of these gives a slot another look.
      {"scrolled by a row", [&] { s.e().SetTopRow(1); }},
      {"scrolled by a folded line", [&] { s.e().SetTopRow(5); }},
      {"two lines above joined",
       [&] { s.e().List().ReplaceRows(0, 2, std::string(30, 'j') + "\r\n"); }},
      {"bar colours",
       [&] {
         s.e().Leftbar().SetBkColor(clYellow);
         s.e().Leftbar().SetColor(clNavy);
       }},
      {"zero lead", [&] { s.e().Leftbar().SetZeroLead(true); }},
      {"zero base", [&] { s.e().Leftbar().SetZeroBase(true); }},
      {"edge toggled", [&] { s.e().Leftbar().SetEdge(!s.e().Leftbar().Edge()); }},
      {"more digits", [&] { s.e().Lines().SetTextStr(text + ManyRows(100)); }},
      {"numbers per row", [&] { s.e().Leftbar().SetShowNumberMode(nmRow); }},
      {"bigger font", [&] { s.e().Font().SetSize(s.e().Font().Size() + 3); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    QApplication::processEvents();
    // First from the pictures the step before left (stale ones would show here), then from
    // glyphs alone, then from pictures made afresh.
    const QImage kept = paint(true);
    const QImage glyphs = paint(false);
    const QImage fresh = paint(true);
    EXPECT_EQ(kept, glyphs);
    EXPECT_EQ(fresh, glyphs);
    paint(true);
  }
}

}  // namespace
}  // namespace poro
