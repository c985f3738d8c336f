// Find next, Replace All and listing every line over an editor's document of about 100 MB:
// Find next with no hit beside SearchBuffer over the same text as one buffer; Replace All of
// 1,000,000 hits with its undo and peak memory; listing 1,000,000 hits over 2,000,000 lines
// with the results pane filled, and a jump from it. Times are the benchmark thread's CPU time.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench_util.h"
#include "editor/editor.h"
#include "workspace/search_results.h"

namespace {

using namespace poro;

constexpr std::size_t kLines = 2000000;

// 2,000,000 lines of about 50 bytes (about 100 MB with the line breaks); every other line holds
// the word "needle" once.
const std::string& DocumentText() {
  static const std::string text = [] {
    const std::vector<std::string> rows = bench::MixedRows(kLines, 46);
    std::string t;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      t += rows[i];
      if (i % 2 == 0) t += " needle";
      t += "\r\n";
    }
    return t;
  }();
  return text;
}

std::unique_ptr<TEditor> LoadedEditor() {
  auto e = std::make_unique<TEditor>();
  e->Lines().SetTextStr(DocumentText());
  e->EmEmptyUndoBuffer();
  return e;
}

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void BM_FindNextNoHit_Editor(benchmark::State& state) {
  auto e = LoadedEditor();
  for (auto _ : state) {
    e->SetRowCol(0, 0);
    benchmark::DoNotOptimize(e->Search("zqxjvk", soDown));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(DocumentText().size()));
}
BENCHMARK(BM_FindNextNoHit_Editor)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FindNextNoHit_SearchBuffer(benchmark::State& state) {
  const std::string& text = DocumentText();
  for (auto _ : state) {
    std::int64_t start = 0, length = 0;
    benchmark::DoNotOptimize(SearchBuffer(text, start, length, "zqxjvk", soDown));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_FindNextNoHit_SearchBuffer)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReplaceAll_1MHits(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = LoadedEditor();
    const long before = PeakRssKb();
    state.ResumeTiming();
    const std::int64_t count = e->ReplaceAll("needle", "pin", {});
    state.PauseTiming();
    const long after = PeakRssKb();
    if (count != static_cast<std::int64_t>(kLines / 2)) state.SkipWithError("wrong count");
    state.counters["peak_growth_MB"] = static_cast<double>(after - before) / 1024.0;
    state.counters["document_MB"] = static_cast<double>(DocumentText().size()) / (1 << 20);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReplaceAll_1MHits)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReplaceAll_Undo(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto e = LoadedEditor();
    e->ReplaceAll("needle", "pin", {});
    state.ResumeTiming();
    e->Undo();
    state.PauseTiming();
    if (e->WmGetText() != DocumentText()) state.SkipWithError("undo did not give the text back");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReplaceAll_Undo)->Unit(benchmark::kMillisecond)->Iterations(1);

// Lines holding the key, the pane's text, and filling a read-only pane editor with it.
void BM_ListEveryLine_1MHits(benchmark::State& state) {
  auto e = LoadedEditor();
  for (auto _ : state) {
    const std::vector<std::int64_t> lines = LinesContaining(e->List(), "NEEDLE");
    std::string text;
    text.reserve(lines.size() * 70);
    for (std::int64_t line : lines) {
      text += "name.txt(" + std::to_string(line + 1) + "):  ";
      text.append(e->GetRowView(line));  // no word wrap: rows are lines
      text += "\r\n";
    }
    TEditor pane;
    pane.WmSetText(text);
    if (lines.size() != kLines / 2) state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_ListEveryLine_1MHits)->Unit(benchmark::kMillisecond)->Iterations(3);

// A jump from the pane's last result: the line's row, the caret, the selection and the top row.
void BM_JumpFromResults(benchmark::State& state) {
  auto e = LoadedEditor();
  const std::int64_t line = static_cast<std::int64_t>(kLines) - 2;
  for (auto _ : state) {
    const std::int64_t row = RowOfLine(e->List(), line);
    e->ClearSelection();
    e->SetRowCol(row, 0);
    e->SetSelLength(static_cast<std::int64_t>(e->GetRowView(row).size()));
    e->SetTopRow(row);
  }
}
BENCHMARK(BM_JumpFromResults)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
