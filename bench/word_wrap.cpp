// Word wrap: folding 20 MB of Japanese prose at WrapByte 80 (WrapAll), with the default rules
// and with all line-breaking rules on, beside building the same document unwrapped from one
// block (the way a loader fills it), which stands in for the load time.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "text/editor_screen_strings.h"

using namespace poro;

namespace {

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

std::vector<TRowSlice> SplitRows(const std::string& text) {
  std::vector<TRowSlice> rows;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* q = p;
    while (q < end && *q != '\r' && *q != '\n')
      ++q;
    rows.push_back(
        {static_cast<std::uint64_t>(p - text.data()), static_cast<std::uint64_t>(q - p), raCrlf});
    if (q < end && *q == '\r') ++q;
    if (q < end && *q == '\n') ++q;
    p = q;
  }
  return rows;
}

void Build(TEditorScreenStrings& doc, const std::string& text) {
  doc.Clear();
  std::vector<TRowSlice> rows = SplitRows(text);
  doc.InsertBlock(0, text, rows);
}

}  // namespace

int main() {
  const std::string text = JapaneseProse(20u << 20);
  std::printf("word wrap: %.1f MB of Japanese prose\n", text.size() / 1e6);

  TEditorScreenStrings doc;
  const double build = bench::MedianSeconds(5, [&] { Build(doc, text); });
  const std::int64_t lines = doc.Count();
  std::printf("unwrapped build through InsertBlock (load stand-in): %.3f s, %lld lines\n", build,
              static_cast<long long>(lines));

  auto fold = [&](const char* name) {
    double wrap = 0, unwrap = 0;
    std::int64_t rows = 0;
    std::vector<double> w, u;
    for (int i = 0; i < 5; ++i) {
      w.push_back(bench::MedianSeconds(1, [&] { doc.SetWordWrap(true); }));
      rows = doc.Count();
      u.push_back(bench::MedianSeconds(1, [&] { doc.SetWordWrap(false); }));
      if (doc.Count() != lines)
        std::printf("  ERROR: unwrapping gave %lld rows\n", static_cast<long long>(doc.Count()));
    }
    std::sort(w.begin(), w.end());
    std::sort(u.begin(), u.end());
    wrap = w[w.size() / 2];
    unwrap = u[u.size() / 2];
    std::printf(
        "WrapAll at WrapByte 80, %s: %.3f s, %lld rows; ratio to the unwrapped build %.2f "
        "(target: at most 3x the load time)\n",
        name, wrap, static_cast<long long>(rows), wrap / build);
    std::printf("UnwrapAll, %s: %.3f s; ratio to the unwrapped build %.2f\n", name, unwrap,
                unwrap / build);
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

  // Folding while the text is read, as a load with word wrap on does it.
  doc.SetWordWrap(true);
  TEditorStringList list;
  const double wrap_text = bench::MedianSeconds(5, [&] { doc.WrapText(text, list); });
  std::printf("WrapText of the whole text, all rules on: %.3f s, %lld rows; ratio %.2f\n",
              wrap_text, static_cast<long long>(list.Count()), wrap_text / build);
  return 0;
}
