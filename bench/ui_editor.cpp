// Editor widget benchmarks on the offscreen platform with the installed Japanese font at 12 pt:
// full repaint against one drawText per row, scrolling, page and caret keys deep in a
// 2,000,000-row document, and a scroll-bar jump into rows not coloured yet.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_util.h"
#include "platform/cp932_codec.h"
#include "ui_bench_util.h"

using namespace poro;

namespace {

using bench::BenchWidget;
using bench::MedianCpu;
using bench::Ms;

// Puts CR LF after every row, the last one included, so the text ends with a line break.
std::string Join(const std::vector<std::string>& rows) {
  std::string s;
  for (const auto& r : rows) {
    s += r;
    s += "\r\n";
  }
  return s;
}

// The look comes first: ShowCells sizes the widget from CharWidth and RowHeight, which follow the
// font set here.
void Setup(BenchWidget& w, int rows, int cols) {
  TEditor& e = w.Editor();
  bench::UseMainWindowLook(e);
  e.Caret().SetTabSpaceCount(4);
  e.Marks().RetMark().SetVisible(true);
  e.Marks().EofMark().SetVisible(true);
  bench::ShowCells(w, rows, cols);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt reads the platform when QApplication is built, so it must be set before that.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  // ---- full repaint: 60 rows of 200 cells ----
  {
    BenchWidget w;
    Setup(w, 60, 200);
    TEditor& e = w.Editor();
    // Rows of about 200 cells of mixed kanji, kana, ASCII, with comments, strings and numbers.
    std::vector<std::string> rows = bench::MixedRows(60, 200, 7);
    // Rows 0, 4, 8 and so on get a leading comment marker, 15 of the 60.
    for (std::size_t i = 0; i < rows.size(); i += 4)
      rows[i] = "// " + rows[i];
    for (auto& r : rows)
      if (r.size() > 200) r.resize(IsDBCS2ndByte(r, 199) ? 199 : 200);
    e.Lines().SetTextStr(Join(rows));
    std::printf("view: %d rows x %d cells, cell %d x %d px\n", e.VisibleRows(), e.VisibleCols(),
                e.CharWidth(), e.RowHeight());
    bench::TViewImage view(w);
    QImage& img = view.Image();
    auto paint = [&] { view.Paint(); };
    // An untimed paint fills the glyph cache, so warm measures painting from cached glyphs.
    paint();
    const double warm = MedianCpu(101, paint);
    const double cold = MedianCpu(31, [&] {
      // Clearing the cache on each run makes every paint draw its glyphs anew.
      w.GlyphCache().Clear();
      paint();
    });
    // The peer: the same rows, one drawText per row (strings decoded beforehand).
    std::vector<QString> texts;
    // Tabs are expanded and the text decoded outside the timing, so the peer pays only for
    // drawing.
    for (std::int64_t r = 0; r < e.RowCount(); ++r)
      texts.push_back(QString::fromStdString(Cp932::DecodeToUtf8(e.ExpandTabs(e.GetRowView(r)))));
    const QFont font = DisplayFont(e.Font().Face());
    const int ascent = QFontMetrics(font).ascent();
    // Fills the image as a repaint does and draws each row at the editor's text origin; drawText
    // takes y as the baseline, so the ascent is added to the row's top.
    auto naive = [&] {
      QPainter p(&img);
      p.fillRect(img.rect(), Qt::white);
      p.setFont(font);
      p.setPen(Qt::black);
      for (std::size_t r = 0; r < texts.size(); ++r)
        p.drawText(e.TextLeft(), e.TextTop() + static_cast<int>(r) * e.RowHeight() + ascent,
                   texts[r]);
    };
    naive();
    const double peer = MedianCpu(101, naive);
    std::printf(
        "full repaint 60x200: warm %.2f ms (limit 3), cold %.2f ms (limit 8); "
        "one drawText per row %.2f ms; ratio warm/peer %.2f, cold/peer %.2f\n",
        Ms(warm), Ms(cold), Ms(peer), warm / peer, cold / peer);
  }

  // With --paint-only the run stops here, before the 2,000,000-row document is built.
  if (argc > 1 && std::string(argv[1]) == "--paint-only") return 0;

  // ---- a 2,000,000-row document ----
  BenchWidget w;
  Setup(w, 40, 120);
  TEditor& e = w.Editor();
  // The rows are joined before the clock starts, so load is SetTextStr alone, measured in wall
  // time.
  const std::string text = Join(bench::MixedRows(2000000, 50));
  auto t0 = std::chrono::steady_clock::now();
  e.Lines().SetTextStr(text);
  const double load = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("times are processor time of the painting thread (median)\n");
  std::printf("document: %lld rows loaded in %.0f ms\n", static_cast<long long>(e.RowCount()),
              Ms(load));
  bench::TViewImage view(w);
  const QImage& img = view.Image();
  const TCanvasRect all = view.All();
  auto paint = [&](const TCanvasRect& r) { view.Paint(r); };

  // Jump with the scroll bar into rows not coloured yet, then later jumps.
  const double first_jump = MedianCpu(1, [&] {
    // One repetition, because only the first jump meets rows not coloured yet; its single time is
    // the result.
    e.VScroll(scTrack, 1900000);
    paint(all);
  });
  const double later_jump = MedianCpu(11,
                                      [&] {
                                        // Each run jumps twice between two distant rows, so every
                                        // jump really moves; the median halved is the time of one
                                        // jump.
                                        e.VScroll(scTrack, 1000000);
                                        paint(all);
                                        e.VScroll(scTrack, 1900000);
                                        paint(all);
                                      }) /
                            2;
  std::printf(
      "scroll-bar jump to row 1,900,000 of a fresh document: first %.1f ms (colours "
      "1,900,000 rows on demand), later jumps %.2f ms\n",
      Ms(first_jump), Ms(later_jump));

  // Scrolling one row: the move and the painting of the row that came into view.
  const TCanvasRect band{0, e.TextTop() + (e.VisibleRows() - 1) * e.RowHeight(), img.width(),
                         img.height()};
  auto scroll_at = [&](std::int64_t top) {
    // Each run scrolls down one row and paints only the band from the last visible row down, then
    // scrolls back and paints the top row; halving gives the time of one scroll.
    e.VScroll(scTrack, top);
    paint(all);
    return MedianCpu(201,
                     [&] {
                       e.ScrollView(1, 0);
                       paint(band);
                       e.ScrollView(-1, 0);
                       paint({0, e.TextTop(), img.width(), e.TextTop() + e.RowHeight()});
                     }) /
           2;
  };
  const double scroll0 = scroll_at(0), scroll_deep = scroll_at(1900000);
  std::printf("scroll one row: row 0 %.3f ms, row 1,900,000 %.3f ms (limit 0.5)\n", Ms(scroll0),
              Ms(scroll_deep));

  // PageDown and the repaint it causes, deep against the top.
  auto page_at = [&](std::int64_t row) {
    // The caret is placed and the whole view painted untimed; each run then pages down and up with
    // a full paint after each move, and the median is halved.
    e.SetRowCol(row, 0);
    paint(all);
    return MedianCpu(51,
                     [&] {
                       e.MoveCaret(TCaretKey::PageDown, false);
                       paint(all);
                       e.MoveCaret(TCaretKey::PageUp, false);
                       paint(all);
                     }) /
           2;
  };
  const double page0 = page_at(0 + 100), page_deep = page_at(1900000);
  std::printf(
      "PageDown+PageUp with repaint: row 0 %.3f ms, row 1,900,000 %.3f ms, ratio %.2f "
      "(limit 1.2)\n",
      Ms(page0), Ms(page_deep), page_deep / page0);

  // Caret keys without painting.
  struct Key {
    const char* name;
    TCaretKey key;
    bool ctrl;
    // The key that undoes key, so the caret returns to its start row after each pair and every run
    // measures the same move.
    TCaretKey back;
  } keys[] = {{"Down", TCaretKey::Down, false, TCaretKey::Up},
              {"End", TCaretKey::End, false, TCaretKey::Home},
              {"Ctrl+Right", TCaretKey::Right, true, TCaretKey::Left}};
  for (const Key& k : keys) {
    auto at = [&](std::int64_t row) {
      e.SetRowCol(row, 0);
      // For each row, the smallest of 5 medians of 1001 pairs is kept, halved to give one key.
      double best = 1e9;
      for (int rep = 0; rep < 5; ++rep) {
        best = std::min(best, MedianCpu(1001, [&] {
                                e.MoveCaret(k.key, k.ctrl);
                                e.MoveCaret(k.back, k.ctrl);
                              }) / 2);
      }
      return best;
    };
    const double top = at(0), deep = at(1000000);
    std::printf("caret %-10s: row 0 %.2f us, row 1,000,000 %.2f us, ratio %.2f (limit 1.2)\n",
                k.name, top * 1e6, deep * 1e6, deep / top);
  }
  return 0;
}
