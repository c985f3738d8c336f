// Printing on the Qt side, offscreen: about 1,000 and 2,000 A4 pages of mixed Japanese and
// ASCII lines printed to a PDF file (time and peak memory), how soon Cancel stops a print in
// its layout and in its printing, and a preview page turn in each zoom mode.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "bench_util.h"
#include "print/ui/form_str_preview.h"
#include "print/ui/print_job.h"
#include "text/string_list.h"

using namespace poro;

namespace {

// Adds user and system time of the whole process, all threads included, with seconds and
// microseconds summed apart: 1 s 500000 us user plus 0 s 250000 us system gives 1.75 s.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// On Linux ru_maxrss is the peak resident size in kilobytes, so dividing by 1024 gives megabytes;
// it never falls, so later prints show the peak so far.
double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The page layout has zero margins, so the only margins on the page are the print settings' own.
std::unique_ptr<QPrinter> PdfPrinter(const QString& file) {
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  p->setOutputFormat(QPrinter::PdfFormat);
  p->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  p->setOutputFileName(file);
  return p;
}

// Starts from the main window defaults and sets 15 for each margin and line numbers on, so every
// print and preview below lays out the same way.
TStringsPrinter Settings() {
  TStringsPrinter s = TStringsPrinter::MainWindowDefaults();
  s.SetFileName("/home/user/bench.txt");
  s.SetMarginLeft(15);
  s.SetMarginRight(15);
  s.SetMarginTop(15);
  s.SetMarginBottom(15);
  s.SetLineNumber(true);
  return s;
}

// Clears first, so each call replaces the text instead of adding to it.
void Fill(TheStringList& lines, std::size_t count) {
  lines.Clear();
  for (const std::string& row : bench::MixedRows(count, 90, 7))
    lines.Add(row);
}

// Takes a copy so the caller's order stays; for an even count it picks the upper middle (60 turns
// give index 30), and it needs a non-empty vector.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // A platform the caller set is kept; offscreen is used only when none is given.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString dir = qEnvironmentVariableIsEmpty("PORO_BENCH_DATA")
                          ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                          : qEnvironmentVariable("PORO_BENCH_DATA");
  const QString pdf = dir + "/bench_print.pdf";
  const TStringsPrinter s = Settings();
  TPrintClock clock = LocaleClock();

  // Lines per page of this text, to size the documents.
  TheStringList lines;
  Fill(lines, 10000);
  auto probe = PdfPrinter(pdf);
  // One preview build sets the scale: if 10,000 lines gave 200 pages, that is 50 lines a page, and
  // 1,000 pages are then asked for as 50,000 lines.
  const double lines_per_page =
      10000.0 / TPreviewPages::Build(s, lines, *probe, clock, nullptr)->Count();
  std::printf("Startup and probe: peak memory %.0f MB\n", PeakMegabytes());

  for (int pages_wanted : {1000, 2000}) {
    // The page counts are only near 1,000 and 2,000, since lines per page is an average; the count
    // printed comes from PagesPrinted.
    Fill(lines, static_cast<std::size_t>(pages_wanted * lines_per_page));
    auto printer = PdfPrinter(pdf);
    QElapsedTimer t;
    t.start();
    const double cpu = CpuSeconds();
    // No callback, so this print cannot be cancelled.
    const TPrintResult r = PrintLines(s, lines, *printer, clock, nullptr);
    // The pages-per-millisecond figure divides by at least 1, so a print that made no pages does
    // not divide by zero.
    const double seconds = t.nsecsElapsed() / 1e9;
    // The processor time shows what the print costs when the machine is shared.
    std::printf(
        "PDF of %d pages (%lld lines): %.2f s (processor time %.2f s), %.1f ms a page, file "
        "%.1f MB, peak memory so far %.0f MB%s (target: 1,000 pages in at most 10 s and 200 "
        "MB)\n",
        r.PagesPrinted, static_cast<long long>(lines.Count()), seconds, CpuSeconds() - cpu,
        seconds * 1000 / std::max(1, r.PagesPrinted), QFile(pdf).size() / 1e6, PeakMegabytes(),
        r.Outcome == TPrintOutcome::kPrinted ? "" : " FAILED");
  }

  // Cancel: the time from the moment the window's flag is set until PrintLines returns.
  Fill(lines, static_cast<std::size_t>(1000 * lines_per_page));
  // The "while printing" or "while laying out" label comes from whether any page was printed, not
  // from the delay chosen.
  for (double cancel_after : {0.02, 1.0}) {
    auto printer = PdfPrinter(pdf);
    QElapsedTimer t;
    t.start();
    qint64 cancelled_at = -1;
    // The callback answers true to go on; the first call past the delay records the time, and
    // every call from then on answers false.
    const TPrintResult r = PrintLines(s, lines, *printer, clock, [&](const QString&, int) {
      if (cancelled_at < 0 && t.nsecsElapsed() >= cancel_after * 1e9)
        cancelled_at = t.nsecsElapsed();
      return cancelled_at < 0;
    });
    // Latency runs from the moment the callback first answered false to the return of PrintLines.
    const double latency = (t.nsecsElapsed() - cancelled_at) / 1e6;
    std::printf(
        "Cancel %.0f ms into a 1,000-page print (%s): stopped %.1f ms later%s (target: "
        "at most 100 ms)\n",
        cancel_after * 1000, r.PagesPrinted > 0 ? "while printing" : "while laying out", latency,
        r.Outcome == TPrintOutcome::kCancelled ? "" : " NOT CANCELLED");
  }

  // Preview page turns on the 1,000-page document.
  auto printer = PdfPrinter(pdf);
  // The lines are still the 1,000-page text filled for the cancel runs.
  auto pages = TPreviewPages::Build(s, lines, *printer, clock, nullptr);
  TFormStrPreview preview(*pages);
  preview.resize(1000, 800);
  preview.show();
  QApplication::processEvents();
  // A fixed seed repeats the page order between runs; the one generator goes on across zoom modes,
  // so each mode turns to other pages.
  std::mt19937 rng(3);
  for (auto zoom : {TFormStrPreview::Zoom::kActualSize, TFormStrPreview::Zoom::kWholePage,
                    TFormStrPreview::Zoom::kPageWidth}) {
    preview.SetZoom(zoom);
    std::vector<double> turns;
    for (int i = 0; i < 60; ++i) {
      const int page = static_cast<int>(rng() % static_cast<unsigned>(pages->Count()));
      QElapsedTimer t;
      t.start();
      preview.ShowPage(page);
      // Processing events inside the timing counts the repaint of the new page in each turn.
      QApplication::processEvents();
      turns.push_back(t.nsecsElapsed() / 1e6);
    }
    const char* name = zoom == TFormStrPreview::Zoom::kActualSize  ? "actual size"
                       : zoom == TFormStrPreview::Zoom::kWholePage ? "whole page"
                                                                   : "page width";
    std::printf("Preview page turn, %s: median %.1f ms, slowest %.1f ms (target: at most 100 ms)\n",
                name, Median(turns), *std::max_element(turns.begin(), turns.end()));
  }
  QFile::remove(pdf);
  return 0;
}
