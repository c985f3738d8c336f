// The peer of the start-up benchmark: a minimal Qt Widgets program (a main window holding a
// plain text editor) that leaves its event loop after its first paint, so its peak memory and
// start time can be set beside the editor's. Run by peers_startup.sh.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

// Leaves the event loop once the editor's viewport has painted.
class FirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  auto* edit = new QPlainTextEdit(&window);
  window.setCentralWidget(edit);
  FirstPaint probe;
  edit->viewport()->installEventFilter(&probe);
  window.resize(800, 600);
  window.show();
  return QApplication::exec();
}
