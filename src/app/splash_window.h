#pragma once
// The splash window of the start: borderless, on top, 218 x 501, centred, with the product's
// name and pictures; it closes itself a second after the main window comes up, and on a timer
// even when it never had the focus to lose.

#include <QWidget>

class QTimer;

namespace poro {

class TSplashWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TSplashWindow(QWidget* parent = nullptr);

  // The main window is up: close after CloseDelayMs.
  void Finish();
  // How long it stays after Finish or after losing the activation (1 s).
  int CloseDelayMs = 1000;
  // The longest it stays at all, focus or not (tests shorten it).
  int LongestMs = 6000;
  QString VersionText() const { return version_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  QString version_;
  QTimer* close_timer_;
  QTimer* longest_timer_;
};

}  // namespace poro
