#pragma once
// The About window: product, version, the processor clock measured while the window stays
// responsive, the operating system, and a scrolling message line.

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <optional>

#include "workspace/about_info.h"

class QLabel;
class QTimer;

namespace poro {

// A borderless strip whose text runs from right to left, 2 pixels per tick, and starts again
// at the right edge once it has left the strip.
class TMsgSCR : public QWidget {
  Q_OBJECT

 public:
  explicit TMsgSCR(QWidget* parent = nullptr);
  void SetText(const QString& text);
  QString Text() const { return text_; }
  // Ticks of 50 ms while shown.
  void Start();
  void Stop();
  bool Running() const;
  // One step (the timer's tick).
  void Tick();
  int Offset() const { return x_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Render();

  QString text_;
  QPixmap picture_;
  QTimer* timer_;
  int x_ = 0;
};

class Tmx_fm_Version : public QDialog {
  Q_OBJECT

 public:
  explicit Tmx_fm_Version(QWidget* parent = nullptr);

  QLabel* VersionLabel() const { return version_; }
  QLabel* CpuLabel() const { return cpu_; }
  QLabel* OsLabel() const { return os_; }
  TMsgSCR* MessageLine() const { return message_; }
  // How long the clock is measured (2 s; tests shorten it).
  int MeasureMilliseconds = 2001;
  // Where the readings come from (tests replace it; the default reads the processor).
  std::optional<TClockSample> (*ReadSample)() = &ReadClockSample;
  bool Measuring() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void StartMeasure();
  void FinishMeasure();

  QLabel* version_;
  QLabel* cpu_;
  QLabel* os_;
  TMsgSCR* message_;
  QTimer* measure_;
  std::optional<TClockSample> start_;
};

}  // namespace poro
