// The progress window of printing and preview.
#include "print/ui/form_str_progress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace poro {

TFormStrProgress::TFormStrProgress(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("印刷プレビュー作成中"));
  // The title-only hint leaves the window without close, minimise or maximise buttons. Application
  // modality keeps the other windows still while the work runs.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::ApplicationModal);
  label_ = new QLabel(this);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(bar_);
  layout->addLayout(buttons);
  setMinimumWidth(320);
  since_events_.start();
}

bool TFormStrProgress::Update(const QString& text, int percent) {
  // A hidden window is always updated and shown at once. After that, the label and bar change only
  // when 30 ms have passed. processEvents runs for at most 20 ms, which is where a Cancel click
  // gets through.
  if (since_events_.elapsed() >= 30 || !isVisible()) {
    if (label_->text() != text) label_->setText(text);
    bar_->setValue(std::clamp(percent, 0, 100));
    if (!isVisible()) show();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    since_events_.restart();
  }
  return !cancelled_;
}

// Closing the window (or Escape) asks to cancel; the work closes it when it stops.
void TFormStrProgress::closeEvent(QCloseEvent* event) {
  cancelled_ = true;
  event->ignore();
}

// Escape calls reject. Here reject only sets the flag, so the window stays open until the work
// ends and destroys it.
void TFormStrProgress::reject() {
  cancelled_ = true;
}

}  // namespace poro
