// The editor and the X11 clipboard with another program (xclip): text copied in the editor
// reads back as the same Japanese text in UTF-8, UTF-8 text that xclip offers pastes as CP932
// bytes, and a selection is offered as the primary selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>

#include "editor/ui/editor_widget.h"

namespace poro {
namespace {

// Runs a program while our event loop keeps serving the clipboard to it.
QByteArray Xclip(const QStringList& args, const QByteArray& input = {}) {
  QProcess p;
  p.start("xclip", args);
  if (!p.waitForStarted(5000)) return "<xclip did not start>";
  if (!input.isNull()) {
    p.write(input);
    p.closeWriteChannel();
  }
  QElapsedTimer timer;
  timer.start();
  while (p.state() != QProcess::NotRunning && timer.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    p.waitForFinished(20);
  }
  return p.readAllStandardOutput();
}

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
  void Key(int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(&w, &release);
  }
};

TEST(EditorClipboardX11, CopiedTextReadsBackAsUtf8AndXclipTextPastesAsCp932) {
  Shown s;
  s.e().Lines().SetTextStr(
      "\x93\xFA\x96\x7B\x8C\xEA\x81\x60"
      "abc");  // 日本語～abc
  s.Key(Qt::Key_End, Qt::ShiftModifier, {});
  s.Key(Qt::Key_C, Qt::ControlModifier, "\x03");
  EXPECT_EQ(Xclip({"-o", "-selection", "clipboard"}), QByteArray("日本語～abc"));
  // The selection is the primary selection too.
  EXPECT_EQ(Xclip({"-o", "-selection", "primary"}), QByteArray("日本語～abc"));

  // xclip offers UTF-8 (with the wave dash an input method gives); it keeps serving it from
  // a process of its own after it returns.
  Xclip({"-i", "-selection", "clipboard"}, QByteArray("貼り付け〜"));
  QElapsedTimer timer;
  timer.start();
  while (!QGuiApplication::clipboard()->text().startsWith(QString::fromUtf8("貼")) &&
         timer.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  s.Key(Qt::Key_End, Qt::NoModifier, {});
  s.Key(Qt::Key_V, Qt::ControlModifier, "\x16");
  EXPECT_EQ(s.e().Lines().GetTextStr(),
            "\x93\xFA\x96\x7B\x8C\xEA\x81\x60"
            "abc\x93\x5C\x82\xE8\x95\x74\x82\xAF\x81\x60");
}

}  // namespace
}  // namespace poro
