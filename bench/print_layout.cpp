// Print layout: laying out a document of mixed Japanese and ASCII lines into about 1,000 and
// 2,000 A4 pages (the page-start pass and the full pass that builds every row), to show the
// time per page stays the same as the document grows.
#include <cstdio>
#include <string>
#include <vector>

#include "bench_util.h"
#include "print/print_layout.h"
#include "text/string_list.h"

using namespace poro;

int main() {
  // A4 at 600 dots per inch, 9-point text: rows 75 dots high, cells 38 dots wide.
  TPrintDevice device;
  device.Resolution = 600;
  device.PageWidth = 4960;
  device.PageHeight = 7016;
  const TFixedPrintFontMetrics font(70, 5, 38, 76);
  TStringsPrinter s = TStringsPrinter::MainWindowDefaults();
  s.SetMarginLeft(15);
  s.SetMarginRight(15);
  s.SetMarginTop(15);
  s.SetMarginBottom(15);
  s.SetLineNumber(true);
  TPrintClock clock;
  clock.Now = [] { return TPrintDateTime{2026, 12, 16, 12, 0, 0}; };
  clock.TimeText = [](const TPrintDateTime&) { return std::string("12:00:00"); };

  double per_page[2] = {0, 0};
  int k = 0;
  for (std::size_t lines_count : {80000u, 160000u}) {
    TheStringList lines;
    for (const std::string& row : bench::MixedRows(lines_count, 90, 7))
      lines.Add(row);
    std::size_t pages = 0;
    const double count = bench::MedianSeconds(5, [&] {
      TPageLayout layout(s, lines, device, font, clock);
      pages = layout.CountPages().size();
    });
    std::size_t rows = 0;
    const double full = bench::MedianSeconds(5, [&] {
      TPageLayout layout(s, lines, device, font, clock);
      TPrintPage page;
      rows = 0;
      while (layout.NextPage(page))
        rows += page.Rows.size();
    });
    per_page[k++] = full / static_cast<double>(pages);
    std::printf(
        "Layout of %zu lines into %zu pages (%zu rows): page starts %.3f s, every row %.3f s "
        "(target: 1,000 pages in at most 1 s)\n",
        lines_count, pages, rows, count, full);
  }
  std::printf("Time per page, twice the document against once: %.2f (1.00 is linear)\n",
              per_page[1] / per_page[0]);
  return 0;
}
