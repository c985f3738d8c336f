// The splash window of the start and when it closes.
#include "app/splash_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include "workspace/about_info.h"

namespace poro {

// Two single-shot timers close the window: one after Finish, one after LongestMs from showing.
// Because of WA_DeleteOnClose, closing also deletes the widget.
TSplashWindow::TSplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      close_timer_(new QTimer(this)),
      longest_timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("SplashWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  // It must not take the focus from the window the user works in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(218, 501);
  close_timer_->setSingleShot(true);
  longest_timer_->setSingleShot(true);
  connect(close_timer_, &QTimer::timeout, this, &QWidget::close);
  connect(longest_timer_, &QTimer::timeout, this, &QWidget::close);
  // Centred on the primary screen's area minus its panels; with no screen, it stays where it is.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TSplashWindow::Finish() {
  // Only the first call starts the delay; later calls do not push the close back.
  if (!close_timer_->isActive()) close_timer_->start(CloseDelayMs);
}

void TSplashWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  version_ = QString::fromUtf8(kVersionText);
  // The longest timer starts at every show, so the splash closes even if Finish is never called.
  longest_timer_->start(LongestMs);
}

void TSplashWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Losing activation while visible, for example when another window takes it, starts the close
  // delay.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible()) Finish();
}

void TSplashWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Repaints after each move.
  update();
}

void TSplashWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  QLinearGradient sky(0, 0, 0, r.height());
  sky.setColorAt(0.0, QColor(0x1c, 0x4f, 0x8c));
  sky.setColorAt(0.55, QColor(0x4a, 0x8f, 0xd8));
  sky.setColorAt(1.0, QColor(0xe8, 0xf1, 0xfb));
  p.fillRect(r, sky);

  // Falling sheets of paper, the program's picture.
  const struct {
    qreal x, y, angle;
  } sheets[] = {{40, 250, -12}, {120, 300, 8}, {70, 360, -4}, {150, 410, 14}};
  for (const auto& s : sheets) {
    p.save();
    p.translate(s.x, s.y);
    p.rotate(s.angle);
    p.setPen(QPen(QColor(0x9d, 0xb3, 0xcf), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(-22, -28, 44, 56));
    p.setPen(QPen(QColor(0xb0, 0xb8, 0xc8), 1));
    for (int i = 0; i < 5; ++i)
      p.drawLine(QPointF(-16, -18 + i * 9), QPointF(16, -18 + i * 9));
    p.restore();
  }

  // The name, written downwards as Japanese is on a tall sheet.
  QFont f = font();
  f.setPixelSize(40);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  const QString name = QStringLiteral("ぽろエディタ");
  // Characters are drawn 34 px apart from y = 30: the six characters land at 30, 64, 98, 132, 166
  // and 200. The next y would be 234, past 230, so a longer name would be cut after six.
  int y = 30;
  for (const QChar c : name) {
    p.drawText(QRectF(0, y, r.width(), 46), Qt::AlignHCenter | Qt::AlignVCenter, QString(c));
    y += 34;
    if (y > 230) break;
  }
  QFont small = font();
  small.setPixelSize(13);
  p.setFont(small);
  p.setPen(QColor(0x1c, 0x4f, 0x8c));
  p.drawText(QRectF(0, r.height() - 48, r.width(), 18), Qt::AlignHCenter,
             QStringLiteral("PoroEditor"));
  p.drawText(QRectF(0, r.height() - 28, r.width(), 18), Qt::AlignHCenter, version_);
  p.setPen(QPen(QColor(0x10, 0x30, 0x60), 1));
  p.setBrush(Qt::NoBrush);
  // The half-pixel inset puts the 1 px antialiased border on pixel centres, inside the widget.
  p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace poro
