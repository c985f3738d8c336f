// Editor bar and row-mark benchmarks on the offscreen platform: line numbers per logical line
// painted deep in a 2,000,000-row folded document against the top, the jump to a row mark, and
// the token under the mouse pointer over a 10 MB folded line.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench_util.h"
#include "ui_bench_util.h"

using namespace poro;

namespace {

using bench::BenchWidget;
using bench::MedianCpu;
using bench::Ms;

void Setup(BenchWidget& w) {
  TEditor& e = w.Editor();
  bench::UseMainWindowLook(e);
  e.Leftbar().SetVisible(true);
  e.Leftbar().SetColumn(5);
  e.Ruler().SetVisible(true);
  bench::ShowSized(w, 1000, 700);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::printf("times are processor time of the benchmark thread (median)\n");

  // ---- line numbers per logical line, 2,000,000 folded rows ----
  {
    // Two views of one text, one at the top and one deep down, painting in turns so both see the
    // same load on a shared machine.
    BenchWidget w, wd;
    for (BenchWidget* v : {&w, &wd}) {
      Setup(*v);
      v->Editor().Leftbar().SetShowNumberMode(nmLine);
      v->Editor().WrapOption().SetWrapByte(80);
      v->Editor().SetWordWrap(true);
    }
    TEditor& e = w.Editor();
    TEditor& d = wd.Editor();
    // Lines of about 50 bytes, every fourth one 200 bytes long (three rows).
    std::vector<std::string> rows = bench::MixedRows(1500000, 50);
    for (std::size_t i = 0; i < rows.size(); i += 4)
      rows[i] = std::string(200, 'w');
    std::string text;
    for (const auto& r : rows)
      text += r + "\r\n";
    e.Lines().SetTextStr(text);
    d.ShareRowList(&e);
    std::printf("folded document: %lld rows, %lld lines\n", static_cast<long long>(e.RowCount()),
                static_cast<long long>(e.Lines().Count()));
    bench::TViewImage view(w), view_deep(wd);
    const TCanvasRect all = view.All();
    const TCanvasRect bar{0, 0, e.TextLeft(), all.Bottom};
    const std::int64_t deep = std::min<std::int64_t>(1900000, e.RowCount() - 100);
    e.VScroll(scTrack, 0);
    d.VScroll(scTrack, deep);
    // Medians of the top and the deep view painting `r`, in turns.
    auto in_turns = [&](const TCanvasRect& r) {
      view.Paint();
      view_deep.Paint();
      std::vector<double> top, low;
      for (int i = 0; i < 15; ++i) {
        top.push_back(MedianCpu(21, [&] { view.Paint(r); }));
        low.push_back(MedianCpu(21, [&] { view_deep.Paint(r); }));
      }
      std::sort(top.begin(), top.end());
      std::sort(low.begin(), low.end());
      return std::pair{top[top.size() / 2], low[low.size() / 2]};
    };
    const auto [bar0, bar_deep] = in_turns(bar);
    const auto [all0, all_deep] = in_turns(all);
    std::printf(
        "line-number bar per logical line: row 0 %.4f ms, row %lld %.4f ms, ratio %.2f (limit "
        "1.10); whole view row 0 %.3f ms, deep %.3f ms, ratio %.2f\n",
        Ms(bar0), static_cast<long long>(deep), Ms(bar_deep), bar_deep / bar0, Ms(all0),
        Ms(all_deep), all_deep / all0);
    auto paint = [&](const TCanvasRect& r) { view_deep.Paint(r); };
    // After an edit at the top the counts are made again from there, once.
    paint(all);
    const double after_edit = MedianCpu(5, [&] {
      d.List().ReplaceRows(0, 1, std::string(d.GetRowView(0)) + "\r\n");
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
    bench::TViewImage view(w);
    auto paint = [&] { view.Paint(); };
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
