// Text search over 100 MB of mixed Japanese and ASCII text for a pattern that does not occur:
// plain forward, case-folded forward, backward (and width-folded forward for reference),
// each beside memmem over the same buffer in the same run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

#include "search/search_buffer.h"

namespace {

using poro::SearchBuffer;
using poro::TSearchOptions;

constexpr std::size_t kSize = std::size_t{100} << 20;

// Shift-JIS text with a fixed seed: lines of hiragana, katakana, level-1 kanji, Japanese
// punctuation and ASCII words, ended by CR LF.
const std::string& Text() {
  static const std::string text = [] {
    std::string t;
    t.reserve(kSize + 256);
    std::mt19937 rng(20240607);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto put2 = [&](int code) {
      t.push_back(static_cast<char>(code >> 8));
      t.push_back(static_cast<char>(code & 0xFF));
    };
    while (t.size() < kSize) {
      const int lineLen = pick(20, 90);
      const std::size_t lineEnd = t.size() + static_cast<std::size_t>(lineLen);
      while (t.size() < lineEnd) {
        const int kind = pick(0, 99);
        if (kind < 35) {
          put2(pick(0x829F, 0x82F1));  // hiragana
        } else if (kind < 50) {
          const int c = pick(0x8340, 0x8396);  // katakana; 0x7F is no trail byte
          put2(c == 0x837F ? 0x8380 : c);
        } else if (kind < 72) {
          int trail = pick(0x40, 0xFC);
          if (trail == 0x7F) trail = 0x80;
          put2(pick(0x88, 0x97) << 8 | trail);  // kanji, trails across the whole range
        } else if (kind < 77) {
          put2(pick(0, 1) ? 0x8141 : 0x8142);  // 、 。
        } else if (kind < 95) {
          const int word = pick(2, 8);  // an ASCII word and a space
          const bool cap = pick(0, 3) == 0;
          for (int i = 0; i < word; ++i)
            t.push_back(static_cast<char>((cap && i == 0 ? 'A' : 'a') + pick(0, 25)));
          t.push_back(' ');
        } else {
          t.push_back(static_cast<char>('0' + pick(0, 9)));
        }
      }
      t += "\r\n";
    }
    t.resize(kSize);
    return t;
  }();
  return text;
}

// "ぽろエディタでXyz検索": hiragana, katakana, ASCII letters and kanji; it does not occur.
const std::string kPattern =
    "\x82\xDB\x82\xEB\x83\x47\x83\x66\x83\x42\x83\x5E\x82\xC5Xyz\x8C\x9F\x8D\xF5";

void BM_memmem(benchmark::State& state) {
  const std::string& t = Text();
  for (auto _ : state) {
    const void* r = memmem(t.data(), t.size(), kPattern.data(), kPattern.size());
    if (r) state.SkipWithError("pattern occurs");
    benchmark::DoNotOptimize(r);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}

void Search(benchmark::State& state, TSearchOptions options) {
  const std::string& t = Text();
  for (auto _ : state) {
    std::int64_t start = options.Contains(poro::soDown) ? 0 : static_cast<std::int64_t>(t.size());
    std::int64_t length = 0;
    const bool found = SearchBuffer(t, start, length, kPattern, options);
    if (found) state.SkipWithError("pattern found");
    benchmark::DoNotOptimize(start);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}

void BM_SearchPlain(benchmark::State& s) {
  Search(s, poro::soDown | poro::soMatchCase);
}
void BM_SearchCaseFolded(benchmark::State& s) {
  Search(s, poro::soDown);
}
void BM_SearchBackward(benchmark::State& s) {
  Search(s, poro::soMatchCase);
}
void BM_SearchBackwardCaseFolded(benchmark::State& s) {
  Search(s, TSearchOptions());
}
void BM_SearchWidthFolded(benchmark::State& s) {
  Search(s, poro::soDown | poro::soNoMatchZenkaku);
}

BENCHMARK(BM_memmem)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchPlain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchCaseFolded)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchBackward)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchBackwardCaseFolded)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchWidthFolded)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the usual table and keeps each benchmark's real and CPU time for the ratios: the
// median when repetitions are asked for, else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double real = 0, cpu = 0;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (median || (r.run_type == Run::RT_Iteration && r.repetitions <= 1))
        times_[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, Times>& Results() const { return times_; }

 private:
  std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Text();  // generated once, outside the timings
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto& times = reporter.Results();
  const auto peer = times.find("BM_memmem");
  if (peer == times.end()) return 0;
  std::printf("\nSearchBuffer over %zu MB, pattern absent, beside memmem (target: plain <= 3x)\n",
              kSize >> 20);
  std::printf("  %-28s %10s %7s %10s %7s\n", "", "real ms", "ratio", "cpu ms", "ratio");
  for (const auto& [name, t] : times) {
    std::printf("  %-28s %10.2f %6.2fx %10.2f %6.2fx\n", name.c_str(), t.real,
                t.real / peer->second.real, t.cpu, t.cpu / peer->second.cpu);
  }
  return 0;
}
