// The main window offscreen, one measurement per process so peak memory is the command's own;
// run by peers_main_window.sh:
//   bench_ui_main_window open FILE WRAP   a new page for FILE, from the command to the first
//                                         paint of the page (WRAP 1: word wrap on)
//   bench_ui_main_window switch N         N open documents, time of each page switch with its
//                                         paint
//   bench_ui_main_window save FILE OUT    FILE loaded, one character typed, saved as OUT with
//                                         the save command
//   bench_ui_main_window check FILE       the change check that runs on key presses
#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/mx_form.h"
#include "bench_util.h"
#include "editor/editor.h"
#include "editor/ui/editor_widget.h"
#include "platform/scripted_dialogs.h"

using namespace poro;

namespace {

using poro::bench::ThreadCpu;

double Since(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

long PeakRssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

long RssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Paints the active page now, as the first paint after the command.
void PaintActive(Tmx_form& form) {
  TEditorWidget* w = form.ActiveEditorWidget();
  w->viewport()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  const std::string mode = argv[1];
  TScriptedDialogs dialogs;
  Tmx_form form(nullptr, &dialogs);
  form.resize(1000, 700);
  form.show();
  QApplication::processEvents();

  if (mode == "open" && argc == 4) {
    form.Workspace().WordWrapSetting = std::string(argv[3]) == "1";
    form.ActiveEditor()->Lines().Add("x");  // the untitled page is changed: a new page is made
    QApplication::processEvents();
    const long base_kb = RssKb();
    const auto t0 = std::chrono::steady_clock::now();
    form.Workspace().OpenDocument(argv[2]);
    PaintActive(form);
    const double t = Since(t0);
    std::printf("open %.3f s, rows %lld, peak RSS %ld KB, before the command %ld KB\n", t,
                static_cast<long long>(form.ActiveEditor()->RowCount()), PeakRssKb(), base_kb);
    return form.ActiveEditor()->RowCount() > 0 ? 0 : 1;
  }
  if (mode == "switch") {
    const int n = std::stoi(argv[2]);
    const std::string dir = argc > 3 ? argv[3] : "/tmp";
    const auto rows = bench::MixedRows(2000, 60, 7);  // about 120 KB of text per document
    std::string text;
    for (const auto& r : rows)
      text += r + "\r\n";
    for (int i = 0; i < n; ++i) {
      const std::string name = dir + "/switch_" + std::to_string(i) + ".txt";
      std::ofstream(name, std::ios::binary) << text;
      form.Workspace().OpenDocument(name);
    }
    QApplication::processEvents();
    std::vector<double> times;
    std::vector<double> round_max(3, 0.0), cpu;
    for (int round = 0; round < 3; ++round) {
      for (int i = 0; i < n; ++i) {
        const int target = (i * 37 + round) % n;  // jumps across the whole tab strip
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpu();
        form.mx_PageControl()->setCurrentIndex(target);
        PaintActive(form);
        times.push_back(Since(t0) * 1000);
        cpu.push_back((ThreadCpu() - c0) * 1000);
        round_max[round] = std::max(round_max[round], times.back());
      }
    }
    for (int i = 0; i < n; ++i)
      std::remove((dir + "/switch_" + std::to_string(i) + ".txt").c_str());
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
      sum += t;
    std::printf(
        "switch among %d documents: mean %.2f ms, median %.2f ms, max %.2f ms (limit 16); "
        "slowest of the first visits %.2f ms, of later rounds %.2f and %.2f ms\n",
        n, sum / times.size(), times[times.size() / 2], times.back(), round_max[0], round_max[1],
        round_max[2]);
    std::sort(cpu.begin(), cpu.end());
    std::printf("  in processor time of the window's thread: median %.2f ms, max %.2f ms\n",
                cpu[cpu.size() / 2], cpu.back());
    return 0;
  }
  if (mode == "save" && argc == 4) {
    form.Workspace().OpenDocument(argv[2]);
    TEditor& e = *form.ActiveEditor();
    e.Lines().Put(0, e.Lines().Get(0));  // the document counts as changed, text unchanged
    const std::string out = argv[3];
    dialogs.SaveAnswers = {out};
    const auto t0 = std::chrono::steady_clock::now();
    form.Workspace().al_SaveAsExecute();
    const double t = Since(t0);
    std::printf("save %.3f s\n", t);
    return dialogs.Texts("message").empty() ? 0 : 1;
  }
  if (mode == "check") {
    form.Workspace().OpenDocument(argv[2]);
    const int n = 100000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
      form.Workspace().CheckFileUpdate();
    std::printf("change check: %.2f us each\n", Since(t0) * 1e6 / n);
    return 0;
  }
  return 2;
}
