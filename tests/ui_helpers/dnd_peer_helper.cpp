// A separate program the drag-and-drop tests under X talk to: a window that takes drops of text
// and reports what it got, and that drags a fixed text out when it is pressed and moved.
//
// dnd_peer_helper TITLE TEXT: the window is titled TITLE and drags TEXT (UTF-8). On standard
// output, one line each: "ready" once shown; for every drop "drop action=A text=HEX raw=HEX"
// (HEX: the bytes of text/plain as UTF-8 and of the editor's raw type, "-" when not offered);
// after its own drag "dragged action=A" (A: 0 nothing, 1 copy, 2 move).
// dnd_peer_helper --grab FILE saves the whole screen as a PNG file instead.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

const char* const kRawType = "application/x-poroeditor-cp932";

void Say(const QByteArray& line) {
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

QByteArray Hex(const QMimeData* data, const QString& type) {
  if (!data->hasFormat(type)) return "-";
  const QByteArray bytes = data->data(type);
  return bytes.isEmpty() ? QByteArray("-") : bytes.toHex();
}

class TPeer : public QWidget {
 public:
  explicit TPeer(QString text) : text_(std::move(text)) { setAcceptDrops(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 224));
    p.drawText(rect(), Qt::AlignCenter, text_);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) press_ = event->position().toPoint();
    pressed_ = event->button() == Qt::LeftButton;
  }
  void mouseReleaseEvent(QMouseEvent*) override { pressed_ = false; }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!pressed_ || (event->position().toPoint() - press_).manhattanLength() <
                         QApplication::startDragDistance())
      return;
    pressed_ = false;
    auto* data = new QMimeData;
    data->setText(text_);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Only a copy: a program that moved the text would ask us to delete it.
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    Say("dragged action=" + QByteArray::number(static_cast<int>(action)));
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    // Our own drag passes over us on its way out; only drops from elsewhere count.
    if (event->source() == nullptr && event->mimeData()->hasText())
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (event->source() == nullptr && event->mimeData()->hasText())
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dropEvent(QDropEvent* event) override {
    event->acceptProposedAction();
    const QMimeData* data = event->mimeData();
    Say("drop action=" + QByteArray::number(static_cast<int>(event->dropAction())) +
        " text=" + (data->hasText() ? data->text().toUtf8().toHex() : QByteArray("-")) +
        " raw=" + Hex(data, QString::fromLatin1(kRawType)));
  }

 private:
  QString text_;
  QPoint press_;
  bool pressed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // dnd_peer_helper --grab FILE: the whole screen into a PNG file, for looking at a test's state.
  if (argc == 3 && std::strcmp(argv[1], "--grab") == 0) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: dnd_peer_helper TITLE TEXT\n");
    return 2;
  }
  TPeer peer(QString::fromUtf8(argv[2]));
  peer.setWindowTitle(QString::fromUtf8(argv[1]));
  peer.resize(360, 240);
  peer.show();
  Say("ready");
  return app.exec();
}
