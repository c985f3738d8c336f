#pragma once
// The print preview window (TFormStrPreview): page buttons, the page label "%3d / %3d", three
// zoom modes, the page image in a scroll box and the page scroll bar.

#include <QDialog>

#include "print/page_recorder.h"
#include "print/ui/print_canvas_qt.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QToolButton;

namespace poro {

class TPreviewPages;

class TFormStrPreview : public QDialog {
  Q_OBJECT
 public:
  enum class Zoom { kWholePage, kActualSize, kPageWidth };

  TFormStrPreview(TPreviewPages& pages, QWidget* parent = nullptr);

  // Shows page index (0-based, clamped).
  void ShowPage(int index);
  int CurrentPage() const { return current_; }
  Zoom ZoomMode() const { return zoom_; }
  void SetZoom(Zoom zoom);
  QString PageLabelText() const;
  QScrollBar* PageScrollBar() const { return page_bar_; }
  QLabel* PageImage() const { return image_; }
  QToolButton* FirstButton() const { return first_; }
  QToolButton* PreviousButton() const { return prev_; }
  QToolButton* NextButton() const { return next_; }
  QToolButton* LastButton() const { return last_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void DrawPage();
  void WheelPage(int delta);

  TPreviewPages& pages_;
  TRecordedPage recorded_;
  TPrintGlyphs glyphs_;  // kept from page to page
  int recorded_index_ = -1;
  int current_ = 0;
  Zoom zoom_ = Zoom::kActualSize;
  QToolButton* first_;
  QToolButton* prev_;
  QToolButton* next_;
  QToolButton* last_;
  QLabel* label_;
  QScrollArea* box_;
  QLabel* image_;
  QScrollBar* page_bar_;
};

}  // namespace poro
