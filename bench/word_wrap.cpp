// Word wrap: folding 20 MB of Japanese prose at WrapByte 80 (WrapAll), with the default rules
// and with all line-breaking rules on, beside loading the same file from a warm page cache.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "text/editor_screen_strings.h"
#include "text/editor_strings.h"

using namespace poro;

namespace {

using poro::bench::ThreadCpu;

// Paragraph lines of Japanese prose: kana and kanji sentences with "、", "。", brackets,
// long-vowel marks and a few ASCII words, CR LF, from a fixed seed.
std::string JapaneseProse(std::size_t bytes, std::uint32_t seed = 20260101) {
  std::mt19937 rng(seed);
  static const char* kKana[] = {"\x82\xA0", "\x82\xA2", "\x82\xA4", "\x82\xA6", "\x82\xA8",
                                "\x82\xA9", "\x82\xAB", "\x82\xAD", "\x82\xCC", "\x82\xC9",
                                "\x82\xF0", "\x82\xC6", "\x82\xB5", "\x82\xBD", "\x82\xC1",
                                "\x82\xE1", "\x83\x41", "\x83\x43", "\x83\x4E", "\x83\x67"};
  static const char* kKanji[] = {"\x93\xFA", "\x96\x7B", "\x8C\xEA", "\x95\xB6", "\x8E\x9A",
                                 "\x8A\xBF", "\x90\x6C", "\x8E\x9E", "\x8A\xD4", "\x90\xA2"};
  static const char* kAscii[] = {"Linux", "UTF-8", "2026", "OK", "editor"};
  const char* kComma = "\x81\x41";  // 、
  const char* kStop = "\x81\x42";   // 。
  const char* kOpen = "\x81\x75";   // 「
  const char* kClose = "\x81\x76";  // 」
  const char* kLong = "\x81\x5B";   // ー
  std::string s;
  s.reserve(bytes + 1024);
  while (s.size() < bytes) {
    const int sentences = 1 + static_cast<int>(rng() % 6);
    for (int k = 0; k < sentences; ++k) {
      const bool quoted = rng() % 5 == 0;
      if (quoted) s += kOpen;
      const int chars = 8 + static_cast<int>(rng() % 40);
      for (int c = 0; c < chars; ++c) {
        const unsigned r = rng() % 100;
        if (r < 55) {
          s += kKana[rng() % 20];
        } else if (r < 85) {
          s += kKanji[rng() % 10];
        } else if (r < 90) {
          s += kComma;
        } else if (r < 94) {
          s += kLong;
        } else {
          s += kAscii[rng() % 5];
        }
      }
      if (quoted) s += kClose;
      s += kStop;
    }
    s += "\r\n";
  }
  return s;
}

struct Times {
  double wall = 0;     // seconds, median
  double cpu = 0;      // thread CPU seconds, median
  double cpu_min = 0;  // the least thread CPU time: the cost with the least interference
};

// Runs `before` untimed and `f` timed, `reps` times; the medians of wall and thread CPU time.
template <class B, class F>
Times Measure(int reps, B&& before, F&& f) {
  std::vector<double> wall, cpu;
  for (int i = 0; i < reps; ++i) {
    before();
    const auto a = std::chrono::steady_clock::now();
    const double c = ThreadCpu();
    f();
    cpu.push_back(ThreadCpu() - c);
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  return {wall[wall.size() / 2], cpu[cpu.size() / 2], cpu.front()};
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

// The rows of the document equal those of folding its whole text afresh.
bool EqualsFreshFold(TEditorScreenStrings& doc) {
  const std::string text = doc.RangeText(0, doc.Count()).Text;
  TEditorStringList fresh;
  doc.WrapText(text, fresh);
  std::int64_t n = fresh.Count();
  // A text ending in a line break has no empty last line in the document.
  if (n > 0 && fresh.GetView(n - 1).empty() && doc.Count() == n - 1) --n;
  if (n != doc.Count()) return false;
  for (std::int64_t i = 0; i < n; ++i) {
    if (doc.GetView(i) != fresh.GetView(i)) return false;
    if (i + 1 < n && doc.GetRowAttribute(i) != fresh.GetRowAttribute(i)) return false;
  }
  return true;
}

}  // namespace

int main() {
  const std::string text = JapaneseProse(20u << 20);
  const char* dir = std::getenv("PORO_BENCH_DATA");
  const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/word_wrap_prose_20mb.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  std::printf("word wrap: %.1f MB of Japanese prose in %s; load average %s\n", text.size() / 1e6,
              path.c_str(), LoadAverage().c_str());
  std::printf("(medians of 9: wall seconds, in brackets thread CPU seconds, median / least)\n");

  TEditorScreenStrings doc;
  TEditorStrings lines(doc);
  lines.LoadFromFile(path);  // warms the page cache
  const Times load = Measure(
      9, [&] { doc.Clear(); }, [&] { lines.LoadFromFile(path); });
  const std::int64_t count = doc.Count();
  std::printf("warm load, word wrap off: %.3f s (%.3f / %.3f s), %lld lines\n", load.wall, load.cpu,
              load.cpu_min, static_cast<long long>(count));

  auto fold = [&](const char* name) {
    std::int64_t rows = 0;
    const Times wrap = Measure(
        9, [&] { doc.SetWordWrap(false); }, [&] { doc.SetWordWrap(true); });
    rows = doc.Count();
    const bool exact = EqualsFreshFold(doc);
    const Times unwrap = Measure(
        9, [&] { doc.SetWordWrap(true); }, [&] { doc.SetWordWrap(false); });
    if (doc.Count() != count) {
      std::printf("  ERROR: unwrapping gave %lld rows\n", static_cast<long long>(doc.Count()));
    }
    std::printf(
        "WrapAll at WrapByte 80, %s: %.3f s (%.3f / %.3f s), %lld rows, equal to a fresh fold: "
        "%s; %.2fx the warm load, in CPU time %.2fx / %.2fx (target: under 3x)\n",
        name, wrap.wall, wrap.cpu, wrap.cpu_min, static_cast<long long>(rows), exact ? "yes" : "NO",
        wrap.wall / load.wall, wrap.cpu / load.cpu, wrap.cpu_min / load.cpu_min);
    std::printf("UnwrapAll, %s: %.3f s (%.3f / %.3f s); %.2fx the warm load\n", name, unwrap.wall,
                unwrap.cpu, unwrap.cpu_min, unwrap.wall / load.wall);
  };
  doc.WrapOption().SetWrapByte(80);
  fold("default rules");
  {
    TEditorWrapOption& o = doc.WrapOption();
    o.BeginUpdate();
    o.SetWordBreak(true);
    o.SetFollowPunctuation(true);
    o.SetLeading(true);
    o.SetFollowRetMark(true);
    o.EndUpdate();
  }
  fold("all rules on");

  // Loading with word wrap on folds as the file is read.
  doc.SetWordWrap(true);
  const Times wrapped_load = Measure(
      9, [&] { doc.Clear(); }, [&] { lines.LoadFromFile(path); });
  std::printf(
      "warm load, word wrap on, all rules on: %.3f s (%.3f / %.3f s), %lld rows; %.2fx the "
      "load with word wrap off\n",
      wrapped_load.wall, wrapped_load.cpu, wrapped_load.cpu_min,
      static_cast<long long>(doc.Count()), wrapped_load.wall / load.wall);
  std::printf("load average after: %s\n", LoadAverage().c_str());
  std::remove(path.c_str());
  return 0;
}
