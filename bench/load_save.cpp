// Loading, saving and refolding whole files, run by peers_load.sh one measurement per process
// so peak memory is the load's own:
//   bench_load_save gen FILE MB AVG_LINE   generate mixed Japanese/ASCII text, CR LF, fixed seed
//   bench_load_save load FILE              load with word wrap off, colouring the whole document
//   bench_load_save save FILE OUT          load, then time the save
//   bench_load_save wrap FILE              load, then time WrapAll at WrapByte 80
//   bench_load_save lines N                Put(i, Get(i) + "x") over N lines with word wrap on
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench_util.h"
#include "fountain/editor_fountain.h"
#include "text/editor_strings.h"

using namespace poro;

namespace {

struct LoadView : TEditorView {
  TRowParserSource* ParserSource() override { return source; }
  bool InitBracketsFull() const override { return true; }
  TRowParserSource* source = nullptr;
};

double Since(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

long PeakRssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  if (mode == "gen" && argc == 5) {
    const std::size_t mb = std::stoul(argv[3]), avg = std::stoul(argv[4]);
    std::ofstream out(argv[2], std::ios::binary);
    for (auto& r : bench::MixedRows(mb * 1000000 / (avg + 2), avg, 11)) out << r << "\r\n";
    return 0;
  }
  // The main window's colouring: recognisers, the "/*" "*/" region and its reserved words.
  auto fountain = MakeComponent<TEditorFountain>();
  SetMainWindowDefaults(*fountain);
  LoadView view;
  view.source = fountain.get();
  TEditorScreenStrings doc;
  doc.AddEditor(&view);
  TEditorStrings lines(doc);
  if (mode == "lines") {
    const long n = std::stol(argv[2]);
    doc.WrapOption().SetWrapByte(40);
    doc.SetWordWrap(true);
    std::string text;
    for (auto& r : bench::MixedRows(static_cast<std::size_t>(n), 60, 3)) text += r + "\r\n";
    lines.SetTextStr(text);
    auto a = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < lines.Count(); ++i) lines.Put(i, lines.Get(i) + "x");
    std::printf("%ld lines (%lld rows): %.3f s\n", n, static_cast<long long>(doc.Count()), Since(a));
    doc.RemoveEditor(&view);
    return 0;
  }
  auto a = std::chrono::steady_clock::now();
  lines.LoadFromFile(argv[2]);
  const double load = Since(a);
  if (mode == "load") {
    std::printf("load %.3f s, %lld rows, %lld parsed, peak RSS %ld KB\n", load,
                static_cast<long long>(doc.Count()), static_cast<long long>(doc.ParsedRows()),
                PeakRssKb());
  } else if (mode == "save" && argc == 4) {
    a = std::chrono::steady_clock::now();
    lines.SaveToFile(argv[3]);
    std::printf("save %.3f s\n", Since(a));
  } else if (mode == "wrap") {
    doc.WrapOption().SetWrapByte(80);
    a = std::chrono::steady_clock::now();
    doc.SetWordWrap(true);
    std::printf("load %.3f s, WrapAll %.3f s (%lld rows)\n", load, Since(a),
                static_cast<long long>(doc.Count()));
  }
  doc.RemoveEditor(&view);
  return 0;
}
