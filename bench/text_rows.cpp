// Row list and cell arithmetic: memory of a 2,000,000-row list, insertion and deletion in the
// middle against the front, and GetCellMap/TextWidth throughput against a byte-classifying loop.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_util.h"
#include "text/dbcs.h"
#include "text/string_list.h"

using namespace poro;

namespace {

// Heap bytes in use, the large mmap-backed blocks included.
std::size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Measures the same rows two ways, added one at a time and loaded as one block with slices; each
// list is destroyed at the end of its scope, before the next is built.
void Memory() {
  auto rows = bench::MixedRows(2000000, 50);
  // Only the row bytes count, with no line breaks, so each ratio is heap bytes per byte of
  // content.
  std::size_t text = 0;
  for (auto& r : rows)
    text += r.size();
  {
    // Taken after the rows are built, so the difference holds only what the list allocates.
    std::size_t before = HeapInUse();
    TEditorStringList list;
    for (auto& r : rows)
      list.Add(r);
    std::size_t heap = HeapInUse() - before;
    std::printf(
        "memory, rows added one by one: text %.1f MB, heap %.1f MB, ratio %.3f (limit 1.5); own "
        "count %.3f\n",
        text / 1e6, heap / 1e6, double(heap) / double(text),
        double(list.MemoryUsage()) / double(text));
  }
  {
    // As a loader fills it: one block with line breaks, rows as slices.
    std::string block;
    std::vector<TRowSlice> slices;
    // Leaves room for every row plus two bytes of CR LF each, so the appends below never
    // reallocate and the capacity subtracted later is the one allocation made here.
    block.reserve(text + rows.size() * 2);
    for (auto& r : rows) {
      // A slice holds the offset and the length without the break: with 50-byte rows, row 0 is {0,
      // 50} and row 1 is {52, 50}.
      slices.push_back({block.size(), r.size(), raCrlf});
      block += r;
      block += "\r\n";
    }
    // Swapping with an empty vector gives the rows' memory back, which clear would keep.
    std::vector<std::string>().swap(rows);
    std::size_t before = HeapInUse() - block.capacity();  // the block becomes the list's
    TEditorStringList list;
    list.InsertBlock(0, block, slices);
    std::string().swap(block);  // the list keeps its own copy
    // The block's capacity was taken out of the baseline, so once the block is released the heap
    // figure is what the list itself holds.
    std::size_t heap = HeapInUse() - before;
    std::printf("memory, rows from one loaded block: heap %.1f MB, ratio %.3f (limit 1.5)\n",
                heap / 1e6, double(heap) / double(text));
  }
}

void InsertDelete() {
  auto rows = bench::MixedRows(2000000, 50);
  TEditorStringList list;
  for (auto& r : rows)
    list.Add(r);
  const std::string line = rows[7];
  // Gives seconds per insert+delete pair: the median of 21 runs of 1000 pairs, divided by 1000.
  // Each pair leaves the list at 2,000,000 rows, so every run sees the same list.
  auto at = [&](std::int64_t pos) {
    return bench::MedianSeconds(21,
                                [&] {
                                  for (int k = 0; k < 1000; ++k) {
                                    list.Insert(pos, line);
                                    list.Delete(pos);
                                  }
                                }) /
           1000;
  };
  // Alternate so neither position benefits from running last.
  double front = at(0), middle = at(1000000);
  front = std::min(front, at(0));
  middle = std::min(middle, at(1000000));
  std::printf(
      "insert+delete one row: at row 0 %.0f ns, at row 1,000,000 %.0f ns, ratio %.2f (limit 1.5)\n",
      front * 1e9, middle * 1e9, middle / front);
}

void Scanning() {
  // 100000000 / 60 is 1,666,666 rows; the total printed is their measured size.
  auto rows = bench::MixedRows(100000000 / 60, 60, 7);
  std::size_t total = 0;
  for (auto& r : rows)
    total += r.size();
  static unsigned char klass[256];
  // The baseline does one table lookup per byte and sums the results: 2 for a lead byte, 3 for a
  // tab, 1 otherwise.
  for (int b = 0; b < 256; ++b)
    klass[b] = IsLeadByte(static_cast<unsigned char>(b)) ? 2 : (b == '\t' ? 3 : 1);
  // Every timed loop adds its sum to this volatile, so its work cannot be dropped as unused.
  volatile std::size_t sink = 0;
  double base = bench::MedianSeconds(5, [&] {
    std::size_t s = 0;
    for (auto& r : rows)
      for (unsigned char c : r)
        s += klass[c];
    sink = sink + s;
  });
  TCellView view{8, 80, false, nullptr};
  std::string map;
  double cell = bench::MedianSeconds(5, [&] {
    std::size_t s = 0;
    for (auto& r : rows) {
      GetCellMap(view, r, map);
      s += map.size();
    }
    sink = sink + s;
  });
  double width = bench::MedianSeconds(5, [&] {
    std::ptrdiff_t s = 0;
    for (auto& r : rows)
      s += TextWidth(view, r);
    sink = sink + static_cast<std::size_t>(s);
  });
  // Turns bytes and seconds into MB per second: 100 MB scanned in 0.05 s gives 2000.
  auto mbs = [&](double t) { return total / 1e6 / t; };
  std::printf(
      "scan %.0f MB: classify loop %.0f MB/s; GetCellMap %.0f MB/s (%.2fx the loop's time); "
      "TextWidth %.0f MB/s (%.2fx)\n",
      total / 1e6, mbs(base), mbs(cell), cell / base, mbs(width), width / base);
}

}  // namespace

int main() {
  Memory();
  InsertDelete();
  Scanning();
}
