// The print preview window.
#include "print/ui/form_str_preview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "print/ui/print_canvas_qt.h"
#include "print/ui/print_job.h"

namespace poro {

// The window starts in actual-size zoom (the default of zoom_), so the page scroll bar is built
// hidden. The constructor ends with ShowPage(0), which records and draws the first page before the
// window is shown.
TFormStrPreview::TFormStrPreview(TPreviewPages& pages, QWidget* parent)
    : QDialog(parent), pages_(pages) {
  setWindowTitle(QStringLiteral("印刷プレビュー"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  setMinimumWidth(580);
  setSizeGripEnabled(true);

  auto make_button = [this](QStyle::StandardPixmap icon, const QString& tip) {
    auto* b = new QToolButton(this);
    b->setIcon(style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
  };
  first_ = make_button(QStyle::SP_MediaSkipBackward, QStringLiteral("最初のページ"));
  prev_ = make_button(QStyle::SP_MediaSeekBackward, QStringLiteral("前のページ"));
  next_ = make_button(QStyle::SP_MediaSeekForward, QStringLiteral("次のページ"));
  last_ = make_button(QStyle::SP_MediaSkipForward, QStringLiteral("最後のページ"));
  label_ = new QLabel(this);
  label_->setFont(QFont(QStringLiteral("IPAGothic")));  // the label's numbers line up
  auto* whole = new QPushButton(QStringLiteral("縮小"), this);
  auto* actual = new QPushButton(QStringLiteral("拡大"), this);
  auto* width = new QPushButton(QStringLiteral("ページ幅を基準に表示"), this);
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  for (QPushButton* b : {whole, actual, width, close})
    b->setAutoDefault(false);

  auto* bar = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{first_, prev_, next_, last_, label_})
    bar->addWidget(w);
  bar->addSpacing(12);
  for (QWidget* w : std::initializer_list<QWidget*>{whole, actual, width})
    bar->addWidget(w);
  bar->addStretch();
  bar->addWidget(close);

  box_ = new QScrollArea(this);
  box_->setAlignment(Qt::AlignCenter);
  box_->setBackgroundRole(QPalette::Dark);
  image_ = new QLabel;
  image_->setCursor(Qt::PointingHandCursor);
  // Event filters are put on the image, the viewport and both scroll bars, so a wheel turn over
  // any of them reaches eventFilter and turns a page instead of scrolling the box.
  image_->installEventFilter(this);
  box_->setWidget(image_);
  box_->viewport()->installEventFilter(this);
  box_->horizontalScrollBar()->installEventFilter(this);
  box_->verticalScrollBar()->installEventFilter(this);
  page_bar_ = new QScrollBar(Qt::Vertical, this);
  page_bar_->setObjectName(QStringLiteral("mx_PageScrlBar"));
  // With no pages the range is 0..0, not 0..-1.
  page_bar_->setRange(0, std::max(0, pages_.Count() - 1));
  page_bar_->setPageStep(1);
  page_bar_->setVisible(false);

  auto* body = new QHBoxLayout;
  body->setSpacing(0);
  body->addWidget(box_, 1);
  body->addWidget(page_bar_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addLayout(body, 1);

  connect(first_, &QToolButton::clicked, this, [this] {
    // If the bar's value changes, its valueChanged handler already shows page 0. The explicit
    // ShowPage(0) still runs when the bar was already at 0, and the redraw reuses the recorded
    // page.
    page_bar_->setValue(0);
    ShowPage(0);
  });
  connect(prev_, &QToolButton::clicked, this, [this] {
    // ShowPage clamps first, so the bar gets the clamped index. Its valueChanged handler then sees
    // v == current_ and does not draw a second time.
    ShowPage(current_ - 1);
    page_bar_->setValue(current_);
  });
  connect(next_, &QToolButton::clicked, this, [this] {
    ShowPage(current_ + 1);
    page_bar_->setValue(current_);
  });
  connect(last_, &QToolButton::clicked, this, [this] {
    ShowPage(pages_.Count() - 1);
    page_bar_->setValue(current_);
  });
  connect(page_bar_, &QScrollBar::valueChanged, this, [this](int v) {
    // The guard skips changes made by the buttons, which have already set current_. Only drags,
    // clicks and wheel steps on the bar itself draw here.
    if (v != current_) ShowPage(v);
  });
  connect(whole, &QPushButton::clicked, this, [this] { SetZoom(Zoom::kWholePage); });
  connect(actual, &QPushButton::clicked, this, [this] { SetZoom(Zoom::kActualSize); });
  connect(width, &QPushButton::clicked, this, [this] { SetZoom(Zoom::kPageWidth); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  resize(800, 600);
  ShowPage(0);
}

QString TFormStrPreview::PageLabelText() const {
  return label_->text();
}

// Example: with 5 pages, index 7 gives current_ 4, the label "  5 /   5", and Next and Last
// disabled. With 0 pages, current_ is 0, the label reads "  1 /   0", and all four buttons are
// disabled.
void TFormStrPreview::ShowPage(int index) {
  const int count = pages_.Count();
  current_ = std::clamp(index, 0, std::max(0, count - 1));
  label_->setText(QString::asprintf("%3d / %3d", current_ + 1, count));
  first_->setEnabled(current_ > 0);
  prev_->setEnabled(current_ > 0);
  next_->setEnabled(current_ < count - 1);
  last_->setEnabled(current_ < count - 1);
  DrawPage();
}

void TFormStrPreview::SetZoom(Zoom zoom) {
  zoom_ = zoom;
  // Whole page shows the page scroll bar (with more than one page); actual size hides it;
  // page width leaves it as it is.
  if (zoom == Zoom::kWholePage) page_bar_->setVisible(pages_.Count() > 1);
  if (zoom == Zoom::kActualSize) page_bar_->setVisible(false);
  DrawPage();
}

void TFormStrPreview::DrawPage() {
  // A page is recorded only when the index changes, so zoom changes and resizes replay the same
  // recording.
  if (recorded_index_ != current_) {
    pages_.Record(current_, recorded_);
    recorded_index_ = current_;
  }
  const TPrintDevice& d = pages_.Device();
  // The printable size plus the unprintable offsets gives the whole sheet in device dots. The
  // image keeps the sheet's proportions.
  const double c = d.PageWidth + d.OffsetLeft + d.OffsetRight;  // paper in dots
  const double f = d.PageHeight + d.OffsetTop + d.OffsetBottom;
  if (c <= 0 || f <= 0) return;
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int frame = 2 * box_->frameWidth();
  int w = 0, h = 0;
  switch (zoom_) {
    case Zoom::kActualSize: {
      // The scale is the screen's logical DPI over the device's dots per inch. Example: a 600 dpi
      // device and a 96 DPI screen turn a sheet 4960 dots wide into lround(4960 × 0.16) = 794
      // pixels. The max(1, …) keeps a zero resolution from dividing by zero.
      const double s = logicalDpiX() / static_cast<double>(std::max(1, d.Resolution));
      w = static_cast<int>(std::lround(c * s));
      h = static_cast<int>(std::lround(f * s));
      break;
    }
    case Zoom::kPageWidth:
      // The width fills the box less its two frame edges and room for a vertical scroll bar. The
      // height follows the sheet's proportions.
      w = box_->width() - frame - bar;
      h = static_cast<int>(std::lround(f * w / c));
      break;
    case Zoom::kWholePage:
      // The height fills the box less its frame and room for a horizontal scroll bar. The width
      // follows the sheet's proportions.
      h = box_->height() - frame - bar;
      w = static_cast<int>(std::lround(c * h / f));
      break;
  }
  // A box squeezed below its frame and bar sizes would give zero or negative sizes. One pixel is
  // the floor.
  w = std::max(w, 1);
  h = std::max(h, 1);
  QPixmap pixmap(w, h);
  pixmap.fill(Qt::white);
  {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Scaling maps device dots to pixmap pixels. The translation moves the recording's origin to
    // the corner of the printable area inside the sheet.
    painter.scale(w / c, h / f);
    painter.translate(d.OffsetLeft, d.OffsetTop);
    // glyphs_ outlives the canvas, so glyph data gathered on one page is still there for the next
    // page.
    TQtPrintCanvas canvas(painter, d.Resolution, &glyphs_);
    recorded_.Replay(canvas);
  }
  // The inner block ends the painter before the pixmap is handed to the label.
  image_->setPixmap(pixmap);
  image_->resize(w, h);
  // Every redraw, including a zoom change, returns the view to the top-left corner of the page.
  box_->horizontalScrollBar()->setValue(0);
  box_->verticalScrollBar()->setValue(0);
}

void TFormStrPreview::WheelPage(int delta) {
  // Wheel pages only when the bar is visible: after whole-page zoom with more than one page, or
  // page width chosen after that. A negative delta (wheel toward the user) goes to the next page.
  // QScrollBar clamps the value to its range, so the wheel stops at the ends. The bar's
  // valueChanged handler does the drawing.
  if (!page_bar_->isVisible() || delta == 0) return;
  page_bar_->setValue(page_bar_->value() + (delta < 0 ? 1 : -1));
}

bool TFormStrPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    // The wheel turns pages and never scrolls the box.
    WheelPage(static_cast<QWheelEvent*>(event)->angleDelta().y());
    return true;
  }
  if (watched == image_ && event->type() == QEvent::MouseButtonDblClick) {
    // A double-click toggles between whole page and actual size. From page width it goes to whole
    // page.
    SetZoom(zoom_ == Zoom::kWholePage ? Zoom::kActualSize : Zoom::kWholePage);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFormStrPreview::wheelEvent(QWheelEvent* event) {
  // This catches wheel turns over the dialog outside the filtered children, such as over the
  // toolbar.
  WheelPage(event->angleDelta().y());
  event->accept();
}

void TFormStrPreview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Whole-page and page-width sizes depend on the box's size, which is only final once the window
  // is shown. Actual size does not depend on it, so there is no need to draw again.
  if (zoom_ != Zoom::kActualSize) DrawPage();
}

}  // namespace poro
