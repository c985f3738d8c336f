#pragma once
// Shared helpers for the benchmarks: deterministic mixed Japanese/ASCII text and timing.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace poro::bench {

// Rows of mixed Japanese prose (hiragana, katakana, kanji, punctuation) and ASCII source text,
// about `avg_len` bytes each, from a fixed seed.
inline std::vector<std::string> MixedRows(std::size_t count, std::size_t avg_len,
                                          std::uint32_t seed = 42) {
  std::mt19937 rng(seed);
  static const char* kJa[] = {"\x82\xA0", "\x82\xA2", "\x82\xA4", "\x82\xCC", "\x82\xF0",
                              "\x82\xC9", "\x83\x41", "\x83\x5C", "\x83\x65", "\x93\xFA",
                              "\x96\x7B", "\x8C\xEA", "\x95\x5C", "\x94\x5C", "\x81\x42",
                              "\x81\x41", "\x81\x75", "\x81\x76"};
  static const char* kAscii[] = {"int ",  "x = ", "foo(", "); ",   "return ",  "// ",
                                 "0x1F ", "if (", "\t",   "a[i] ", "\"str\" ", "+= 1; "};
  std::vector<std::string> rows;
  rows.reserve(count);
  for (std::size_t r = 0; r < count; ++r) {
    std::string s;
    const std::size_t len = avg_len / 2 + rng() % (avg_len + 1);
    const bool japanese = rng() % 3 != 0;
    while (s.size() < len) {
      if (japanese || rng() % 5 == 0) {
        s += kJa[rng() % (sizeof kJa / sizeof *kJa)];
      } else {
        s += kAscii[rng() % (sizeof kAscii / sizeof *kAscii)];
      }
    }
    rows.push_back(std::move(s));
  }
  return rows;
}

template <typename F>
double MedianSeconds(int reps, F&& f) {
  std::vector<double> t;
  for (int i = 0; i < reps; ++i) {
    auto a = std::chrono::steady_clock::now();
    f();
    auto b = std::chrono::steady_clock::now();
    t.push_back(std::chrono::duration<double>(b - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// Processor time of the calling thread, in seconds: what the code costs, whatever the load.
inline double ThreadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Monotonic wall time in seconds.
inline double Wall() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The load average over the last minute, printed beside the figures.
inline double Load() {
  std::ifstream in("/proc/loadavg");
  double l = 0;
  in >> l;
  return l;
}

// Peak resident memory of the process so far, in MB.
inline double PeakMb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Rows joined with CR LF after each, as a document's text.
inline std::string Join(const std::vector<std::string>& rows) {
  std::string s;
  std::size_t n = 0;
  for (const auto& r : rows)
    n += r.size() + 2;
  s.reserve(n);
  for (const auto& r : rows) {
    s += r;
    s += "\r\n";
  }
  return s;
}

}  // namespace poro::bench
