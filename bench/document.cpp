// The document's editing primitive on 2,000,000 rows: typing at row 1,000,000 against row 0,
// the rows re-parsed after a comment opener, a 200,000-line paste with undo and redo, and
// 333 edits of a 100 MB single-line document.
#include <malloc.h>
#include <time.h>

#include <cstdio>
#include <string>

#include "bench_util.h"
#include "fountain/editor_fountain.h"
#include "text/editor_screen_strings.h"

using namespace poro;

namespace {

// Benchmarks the row-replacing edit of a document coloured through one fountain and view. The same
// view is attached to two documents in turn: AddEditor comes before any edit and RemoveEditor
// before each document's scope closes. The first document has 2,000,000 rows. On it the code times
// type, Enter and BackSpace at row 0 and at row 1,000,000, counts the rows re-parsed after a
// comment opener and closer, and times a 200,000-line paste with its undo and redo. The second
// document is one line of about 100 MB; it takes 333 edits, then undo all and redo all, each
// checked byte for byte. Heap in use is mallinfo2's allocated bytes plus its mmapped bytes.
std::size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// The document reaches the fountain through this view's ParserSource, so colouring follows each
// edit.
struct BenchView : TEditorView {
  TRowParserSource* ParserSource() override { return source; }
  std::int64_t ScreenRows() const override { return 50; }  // re-colouring window: 100 rows
  std::int64_t CaretCol() const override { return col; }
  TRowParserSource* source = nullptr;
  std::int64_t col = 1;
};

// Processor time of this thread (user and system): less disturbed than wall time on a busy machine.
double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string JoinRows(const std::vector<std::string>& rows) {
  std::string t;
  for (auto& r : rows) {
    t += r;
    t += "\r\n";
  }
  return t;
}

// Four ReplaceRows calls leave the row as it was, so 101 repetitions times 3 rounds all run
// against the same document. The split point is half the typed row rounded down to even: a 51-byte
// row gives 25, masked to 24.
void TypeEnterBackspace(TEditorScreenStrings& doc, std::int64_t row) {
  std::string line(doc.GetView(row));
  doc.ReplaceRows(row, 1, line + "x\r\n");  // type one character
  std::string typed(doc.GetView(row));
  const std::size_t half = typed.size() / 2 & ~std::size_t{1};
  doc.ReplaceRows(row, 1, typed.substr(0, half) + "\r\n" + typed.substr(half) + "\r\n");  // Enter
  std::string a(doc.GetView(row)), b(doc.GetView(row + 1));
  doc.ReplaceRows(row, 2, a + b + "\r\n");  // BackSpace at the next row's start
  doc.ReplaceRows(row, 1, line + "\r\n");   // and back to the original row
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as soon as it is measured
  // The main window's colouring: recognisers, the "/*" "*/" region and its reserved words.
  auto fountain = MakeComponent<TEditorFountain>();
  SetMainWindowDefaults(*fountain);
  BenchView view;
  view.source = fountain.get();

  {
    TEditorScreenStrings doc;
    doc.AddEditor(&view);
    // The undo list holds 333 steps, which is the number of edits the second document makes, so
    // all of them can be undone.
    doc.UndoObj().SetUndoListMax(333);
    doc.ReplaceRows(0, 0, JoinRows(bench::MixedRows(2000000, 50)));
    // Clearing undo keeps the initial load from becoming an undo step.
    doc.UndoObj().Clear();
    doc.ReparseAll();
    std::printf("document: %lld rows\n", static_cast<long long>(doc.Count()));

    double front = 1e9, middle = 1e9;
    // The best of three medians is kept, so a disturbed round raises neither figure.
    for (int k = 0; k < 3; ++k) {
      front = std::min(front, bench::MedianSeconds(101, [&] { TypeEnterBackspace(doc, 0); }));
      middle =
          std::min(middle, bench::MedianSeconds(101, [&] { TypeEnterBackspace(doc, 1000000); }));
    }
    std::printf(
        "type+Enter+BackSpace: row 0 %.1f us, row 1,000,000 %.1f us, ratio %.2f (limit 1.5)\n",
        front * 1e6, middle * 1e6, middle / front);

    // Each ParsedRowsTotal difference counts only the rows parsed by the one ReplaceRows call
    // between the two readings.
    doc.ReparseAll();
    auto before = doc.ParsedRowsTotal();
    std::string row10(doc.GetView(10));
    doc.ReplaceRows(10, 1, "/*" + row10 + "\r\n");
    auto opener = doc.ParsedRowsTotal() - before;
    before = doc.ParsedRowsTotal();
    // The same row now also closes the region, so the rows after it return to their earlier state.
    doc.ReplaceRows(10, 1, "/*" + row10 + "*/\r\n");
    auto closer = doc.ParsedRowsTotal() - before;
    std::printf(
        "comment opener at row 10: %lld rows re-parsed; closer: %lld (limit: the edited row and "
        "two screens after it = 101)\n",
        static_cast<long long>(opener), static_cast<long long>(closer));

    const std::string paste = JoinRows(bench::MixedRows(200000, 50, 99));
    std::size_t heap0 = HeapInUse();
    // A count of 1 times a single run.
    double t_paste = bench::MedianSeconds(1, [&] { doc.ReplaceRows(1000000, 0, paste); });
    std::size_t heap1 = HeapInUse();
    double t_undo = bench::MedianSeconds(1, [&] { doc.Undo(); });
    double t_redo = bench::MedianSeconds(1, [&] { doc.Redo(); });
    std::size_t heap2 = HeapInUse();
    std::printf(
        "paste %.1f MB (200,000 lines) at row 1,000,000: %.1f ms, undo %.1f ms, redo %.1f ms; "
        "heap +%.1f MB after paste, +%.1f MB after undo+redo; undo text held %.1f MB\n",
        paste.size() / 1e6, t_paste * 1e3, t_undo * 1e3, t_redo * 1e3,
        (double(heap1) - double(heap0)) / 1e6, (double(heap2) - double(heap0)) / 1e6,
        doc.UndoObj().TextBytes() / 1e6);
    doc.RemoveEditor(&view);
  }

  {
    TEditorScreenStrings doc;
    doc.AddEditor(&view);
    doc.UndoObj().SetUndoListMax(333);
    std::string line;
    // Each piece targets 25 + rng() % 51 bytes and is joined with no line break, so the document
    // is one row.
    for (auto& r : bench::MixedRows(100000000 / 50, 50, 5))
      line += r;
    const std::string original = line;
    doc.ReplaceRows(0, 0, line);
    doc.UndoObj().Clear();
    // The edited line is built in one buffer kept across the edits, as an editor keeps its
    // line buffer: the figures are the document's, not those of a fresh 100 MB string.
    std::string row;
    // Each edit adds one byte, so 333 extra bytes let every rebuild reuse this buffer without
    // growing it.
    row.reserve(original.size() + 333);
    std::size_t heap0 = HeapInUse();
    const double cpu0 = ThreadSeconds();
    auto a = std::chrono::steady_clock::now();
    for (int i = 0; i < 333; ++i) {
      const std::string_view now = doc.GetView(0);
      // The insertion points step evenly along the line. Were it 100,000,000 bytes, the step is
      // 300,300 and edit 5 inserts at 1,501,500; an odd product loses its low bit. The row is
      // built in full from the view before ReplaceRows changes the document.
      const std::size_t at = (now.size() / 333 * static_cast<std::size_t>(i)) & ~std::size_t{1};
      row.assign(now.substr(0, at));
      row += 'Z';
      row.append(now.substr(at));
      doc.ReplaceRows(0, 1, row);
    }
    auto b = std::chrono::steady_clock::now();
    const double cpu1 = ThreadSeconds();
    std::size_t heap1 = HeapInUse();
    std::printf("333 edits of a %.0f MB single line: %.0f ms each (processor %.0f ms)\n",
                original.size() / 1e6, std::chrono::duration<double>(b - a).count() * 1e3 / 333,
                (cpu1 - cpu0) * 1e3 / 333);
    const std::string edited(doc.GetView(0));
    a = std::chrono::steady_clock::now();
    // Per-edit figures divide by 333 because the undo list holds exactly those edits.
    while (doc.UndoObj().CanUndo())
      doc.Undo();
    b = std::chrono::steady_clock::now();
    // The clock is read before the comparison, so comparing 100 MB is not counted as undo time.
    const double cpu2 = ThreadSeconds();
    const bool undone = doc.GetView(0) == original;
    std::printf("  undo: %.0f ms each (processor %.0f ms)\n",
                std::chrono::duration<double>(b - a).count() * 1e3 / 333,
                (cpu2 - cpu1) * 1e3 / 333);
    a = std::chrono::steady_clock::now();
    while (doc.UndoObj().CanRedo())
      doc.Redo();
    b = std::chrono::steady_clock::now();
    const double cpu3 = ThreadSeconds();
    const bool redone = doc.GetView(0) == edited;
    std::printf("  redo: %.0f ms each (processor %.0f ms)\n",
                std::chrono::duration<double>(b - a).count() * 1e3 / 333,
                (cpu3 - cpu2) * 1e3 / 333);
    // The growth is given as a multiple of the line's size: 0.50 means the heap grew by half the
    // document's bytes.
    std::printf(
        "  heap growth %.2fx the document; undo text %.1f KB; undo all gives the exact bytes: %s; "
        "redo all: %s\n",
        (double(heap1) - double(heap0)) / double(original.size()), doc.UndoObj().TextBytes() / 1e3,
        undone ? "yes" : "NO", redone ? "yes" : "NO");
    doc.RemoveEditor(&view);
  }
}
