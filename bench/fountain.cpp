// Tokenizing speed: 100 MB of mixed Japanese prose and source code, tokenized row by row with
// the carried state, against a loop that only classifies each byte through a 256-entry table.
// Figures: the full tokenization (every token with its kind and colour, as painting asks for
// them), the row step that loading runs over the whole document, and both scans again through
// the dispatch tables (a descendant that does not declare its handlers stock) for comparison.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "fountain/editor_fountain.h"
#include "fountain/fountain_parser.h"
#include "text/dbcs.h"
#include "text/string_list.h"

using namespace poro;

namespace {

// Paragraphs of Japanese prose and blocks of C/Pascal-like source, from a fixed seed.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}

  void Prose(std::string& s) {
    static const char* kHira[] = {"\x82\xA0", "\x82\xA2", "\x82\xA4", "\x82\xCC", "\x82\xF0",
                                  "\x82\xC9", "\x82\xC5", "\x82\xB7", "\x82\xE9", "\x82\xBD",
                                  "\x82\xC6", "\x82\xCD", "\x82\xAA", "\x81\x5B"};
    static const char* kKanji[] = {"\x93\xFA", "\x96\x7B", "\x8C\xEA", "\x95\xB6", "\x8E\x9A",
                                   "\x90\x6C", "\x8A\xBF", "\x8E\x9E", "\x8A\xD4", "\x92\x6E"};
    static const char* kKata[] = {"\x83\x41", "\x83\x5C", "\x83\x65", "\x83\x4A",
                                  "\x83\x8B", "\x83\x93", "\x83\x76", "\x81\x5B"};
    static const char* kPunct[] = {"\x81\x41", "\x81\x42", "\x81\x75", "\x81\x76", "\x81\x40"};
    const std::size_t len = 40 + rng_() % 80;
    while (s.size() < len) {
      switch (rng_() % 10) {
        case 0:
        case 1:
        case 2:
          Run(s, kKanji, 1 + rng_() % 3);
          break;
        case 3:
          Run(s, kKata, 2 + rng_() % 4);
          break;
        case 4:
          s += kPunct[rng_() % 5];
          break;
        case 5:
          s += (rng_() % 2) ? "PC" : "\x82\x50\x82\x4F\x81\x44\x82\x54";  // ASCII or "10.5"
          break;
        default:
          Run(s, kHira, 1 + rng_() % 5);
          break;
      }
    }
  }

  void Code(std::string& s, bool& in_comment) {
    static const char* kWords[] = {"if",    "while",  "return", "begin", "end",       "foo_bar",
                                   "count", "value",  "result", "Index", "procedure", "const",
                                   "var",   "string", "buffer", "i"};
    s.append(2 * (rng_() % 4), ' ');
    if (in_comment) {
      s += "comment text continues here";
      if (rng_() % 3 == 0) {
        s += " */";
        in_comment = false;
      }
      return;
    }
    const std::size_t len = 20 + rng_() % 60;
    while (s.size() < len) {
      switch (rng_() % 16) {
        case 0:
          s += "\"a string, with text\"";
          break;
        case 1:
          s += std::to_string(rng_() % 100000);
          break;
        case 2:
          s += "3.14e-2";
          break;
        case 3:
          s += "$FF";
          break;
        case 4:
          s += "#13#10";
          break;
        case 5:
          s += (rng_() % 4) ? "(" : "http://example.com/path?q=1";
          break;
        case 6:
          s += (rng_() % 4) ? ")" : "user@example.com";
          break;
        case 7:
          s += " = ";
          break;
        case 8:
          s += "; ";
          break;
        case 9:
          s += "\t";
          break;
        default:
          s += kWords[rng_() % 16];
          s += ' ';
          break;
      }
    }
    const unsigned r = rng_() % 20;
    if (r == 0) {
      s += " // a line comment";
    } else if (r == 1) {
      s += " /* a block comment";
      in_comment = true;
    }
  }

 private:
  template <std::size_t N>
  void Run(std::string& s, const char* (&set)[N], std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      s += set[rng_() % N];
  }
  std::mt19937 rng_;
};

// Wall and CPU seconds of one run. Others share this machine: the CPU time of the process is
// the steadier figure, and the fastest of several runs the least disturbed one.
struct Times {
  double wall = 1e30;
  double cpu = 1e30;
};

double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

template <typename F>
Times Best(int reps, F&& f) {
  Times best;
  for (int i = 0; i < reps; ++i) {
    const double c0 = CpuNow();
    const double w = bench::MedianSeconds(1, f);
    const double c = CpuNow() - c0;
    best.wall = std::min(best.wall, w);
    best.cpu = std::min(best.cpu, c);
  }
  return best;
}

// The same parser with the row shortcut off, so every row is scanned token by token.
class TFullScanParser : public TEditorParser {
 public:
  using TEditorParser::TEditorParser;

 protected:
  bool QuickRowStep() const override { return false; }
  bool StockHandlers() const override { return true; }
};

// A descendant that does not declare its handlers stock: it scans through the dispatch tables
// and the virtual tests, as every token was scanned before the fused scan.
class TTableParser : public TEditorParser {
 public:
  using TEditorParser::TEditorParser;
};

class TTableFullScanParser : public TEditorParser {
 public:
  using TEditorParser::TEditorParser;

 protected:
  bool QuickRowStep() const override { return false; }
};

