// The editor widget alone in a window, for the real input-method test: it prints what the input
// method sends and how the widget shows it, and writes the document's bytes to a file.
//
// Usage: ime_editor_helper OUTPUT_FILE
// Lines on stdout (UTF-8, one flush each):
//   FOCUS in
//   KEY <text>                          a key that reached the editor without the input method
//   PREEDIT <text> doc=<hex> shown=<hex> changed=<pixels>
//                                       after the widget took a composition: the document's
//                                       bytes, the composition as the editor draws it (CP932),
//                                       and how many pixels of the caret's row differ from the
//                                       same row before the composition began
//   COMMIT <text> doc=<hex>             after the widget took a result
// The document is written to OUTPUT_FILE after every event that may change it.
#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <cstdio>
#include <fstream>
#include <string>

#include "editor/ui/editor_widget.h"

namespace {

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

void Line(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

class TProbe : public poro::TEditorWidget {
 public:
  explicit TProbe(std::string path) : path_(std::move(path)) {
    SetCaretBlink(false);
    setWindowTitle(QStringLiteral("poroimeprobe"));
    resize(600, 200);
    Save();
  }

 protected:
  void inputMethodEvent(QInputMethodEvent* event) override {
    const QString preedit = event->preeditString();
    const QString commit = event->commitString();
    if (Editor().Preedit().empty()) plain_ = RowImage();
    poro::TEditorWidget::inputMethodEvent(event);
    const std::string doc = Editor().Lines().GetTextStr();
    if (!preedit.isEmpty()) {
      const QImage after = RowImage();
      int changed = 0;
      if (after.size() == plain_.size()) {
        for (int y = 0; y < after.height(); ++y)
          for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != plain_.pixel(x, y)) ++changed;
      }
      Line("PREEDIT " + preedit.toStdString() + " doc=" + Hex(doc) +
           " shown=" + Hex(Editor().Preedit()) + " changed=" + std::to_string(changed));
    }
    if (!commit.isEmpty()) Line("COMMIT " + commit.toStdString() + " doc=" + Hex(doc));
    Save();
  }

  void keyPressEvent(QKeyEvent* event) override {
    Line("KEY " + (event->text().isEmpty() ? "<" + std::to_string(event->key()) + ">"
                                           : event->text().toStdString()));
    poro::TEditorWidget::keyPressEvent(event);
    Save();
  }

  void focusInEvent(QFocusEvent* event) override {
    poro::TEditorWidget::focusInEvent(event);
    Line("FOCUS in");
  }

 private:
  // The caret's row of the viewport as it is drawn now.
  QImage RowImage() {
    QApplication::processEvents();
    poro::TEditor& e = Editor();
    const int top = e.TextTop() + static_cast<int>(e.Row() - e.TopRow()) * e.RowHeight();
    return viewport()->grab(QRect(0, top, viewport()->width(), e.RowHeight())).toImage();
  }

  void Save() {
    const std::string doc = Editor().Lines().GetTextStr();
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(doc.data(), static_cast<std::streamsize>(doc.size()));
  }

  std::string path_;
  QImage plain_;  // the caret's row without a composition
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: ime_editor_helper OUTPUT_FILE\n");
    return 2;
  }
  TProbe probe(argv[1]);
  probe.show();
  probe.activateWindow();
  probe.setFocus();
  return QApplication::exec();
}
