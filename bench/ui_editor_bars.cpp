// Editor bar and row-mark benchmarks on the offscreen platform: line numbers per logical line
// painted deep in a 2,000,000-row folded document against the top, the jump to a row mark, and
// the token under the mouse pointer over a 10 MB folded line.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bench_util.h"
#include "editor/ui/editor_widget.h"
#include "fountain/editor_fountain.h"

using namespace poro;

namespace {

class BenchWidget : public TEditorWidget {
 public:
  bool Focused() const override { return true; }
};

double Ms(double s) {
  return s * 1e3;
}

// Median processor time of this thread (the machine is shared).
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

void Setup(BenchWidget& w) {
  TEditor& e = w.Editor();
  SetMainWindowDefaults(e.View().Fountain());
  e.Font().SetName("\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");  // ＭＳ ゴシック
  e.Font().SetSize(12);
  e.Leftbar().SetVisible(true);
  e.Leftbar().SetColumn(5);
  e.Ruler().SetVisible(true);
  w.resize(1000, 700);
  w.show();
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::printf("times are processor time of the benchmark thread (median)\n");

  // ---- line numbers per logical line, 2,000,000 folded rows ----
  {
    BenchWidget w;
    Setup(w);
    TEditor& e = w.Editor();
    e.Leftbar().SetShowNumberMode(nmLine);
    e.WrapOption().SetWrapByte(80);
    e.SetWordWrap(true);
    // Lines of about 50 bytes, every fourth one 200 bytes long (three rows).
    std::vector<std::string> rows = bench::MixedRows(1500000, 50);
    for (std::size_t i = 0; i < rows.size(); i += 4)
      rows[i] = std::string(200, 'w');
    std::string text;
    for (const auto& r : rows)
      text += r + "\r\n";
    e.Lines().SetTextStr(text);
    std::printf("folded document: %lld rows, %lld lines\n", static_cast<long long>(e.RowCount()),
                static_cast<long long>(e.Lines().Count()));
    QImage img(w.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const TCanvasRect all{0, 0, img.width(), img.height()};
    const TCanvasRect bar{0, 0, e.TextLeft(), img.height()};
    auto paint = [&](const TCanvasRect& r) {
      QPainter p(&img);
      TQtCanvas canvas(p, w.GlyphCache());
      e.Paint(canvas, r);
    };
    const std::int64_t deep = std::min<std::int64_t>(1900000, e.RowCount() - 100);
    auto at = [&](std::int64_t top, const TCanvasRect& r) {
      e.VScroll(scTrack, top);
      paint(all);
      return MedianCpu(101, [&] { paint(r); });
    };
    const double bar0 = at(0, bar), bar_deep = at(deep, bar);
    const double all0 = at(0, all), all_deep = at(deep, all);
    std::printf(
        "line-number bar per logical line: row 0 %.3f ms, row %lld %.3f ms, ratio %.2f (limit "
        "1.10); whole view row 0 %.3f ms, deep %.3f ms, ratio %.2f\n",
        Ms(bar0), static_cast<long long>(deep), Ms(bar_deep), bar_deep / bar0, Ms(all0),
        Ms(all_deep), all_deep / all0);
    // After an edit at the top the counts are made again from there, once.
    e.VScroll(scTrack, deep);
    paint(all);
    const double after_edit = MedianCpu(5, [&] {
      e.List().ReplaceRows(0, 1, std::string(e.GetRowView(0)) + "\r\n");
      paint(bar);
    });
    std::printf("line-number bar at row %lld after an edit at row 0: %.2f ms\n",
                static_cast<long long>(deep), Ms(after_edit));
  }

  // ---- the jump to a row mark, 2,000,000 rows ----
  {
    BenchWidget w;
    Setup(w);
    TEditor& e = w.Editor();
    std::string text;
    for (const auto& r : bench::MixedRows(2000000, 50))
      text += r + "\r\n";
    e.Lines().SetTextStr(text);
    e.PutRowMark(1900000, 5);
    e.PutRowMark(10, 6);
    const double jump = MedianCpu(21, [&] {
      e.SetRowCol(0, 0);
      e.GotoRowMark(5);
    });
    const double near = MedianCpu(21, [&] {
      e.SetRowCol(0, 0);
      e.GotoRowMark(6);
    });
    std::printf(
        "jump to row mark at row 1,900,000 of %lld rows: %.3f ms (limit 5); to row 10: %.3f ms\n",
        static_cast<long long>(e.RowCount()), Ms(jump), Ms(near));
  }

  // ---- the token under the pointer over a 10 MB folded line ----
  {
    BenchWidget w;
    Setup(w);
    TEditor& e = w.Editor();
    e.WrapOption().SetWrapByte(80);
    e.SetWordWrap(true);
    std::string line;
    line.reserve(10 * 1024 * 1024);
    const std::string words[] = {"word ", "http://example.com/path ", "\x82\xA0\x82\xA2 ", "x=1; "};
    for (std::size_t i = 0; line.size() < 10u * 1024 * 1024; ++i)
      line += words[i % 4];
    e.Lines().SetTextStr(line);
    QImage img(w.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    auto paint = [&] {
      QPainter p(&img);
      TQtCanvas canvas(p, w.GlyphCache());
      e.Paint(canvas, {0, 0, img.width(), img.height()});
    };
    auto moves = [&](std::int64_t top) {
      e.VScroll(scTrack, top);
      paint();
      int i = 0;
      return MedianCpu(2001, [&] {
        const int x = e.TextLeft() + (i * 7 % 80) * e.CharWidth() + 1;
        const int y = e.TextTop() + (i % e.VisibleRows()) * e.RowHeight() + 1;
        ++i;
        e.TokenKindAtPoint(x, y);
      });
    };
    const double start = moves(0), middle = moves(e.RowCount() / 2),
                 end = moves(e.RowCount() - e.VisibleRows());
    std::printf(
        "token under the pointer over one 10 MB folded line (%lld rows): start %.4f ms, middle "
        "%.4f ms, end %.4f ms (limit 0.1)\n",
        static_cast<long long>(e.RowCount()), Ms(start), Ms(middle), Ms(end));
  }
  return 0;
}