// Every token of every row with its colour, as painting asks for them.
Times PaintAll(TEditorParser& parser, const TEditorStringList& rows, std::int64_t& tokens,
               std::size_t& colours) {
  return Best(5, [&] {
    TRowAttributeData d;
    d.BracketIndex = -1;
    std::int64_t n = 0;
    std::size_t c = 0;
    const std::int64_t count = rows.GetCount();
    for (std::int64_t i = 0; i < count; ++i) {
      parser.NewData(rows.GetView(i), d);
      while (parser.Next() != toEof) {
        ++n;
        c += parser.TokenToFountainColor() != nullptr;
      }
      d.BracketIndex = parser.BracketIndex();
    }
    tokens = n;
    colours = c;
  });
}

// The row step over every row, state carried from row to row (what loading re-colours).
Times StepAll(TRowParser& parser, const TEditorStringList& rows, std::int64_t& inside, int reps) {
  return Best(reps, [&] {
    TRowAttributeData d;
    d.BracketIndex = -1;
    std::int64_t in = 0;
    const std::int64_t count = rows.GetCount();
    for (std::int64_t i = 0; i < count; ++i) {
      parser.UpdateRowAttributeData(i, rows, d);
      in += d.BracketIndex >= 0;
    }
    inside = in;
  });
}

}  // namespace

int main() {
  constexpr std::size_t kTarget = 100u * 1000 * 1000;
  std::string block;
  std::vector<TRowSlice> slices;
  block.reserve(kTarget + kTarget / 20);
  {
    Generator gen(20260601);
    std::mt19937 pick(7);
    std::string row;
    bool in_comment = false;
    bool prose = true;
    int left = 0;
    while (block.size() < kTarget) {
      if (left == 0) {  // paragraphs and code blocks of 3 to 30 rows
        prose = pick() % 2 == 0 && !in_comment;
        left = 3 + static_cast<int>(pick() % 28);
      }
      --left;
      row.clear();
      if (prose) {
        gen.Prose(row);
      } else {
        gen.Code(row, in_comment);
      }
      slices.push_back({block.size(), row.size(), raCrlf});
      block += row;
    }
  }
  const double mb = static_cast<double>(block.size()) / 1e6;
  TEditorStringList rows;
  rows.InsertBlock(0, std::move(block), slices);
  const std::int64_t count = rows.GetCount();

  static unsigned char klass[256];
  for (int b = 0; b < 256; ++b)
    klass[b] = IsLeadByte(static_cast<unsigned char>(b)) ? 2 : (b == '\t' ? 3 : 1);
  volatile std::size_t sink = 0;

  const Times base = Best(7, [&] {
    std::size_t s = 0;
    for (std::int64_t i = 0; i < count; ++i)
      for (unsigned char c : rows.GetView(i))
        s += klass[c];
    sink = sink + s;
  });

  auto fountain = MakeComponent<TEditorFountain>();
  SetMainWindowDefaults(*fountain);

  std::int64_t tokens = 0, table_tokens = 0, inside = 0, inside_full = 0, inside_table = 0;
  std::size_t colours = 0, table_colours = 0;
  TEditorParser fused(fountain.get());
  TTableParser table(fountain.get());
  const Times paint = PaintAll(fused, rows, tokens, colours);
  const Times paint_table = PaintAll(table, rows, table_tokens, table_colours);
  TEditorParser quick(fountain.get());
  const Times step = StepAll(quick, rows, inside, 5);
  TFullScanParser full(fountain.get());
  const Times step_full = StepAll(full, rows, inside_full, 3);
  TTableFullScanParser full_table(fountain.get());
  const Times step_table = StepAll(full_table, rows, inside_table, 3);
  if (tokens != table_tokens || colours != table_colours || inside != inside_full ||
      inside != inside_table) {
    std::printf("MISMATCH: the scans disagree (tokens %lld/%lld, colours %zu/%zu)\n",
                static_cast<long long>(tokens), static_cast<long long>(table_tokens), colours,
                table_colours);
    return 1;
  }
  sink = sink + colours;

  std::printf("tokenize %.0f MB, %lld rows (%lld start inside a block comment), %lld tokens\n", mb,
              static_cast<long long>(count), static_cast<long long>(inside),
              static_cast<long long>(tokens));
  std::printf("fastest of several runs; ratio = time / the loop's time from the same run\n");
  std::printf("  %-50s %9s %7s %6s | %9s %7s %6s\n", "", "cpu MB/s", "s", "ratio", "wall MB/s", "s",
              "ratio");
  auto line = [&](const char* what, const Times& t) {
    std::printf("  %-50s %9.0f %7.3f %6.2f | %9.0f %7.3f %6.2f\n", what, mb / t.cpu, t.cpu,
                t.cpu / base.cpu, mb / t.wall, t.wall, t.wall / base.wall);
  };
  line("classify loop through a 256-entry table (peer)", base);
  line("FULL TOKENIZATION: every token, kind + colour", paint);
  line("  same, table-dispatched scan (before)", paint_table);
  line("ROW STEP with carried state (load re-colouring)", step);
  line("row step scanning every row", step_full);
  line("  same, table-dispatched scan (before)", step_table);
  std::printf("full tokenization: %.1f ns per token (cpu); target: at most 3x the loop's time\n",
              paint.cpu * 1e9 / static_cast<double>(tokens));
  return 0;
}
