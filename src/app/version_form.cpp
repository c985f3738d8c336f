// The About window and its scrolling message line.
#include "app/version_form.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSysInfo>
#include <QTimer>
#include <QVBoxLayout>

namespace poro {
namespace {

// Turns the std::string texts from about_info into QString, reading them as UTF-8.
QString U(const std::string& s) {
  return QString::fromStdString(s);
}

// The program's mark: a rounded sheet with "ぽろ" on it, drawn rather than loaded.
QPixmap ProductMark(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, size, size);
  g.setColorAt(0, QColor(0x4a, 0x8f, 0xd8));
  g.setColorAt(1, QColor(0x1c, 0x4f, 0x8c));
  p.setBrush(g);
  p.setPen(Qt::NoPen);
  // Inset by 2 px so the antialiased edge stays inside the pixmap. The corner radius is a sixth of
  // the size: about 10.7 px for 64.
  p.drawRoundedRect(QRectF(2, 2, size - 4, size - 4), size / 6.0, size / 6.0);
  QFont f = p.font();
  // The text is two fifths of the size high: 25 px for a size of 64.
  f.setPixelSize(size * 2 / 5);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("ぽろ"));
  return pm;
}

}  // namespace

// ---- TMsgSCR ----

TMsgSCR::TMsgSCR(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("MsgSCR"));
  // 50 ms ticks at 2 px each move the text 40 px a second.
  timer_->setInterval(50);
  connect(timer_, &QTimer::timeout, this, &TMsgSCR::Tick);
  // One text line plus 8 px, so the text centred vertically in Render has room above and below.
  setMinimumHeight(fontMetrics().height() + 8);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x10, 0x20, 0x40));
  pal.setColor(QPalette::WindowText, QColor(0xff, 0xe0, 0x60));
  setPalette(pal);
}

// The picture is rebuilt for the new text and the run starts again at the right edge.
void TMsgSCR::SetText(const QString& text) {
  text_ = text;
  Render();
  x_ = width();
  update();
}

void TMsgSCR::Render() {
  // As wide as the text plus half the font size, and at least the strip plus that.
  const int pad = font().pixelSize() > 0 ? font().pixelSize() / 2 : font().pointSize() / 2;
  // The picture is never narrower than the strip, so a short text still covers it. Example: text
  // 300 px, strip 200 px, pad 6 gives 306.
  const int w = std::max(fontMetrics().horizontalAdvance(text_), width()) + pad;
  // Before layout the widget can be 0 high or wide; the 1-pixel minimums keep the pixmap from
  // being empty.
  const int h = std::max(height(), 1);
  picture_ = QPixmap(std::max(w, 1), h);
  picture_.fill(palette().color(QPalette::Window));
  QPainter p(&picture_);
  p.setPen(palette().color(QPalette::WindowText));
  p.setFont(font());
  p.drawText(QRect(0, 0, w, h), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

void TMsgSCR::Start() {
  timer_->start();
}

void TMsgSCR::Stop() {
  timer_->stop();
}

bool TMsgSCR::Running() const {
  return timer_->isActive();
}

void TMsgSCR::Tick() {
  x_ -= 2;
  // Restarts once the picture's right edge has passed the left edge. Example: with a 306-px
  // picture, x_ = -306 gives 0, and x_ goes back to the strip's width.
  if (x_ + picture_.width() <= 0) x_ = width();
  update();
}

void TMsgSCR::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  p.drawPixmap(x_, 0, picture_);
}

void TMsgSCR::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A new size needs a new picture, since its width and height follow the strip. x_ stays where it
  // was.
  Render();
}

void TMsgSCR::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Each show starts the text again from the right edge, and hideEvent stops the ticks, so nothing
  // runs while hidden.
  x_ = width();
  Start();
}

void TMsgSCR::hideEvent(QHideEvent* event) {
  Stop();
  QWidget::hideEvent(event);
}

// ---- Tmx_fm_Version ----

Tmx_fm_Version::Tmx_fm_Version(QWidget* parent)
    : QDialog(parent),
      version_(new QLabel(U(kVersionText), this)),
      cpu_(new QLabel(this)),
      os_(new QLabel(this)),
      message_(new TMsgSCR(this)),
      measure_(new QTimer(this)) {
  setObjectName(QStringLiteral("mx_fm_Version"));
  setWindowTitle(QStringLiteral("ぽろエディタ のバージョン情報"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);

  auto* mark = new QLabel(this);
  mark->setPixmap(ProductMark(64));
  auto* name = new QLabel(QStringLiteral("ぽろエディタ"), this);
  QFont big = name->font();
  big.setPointSizeF(big.pointSizeF() * 1.8);
  big.setBold(true);
  name->setFont(big);
  version_->setObjectName(QStringLiteral("lbl_Version"));
  cpu_->setObjectName(QStringLiteral("lbl_CPU"));
  os_->setObjectName(QStringLiteral("lbl_OS"));
  os_->setWordWrap(true);
  auto* note = new QLabel(QStringLiteral("Shift-JIS テキストエディタ"), this);

  auto* titles = new QVBoxLayout;
  titles->addWidget(name);
  titles->addWidget(version_);
  titles->addWidget(note);
  auto* head = new QHBoxLayout;
  head->addWidget(mark, 0, Qt::AlignTop);
  head->addSpacing(12);
  head->addLayout(titles, 1);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);

  message_->SetText(U(kAboutMessage));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(line);
  layout->addWidget(cpu_);
  layout->addWidget(os_);
  layout->addWidget(message_);
  layout->addWidget(buttons);
  // The dialog takes its layout's size hint and cannot be resized, at least 380 px wide.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setMinimumWidth(380);

  os_->setText(U(OsDescription(QSysInfo::prettyProductName().toStdString(),
                               QSysInfo::kernelType().toStdString(),
                               QSysInfo::kernelVersion().toStdString())));
  // One FinishMeasure per StartMeasure; the timer does not repeat.
  measure_->setSingleShot(true);
  connect(measure_, &QTimer::timeout, this, &Tmx_fm_Version::FinishMeasure);
}

bool Tmx_fm_Version::Measuring() const {
  return measure_->isActive();
}

void Tmx_fm_Version::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Every show starts a new measurement, replacing the label's last result.
  StartMeasure();
}

// The clock is counted over two seconds on a timer: the window answers meanwhile.
void Tmx_fm_Version::StartMeasure() {
  // With no ReadSample, or a failed first reading, the line shows CpuLine(-1) at once and no timer
  // starts.
  start_ = ReadSample ? ReadSample() : std::nullopt;
  if (!start_) {
    cpu_->setText(U(CpuLine(-1)));
    return;
  }
  cpu_->setText(U(kCpuMeasuring));
  measure_->start(MeasureMilliseconds);
}

void Tmx_fm_Version::FinishMeasure() {
  const std::optional<TClockSample> end = ReadSample ? ReadSample() : std::nullopt;
  // -1 when either reading is missing. Otherwise ClockMHz works it out from the two samples taken
  // MeasureMilliseconds apart.
  const std::int64_t mhz = start_ && end ? ClockMHz(*start_, *end) : -1;
  cpu_->setText(U(CpuLine(mhz)));
  // Cleared so a later show starts from a fresh sample.
  start_.reset();
}

}  // namespace poro
