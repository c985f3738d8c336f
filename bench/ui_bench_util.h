#pragma once
// Shared set-up of the editor widget benchmarks: a widget that keeps the focus, the main window's
// look, sizing the view in cells, painting into an image, and thread processor time.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <ctime>
#include <vector>

#include "editor/ui/editor_widget.h"
#include "fountain/editor_fountain.h"

namespace poro::bench {

// A widget that always has the focus, so caret moves and keys run as they do under the user's
// hands.
class BenchWidget : public TEditorWidget {
 public:
  bool Focused() const override { return true; }
};

inline double Ms(double s) {
  return s * 1e3;
}

// Median of the processor time this thread spends: the machine the benchmarks run on is often
// shared, and wall time then measures the neighbours as well.
template <typename F>
double MedianCpu(int reps, F&& f) {
  std::vector<double> t;
  for (int i = 0; i < reps; ++i) {
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    t.push_back(double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) * 1e-9);
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// The main window's colours and its stored font, ＭＳ ゴシック at 12 pt (drawn with the installed
// Japanese font).
inline void UseMainWindowLook(TEditor& e) {
  SetMainWindowDefaults(e.View().Fountain());
  e.Font().SetName("\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");
  e.Font().SetSize(12);
}

// Shows the widget with a view of exactly `rows` by `cols` cells (after the bars the editor
// shows at that moment).
inline void ShowCells(BenchWidget& w, int rows, int cols) {
  TEditor& e = w.Editor();
  w.resize(e.TextLeft() + cols * e.CharWidth() + e.CharWidth() / 2 + 4,
           e.TextTop() + rows * e.RowHeight() + 5 + 4);
  w.show();
  QApplication::processEvents();
  // The frame and scroll bars take their part; size again by the viewport.
  const int vw = w.viewport()->width(), vh = w.viewport()->height();
  w.resize(w.width() + (e.TextLeft() + cols * e.CharWidth() + e.CharWidth() / 2) - vw + 1,
           w.height() + (e.TextTop() + rows * e.RowHeight() + 5) - vh + 1);
  QApplication::processEvents();
}

// Shows the widget at `width` by `height` pixels.
inline void ShowSized(BenchWidget& w, int width, int height) {
  w.resize(width, height);
  w.show();
  QApplication::processEvents();
}

// The view painted into an image of the viewport's size, as the widget paints it, through the
// widget's glyph cache.
class TViewImage {
 public:
  explicit TViewImage(BenchWidget& w)
      : w_(w), img_(w.viewport()->size(), QImage::Format_ARGB32_Premultiplied) {}
  QImage& Image() { return img_; }
  TCanvasRect All() const { return {0, 0, img_.width(), img_.height()}; }
  void Paint(const TCanvasRect& r) {
    QPainter p(&img_);
    TQtCanvas canvas(p, w_.GlyphCache());
    w_.Editor().Paint(canvas, r);
  }
  void Paint() { Paint(All()); }

 private:
  BenchWidget& w_;
  QImage img_;
};

}  // namespace poro::bench
