#pragma once
// The progress window of a print or preview layout (TFormStrProgress): a label, a bar and
// Cancel. It holds the other windows still while the work runs and lets the window system
// breathe at most every 30 ms.

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace poro {

class TFormStrProgress : public QDialog {
  Q_OBJECT
 public:
  explicit TFormStrProgress(QWidget* parent = nullptr);

  // Sets the label and the bar; processes pending events when 30 ms have passed since the last
  // time. False once Cancel has been pressed.
  bool Update(const QString& text, int percent);
  bool Cancelled() const { return cancelled_; }

  QPushButton* CancelButton() const { return cancel_; }
  QProgressBar* Bar() const { return bar_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QLabel* label_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  QElapsedTimer since_events_;
  bool cancelled_ = false;
};

}  // namespace poro
