// Grep window benchmark on the offscreen platform: a run of the main window's grep window over the
// 200 MB Shift-JIS tree of the grep benchmark for a frequent literal (about 1,260,000 hits), from
// the Grep button until the page holds every hit, beside poro-grep writing the same hits to
// /dev/null, the two taking turns in one run.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "app/mx_form.h"
#include "bench_util.h"
#include "editor/editor.h"
#include "platform/scripted_dialogs.h"
#include "search/grep_job.h"
#include "search/ui/fm_grep.h"

using namespace poro;

namespace {

using poro::bench::Load;
using poro::bench::PeakMb;
using poro::bench::Wall;

// Processor time of this process (every thread) or of its waited-for children.
double Cpu(int who) {
  rusage u{};
  getrusage(who, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const char* data_env = std::getenv("PORO_BENCH_DATA");
  const char* build_env = std::getenv("PORO_BUILD");
  if (!data_env || !build_env) {
    std::fprintf(stderr, "ui_grep_window: set PORO_BENCH_DATA and PORO_BUILD (bench/run.sh)\n");
    return 2;
  }
  const std::string data = std::string(data_env) + "/grep_tree";
  const std::string poro_grep = std::string(build_env) + "/poro-grep";
  if (!std::ifstream(data + "/.complete")) {
    // The same tree as the poro-grep benchmark, from the same generator and seed.
    std::printf("generating %s ...\n", data.c_str());
    const std::string gen = std::string(data_env) + "/../gen_grep_tree.py";
    if (std::system(("rm -rf " + Quote(data) + " && python3 " + Quote(gen) + " " + Quote(data) +
                     " 200 && touch " + Quote(data + "/.complete"))
                        .c_str()) != 0)
      return 2;
  }
  // Warm the page cache, as the poro-grep benchmark does.
  if (std::system(("cat $(find " + Quote(data) + " -type f -name '*.txt') > /dev/null").c_str()) !=
      0)
    return 2;
  const QString pattern = QStringLiteral("ました");
  const std::string pattern_utf8 = pattern.toStdString();
  const std::string cli = Quote(poro_grep) + " " + Quote(pattern_utf8) + " " + Quote(data);

  // The hits poro-grep reports, for the check that both found the same.
  long cli_hits = 0;
  if (FILE* p = popen((cli + " | wc -l").c_str(), "r")) {
    if (std::fscanf(p, "%ld", &cli_hits) != 1) cli_hits = -1;
    pclose(p);
  }

  TScriptedDialogs dialogs;
  Tmx_form form(nullptr, &dialogs);
  form.show();
  form.al_GrepExecute();
  Tfm_Grep* grep = form.fm_Grep();
  grep->Edit1()->setText(QString::fromStdString(data));
  grep->Edit2()->setText(pattern);
  grep->ed_FileMSK()->setText(QStringLiteral("*.txt"));
  QApplication::processEvents();

  constexpr int kRuns = 3;
  std::vector<double> window_wall, window_cpu, cli_wall, cli_cpu;
  std::size_t window_hits = 0, page_rows = 0;
  double longest_gap = 0;
  for (int run = 0; run < kRuns; ++run) {
    double c = Cpu(RUSAGE_CHILDREN), w = Wall();
    if (std::system((cli + " > /dev/null").c_str()) == -1) return 2;
    cli_wall.push_back(Wall() - w);
    cli_cpu.push_back(Cpu(RUSAGE_CHILDREN) - c);

    c = Cpu(RUSAGE_SELF);
    w = Wall();
    grep->GrepBtnClick();
    // The window's own loop: the longest pause between two rounds of events is how long the
    // window would not answer.
    double last = Wall();
    while (grep->Running()) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
      const double now = Wall();
      longest_gap = std::max(longest_gap, now - last);
      last = now;
    }
    window_wall.push_back(Wall() - w);
    window_cpu.push_back(Cpu(RUSAGE_SELF) - c);
    window_hits = form.GrepResults().Count();
    page_rows = static_cast<std::size_t>(form.ActiveEditor()->RowCount());
  }
  const double ww = Median(window_wall), cw = Median(cli_wall);
  std::printf("grep window over the 200 MB tree, \"%s\": median of %d runs taken in turns\n",
              pattern_utf8.c_str(), kRuns);
  std::printf(
      "  grep window      %8.0f ms wall, %8.0f ms CPU (all threads)   hits %zu, page rows %zu\n",
      ww * 1e3, Median(window_cpu) * 1e3, window_hits, page_rows);
  std::printf("  poro-grep >null  %8.0f ms wall, %8.0f ms CPU                 hits %ld\n", cw * 1e3,
              Median(cli_cpu) * 1e3, cli_hits);
  std::printf(
      "  ratio window/poro-grep %.2f (limit 1.50)%s; longest pause of the window %.0f ms; "
      "peak memory %.0f MB; load %.2f\n",
      ww / cw, ww / cw <= 1.5 ? "" : "  OVER", longest_gap * 1e3, PeakMb(), Load());
  if (static_cast<long>(window_hits) != cli_hits || page_rows != window_hits)
    std::printf("  UNEXPECTED: the window and poro-grep found different hits\n");
  const std::vector<std::string> shown = dialogs.Texts("message");
  if (shown.empty() || shown.back() != "検索を完了しました")
    std::printf("  UNEXPECTED: the run ended with \"%s\"\n",
                shown.empty() ? "" : shown.back().c_str());

  // キャンセル in the middle of a run: from the click until the window is ready again.
  std::vector<double> cancel;
  for (int run = 0; run < 5; ++run) {
    grep->GrepBtnClick();
    const double start = Wall();
    while (grep->Running() && Wall() - start < 0.3 + 0.1 * run)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!grep->Running()) break;
    const double click = Wall();
    grep->Button3()->click();
    while (grep->Running())
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    cancel.push_back(Wall() - click);
  }
  if (cancel.empty()) {
    std::printf("  cancel: the run ended before it could be cancelled\n");
  } else {
    const double worst = *std::max_element(cancel.begin(), cancel.end());
    std::printf(
        "  cancel in the middle of a run: median %.1f ms, worst %.1f ms of %zu (limit 100)%s; "
        "last message \"%s\"; load %.2f\n",
        Median(cancel) * 1e3, worst * 1e3, cancel.size(), worst <= 0.1 ? "" : "  OVER",
        dialogs.Texts("message").back().c_str(), Load());
  }
  return 0;
}
