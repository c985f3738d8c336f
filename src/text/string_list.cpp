// Row lists: row strings with packed bit fields, a free integer and a parser state string.
#include "text/string_list.h"

#include "platform/discard_copy.h"
#include "text/dbcs.h"

#include <algorithm>
#include <cstring>

namespace poro {
namespace {

constexpr std::size_t kAppendChunkSize = 1 << 20;
// Texts at least this long get a chunk of their own instead of sharing an append chunk.
constexpr std::size_t kOwnChunkThreshold = kAppendChunkSize / 4;
// Blocks smaller than this are copied into append chunks rather than adopted.
constexpr std::size_t kAdoptThreshold = 64 * 1024;
constexpr std::size_t kMaxChunk = 0xFFFFFFFFu;
// In a list of many rows, runs shorter than this are not remembered: a reader takes such rows
// one by one at little cost, and the run list stays short.
constexpr std::size_t kMinRunBytes = 1024;
constexpr std::int64_t kFewRows = 4096;

// Calls f(offset, length) for each line of text cut at CR LF, lone CR and lone LF; a final
// break gives no empty last line.
std::string IndexMessage(std::int64_t index) {
  return "リストのインデックスが範囲を超えています (" + std::to_string(index) + ")";
}

}  // namespace

EStringListError::EStringListError(std::int64_t index)
    : std::out_of_range(IndexMessage(index)), index_(index) {}

TheStringList::TheStringList() = default;

TheStringList::~TheStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
}

void TheStringList::CheckIndex(std::int64_t index) const {
  if (index < 0 || index >= count_) throw EStringListError(index);
}

void TheStringList::SetUpdateState(bool updating) {
  if (updating) {
    Changing();
    ++own_update_count_;
  } else {
    if (own_update_count_ > 0) --own_update_count_;
    Changed();
  }
}

void TheStringList::Changed() {
  if (own_update_count_ == 0 && OnChange) OnChange(*this);
}

void TheStringList::Changing() {
  if (own_update_count_ == 0 && OnChanging) OnChanging(*this);
}

// ---- text storage ----

std::uint32_t TheStringList::NewChunk(std::size_t size) {
  Chunk c;
  c.data = TByteBlock::Allocate(size);
  if (!free_chunks_.empty()) {
    std::uint32_t id = free_chunks_.back();
    free_chunks_.pop_back();
    chunks_[id] = std::move(c);
    return id;
  }
  if (chunks_.size() >= kNoChunk) throw std::length_error("too many text chunks");
  chunks_.push_back(std::move(c));
  return static_cast<std::uint32_t>(chunks_.size() - 1);
}

TheStringList::Item TheStringList::StoreText(std::string_view s) {
  Item item{kNoChunk, 0, 0, 0, 0};
  if (s.empty()) return item;
  if (s.size() > kMaxChunk) throw std::length_error("row too long");
  std::uint32_t id;
  if (s.size() >= kOwnChunkThreshold) {
    id = NewChunk(s.size());
  } else {
    if (append_chunk_ == kNoChunk ||
        chunks_[append_chunk_].data.Size - chunks_[append_chunk_].used < s.size()) {
      std::uint32_t old = append_chunk_;
      // Small lists (the temporary ones of every edit) start with small chunks.
      const std::size_t prev = old == kNoChunk ? 0 : chunks_[old].data.Size;
      const std::size_t size =
          std::max(s.size(), std::clamp<std::size_t>(prev * 2, 4096, kAppendChunkSize));
      append_chunk_ = NewChunk(size);
      if (old != kNoChunk && chunks_[old].refs == 0) {
        ForgetRunsIn(old);
        dead_bytes_ -= std::min(dead_bytes_, chunks_[old].used);
        chunks_[old] = Chunk{};
        free_chunks_.push_back(old);
      }
    }
    id = append_chunk_;
  }
  Chunk& c = chunks_[id];
  std::memcpy(c.data.Data.get() + c.used, s.data(), s.size());
  item.chunk = id;
  item.offset = static_cast<std::uint32_t>(c.used);
  item.length = static_cast<std::uint32_t>(s.size());
  c.used += s.size();
  ++c.refs;
  live_bytes_ += s.size();
  return item;
}

void TheStringList::AddRef(const Item& item) {
  if (item.chunk == kNoChunk) return;
  ++chunks_[item.chunk].refs;
  live_bytes_ += item.length;
}

void TheStringList::ReleaseText(Item& item) {
  if (item.chunk == kNoChunk) return;
  Chunk& c = chunks_[item.chunk];
  live_bytes_ -= item.length;
  if (--c.refs == 0 && item.chunk != append_chunk_) {
    // The whole chunk is free; its other dead bytes go with it.
    ForgetRunsIn(item.chunk);
    std::size_t held = c.used;
    dead_bytes_ -=
        std::min(dead_bytes_, held - std::min(held, static_cast<std::size_t>(item.length)));
    chunks_[item.chunk] = Chunk{};
    free_chunks_.push_back(item.chunk);
  } else {
    dead_bytes_ += item.length;
  }
  item.chunk = kNoChunk;
  item.offset = item.length = 0;
}

void TheStringList::MaybeCompact() {
  // Chunks kept alive by a few rows hold dead text; copy the live text once that waste exceeds
  // the live text (and a floor), so the cost stays proportional to the edits that made it.
  if (dead_bytes_ < std::max<std::size_t>(live_bytes_, 64u << 20)) return;
  std::vector<Chunk> old = std::move(chunks_);
  chunks_.clear();
  runs_.clear();  // every row moves, without its line break
  free_chunks_.clear();
  append_chunk_ = kNoChunk;
  live_bytes_ = dead_bytes_ = 0;
  for (std::int64_t i = 0; i < count_; ++i) {
    Item& it = At(i);
    if (it.chunk == kNoChunk) continue;
    std::string_view text(old[it.chunk].data.Data.get() + it.offset, it.length);
    Item fresh = StoreText(text);
    it.chunk = fresh.chunk;
    it.offset = fresh.offset;
  }
}

// ---- the slot array with its gap ----

void TheStringList::MoveGap(std::size_t to) {
  if (to == gap_start_ || gap_len_ == 0) {
    gap_start_ = to;
    return;
  }
  Item* base = items_.get();
  if (to < gap_start_) {
    std::memmove(base + to + gap_len_, base + to, (gap_start_ - to) * sizeof(Item));
  } else {
    std::memmove(base + gap_start_, base + gap_start_ + gap_len_, (to - gap_start_) * sizeof(Item));
  }
  gap_start_ = to;
}

void TheStringList::MakeRoom(std::size_t extra) {
  if (gap_len_ >= extra) return;
  std::size_t cap = capacity_;
  std::size_t delta = cap > 64 ? cap / 4 : cap > 8 ? 16 : 4;
  std::size_t new_cap = std::max(cap + delta, static_cast<std::size_t>(count_) + extra);
  SetCapacity(static_cast<std::int64_t>(new_cap));
}

void TheStringList::SetCapacity(std::int64_t capacity) {
  const auto cap = static_cast<std::size_t>(std::max<std::int64_t>(capacity, count_));
  // Slots are plain data: the new array is not initialised, only the rows are copied.
  std::unique_ptr<Item[], TFreeDeleter> fresh(
      static_cast<Item*>(AllocateLarge(cap * sizeof(Item))));
  const auto n = static_cast<std::size_t>(count_);
  std::size_t tail = n - gap_start_;
  if (n > 0) {
    // The old array's pages go as they are copied: never two whole arrays at once.
    CopyAndDiscard(fresh.get(), items_.get(), gap_start_ * sizeof(Item));
    CopyAndDiscard(fresh.get() + cap - tail, items_.get() + gap_start_ + gap_len_,
                   tail * sizeof(Item));
  }
  items_ = std::move(fresh);
  capacity_ = cap;
  gap_len_ = cap - n;
}

void TheStringList::ShiftSideTables(std::int64_t from, std::int64_t delta) {
  for (auto* table : {&row_data_}) {
    if (table->empty()) continue;
    std::map<std::int64_t, std::int32_t> moved;
    for (auto it = table->lower_bound(from); it != table->end();) {
      moved.emplace(it->first + delta, it->second);
      it = table->erase(it);
    }
    table->merge(moved);
  }
  if (!custom_str_.empty()) {
    std::map<std::int64_t, std::string> moved;
    for (auto it = custom_str_.lower_bound(from); it != custom_str_.end();) {
      moved.emplace(it->first + delta, std::move(it->second));
      it = custom_str_.erase(it);
    }
    custom_str_.merge(moved);
  }
}

void TheStringList::EraseSideTables(std::int64_t from, std::int64_t count) {
  if (!row_data_.empty())
    row_data_.erase(row_data_.lower_bound(from), row_data_.lower_bound(from + count));
  if (!custom_str_.empty()) {
    custom_str_.erase(custom_str_.lower_bound(from), custom_str_.lower_bound(from + count));
  }
}

// ---- TStrings ----

std::string_view TheStringList::GetView(std::int64_t index) const {
  CheckIndex(index);
  const Item& it = At(index);
  if (it.chunk == kNoChunk) return {};
  return {chunks_[it.chunk].data.Data.get() + it.offset, it.length};
}

std::string_view TheStringList::StorageAfter(std::int64_t index, std::size_t bytes) const {
  CheckIndex(index);
  const Item& it = At(index);
  if (it.chunk == kNoChunk) return {};
  const Chunk& c = chunks_[it.chunk];
  const std::size_t from = std::size_t{it.offset} + it.length;
  const std::size_t end = std::min(c.used, c.data.Size);
  if (from >= end) return {};
  return {c.data.Data.get() + from, std::min(bytes, end - from)};
}

// ---- runs of rows in place ----

namespace {

std::size_t BreakBytes(std::uint32_t flags) {
  return (flags & 0x3) == raCrlf ? 2 : 0;
}

// `n` bytes (even) of CR LF pairs.
bool AllCrlf(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 2)
    if (p[i] != '\r' || p[i + 1] != '\n') return false;
  return true;
}

}  // namespace

bool TheStringList::WorthKeeping(const Run& run) const {
  return run.stop - run.anchor >= kMinRunBytes || count_ <= kFewRows;
}

const TheStringList::Run* TheStringList::RunAt(std::int64_t row) const {
  auto it =
      std::partition_point(runs_.begin(), runs_.end(), [&](const Run& r) { return r.end <= row; });
  return it != runs_.end() && it->first <= row ? &*it : nullptr;
}

std::size_t TheStringList::RunPos(const Run& run, std::int64_t row) const {
  if (row == run.first) return run.anchor;
  if (row >= run.end) return run.stop;
  // An empty row has no storage of its own: it begins where the next row with text does, less
  // the line breaks in between.
  std::size_t back = 0;
  for (std::int64_t j = row; j < run.end; ++j) {
    const Item& it = At(j);
    if (it.chunk != kNoChunk) return it.offset - back;
    back += BreakBytes(it.flags);
  }
  return run.stop - back;
}

std::string_view TheStringList::InPlaceRowsFrom(std::int64_t first, std::int64_t& end) const {
  end = first;
  const Run* run = RunAt(first);
  if (!run) return {};
  end = run->end;
  const std::size_t from = RunPos(*run, first);
  return {chunks_[run->chunk].data.Data.get() + from, run->stop - from};
}

std::string_view TheStringList::InPlaceRowsBefore(std::int64_t end, std::int64_t& first) const {
  first = end;
  const Run* run = RunAt(end - 1);
  if (!run) return {};
  first = run->first;
  const std::size_t to = RunPos(*run, end);
  return {chunks_[run->chunk].data.Data.get() + run->anchor, to - run->anchor};
}

std::int64_t TheStringList::InPlaceRowAt(std::int64_t first, std::int64_t& offset) const {
  const Run* run = RunAt(first);
  if (!run || offset <= 0) return first;
  const std::size_t target = RunPos(*run, first) + static_cast<std::size_t>(offset);
  // The last row of the run that begins at or before the byte.
  std::int64_t lo = first, hi = run->end - 1;
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo + 1) / 2;
    if (RunPos(*run, mid) <= target) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  offset = static_cast<std::int64_t>(target - RunPos(*run, lo));
  return lo;
}

void TheStringList::CutRuns(std::int64_t from, std::int64_t to) {
  if (runs_.empty()) return;
  auto begin =
      std::partition_point(runs_.begin(), runs_.end(), [&](const Run& r) { return r.end <= from; });
  auto stop = begin;
  Run kept[2];
  int n = 0;
  // With several runs inside [from, to) only the first can keep a head and the last a tail.
  while (stop != runs_.end() && stop->first < to) {
    const Run& r = *stop;
    if (r.first < from) {
      Run head = r;
      head.end = from;
      head.stop = static_cast<std::uint32_t>(RunPos(r, from));
      if (WorthKeeping(head)) kept[n++] = head;
    }
    if (r.end > to) {
      Run tail = r;
      tail.first = to;
      tail.anchor = static_cast<std::uint32_t>(RunPos(r, to));
      if (WorthKeeping(tail)) kept[n++] = tail;
    }
    ++stop;
  }
  if (begin == stop) return;
  const auto at = runs_.erase(begin, stop);
  runs_.insert(at, kept, kept + n);
}

void TheStringList::ShiftRuns(std::int64_t from, std::int64_t delta) {
  auto it = std::partition_point(runs_.begin(), runs_.end(),
                                 [&](const Run& r) { return r.first < from; });
  for (; it != runs_.end(); ++it) {
    it->first += delta;
    it->end += delta;
  }
}

void TheStringList::ExtendRun(std::int64_t row) {
  if (runs_.empty() || row <= 0) return;
  auto it =
      std::partition_point(runs_.begin(), runs_.end(), [&](const Run& r) { return r.end < row; });
  if (it == runs_.end() || it->end != row) return;
  if (std::next(it) != runs_.end() && std::next(it)->first <= row) return;
  const Item& item = At(row);
  std::size_t pos = it->stop;
  if (item.chunk != kNoChunk) {
    if (item.chunk != it->chunk || item.offset != pos) return;
    pos += item.length;
  }
  const Chunk& c = chunks_[it->chunk];
  const std::size_t brk = BreakBytes(item.flags);
  if (brk && (pos + brk > std::min(c.used, c.data.Size) || !AllCrlf(c.data.Data.get() + pos, brk)))
    return;
  it->end = row + 1;
  it->stop = static_cast<std::uint32_t>(pos + brk);
}

void TheStringList::ForgetRunsIn(std::uint32_t chunk) {
  std::erase_if(runs_, [&](const Run& r) { return r.chunk == chunk; });
}

void TheStringList::ScanRuns(std::int64_t from, std::int64_t to) {
  std::vector<Run> found;
  for (std::int64_t i = from; i < to;) {
    // Empty rows before the first row with text: their line breaks must lie just before it.
    std::int64_t j = i;
    std::size_t lead = 0;
    while (j < to && At(j).chunk == kNoChunk)
      lead += BreakBytes(At(j++).flags);
    if (j == to) break;
    const Item& a = At(j);
    const Chunk& c = chunks_[a.chunk];
    const char* d = c.data.Data.get();
    const std::size_t used = std::min(c.used, c.data.Size);
    Run run{j, j, a.chunk, a.offset, a.offset};
    if (lead <= a.offset && AllCrlf(d + a.offset - lead, lead)) {
      run.first = i;
      run.anchor = static_cast<std::uint32_t>(a.offset - lead);
    }
    std::size_t pos = a.offset;
    std::int64_t next = to;  // where the next run may begin
    std::int64_t k = j;
    for (; k < to; ++k) {
      const Item& it = At(k);
      std::size_t p = pos;
      if (it.chunk != kNoChunk) {
        if (it.chunk != a.chunk || it.offset != p) {
          next = k;
          break;
        }
        p += it.length;
      }
      const std::size_t brk = BreakBytes(it.flags);
      if (brk && (p + brk > used || !AllCrlf(d + p, brk))) {
        next = k + 1;  // the row's break lies elsewhere: it belongs to no run
        break;
      }
      pos = p + brk;
    }
    run.end = k;
    run.stop = static_cast<std::uint32_t>(pos);
    if (run.end > j && WorthKeeping(run)) found.push_back(run);
    i = std::max(next, i + 1);
  }
  if (found.empty()) return;
  auto at = std::partition_point(runs_.begin(), runs_.end(),
                                 [&](const Run& r) { return r.first < from; });
  runs_.insert(at, found.begin(), found.end());
}

std::string TheStringList::Get(std::int64_t index) const {
  return std::string(GetView(index));
}

void TheStringList::Put(std::int64_t index, std::string_view s) {
  CheckIndex(index);
  Changing();
  CutRuns(index, index + 1);
  Item fresh = StoreText(s);  // before the release: s may lie in this list's own storage
  Item& it = At(index);
  ReleaseText(it);
  it.chunk = fresh.chunk;
  it.offset = fresh.offset;
  it.length = fresh.length;
  MaybeCompact();
  Changed();
}

void TheStringList::Insert(std::int64_t index, std::string_view s) {
  if (index < 0 || index > count_) throw EStringListError(index);
  Changing();
  CutRuns(index, index);
  Item fresh = StoreText(s);
  MakeRoom(1);
  MoveGap(static_cast<std::size_t>(index));
  items_[gap_start_] = fresh;
  ++gap_start_;
  --gap_len_;
  ++count_;
  ShiftRuns(index, 1);
  ShiftSideTables(index, 1);
  Changed();
}

std::int64_t TheStringList::Add(std::string_view s) {
  const std::int64_t index = count_;
  Insert(index, s);
  return index;
}

void TheStringList::InsertBlock(std::int64_t index, std::string_view block, TByteBlock* owned,
                                std::span<const TRowSlice> rows) {
  if (index < 0 || index > count_) throw EStringListError(index);
  for (const TRowSlice& r : rows) {
    if (r.Offset > block.size() || r.Length > block.size() - r.Offset) {
      throw std::invalid_argument("row slice outside its block");
    }
  }
  if (rows.empty()) return;
  Changing();
  MakeRoom(rows.size());
  CutRuns(index, index);
  std::uint32_t id = kNoChunk;
  if (block.size() >= kAdoptThreshold && block.size() <= kMaxChunk) {
    id = NewChunk(0);
    Chunk& c = chunks_[id];
    c.used = block.size();
    c.data = owned ? std::move(*owned) : TByteBlock::Copy(block);
  }
  MoveGap(static_cast<std::size_t>(index));
  std::size_t dead = id == kNoChunk ? 0 : chunks_[id].data.Size;
  for (const TRowSlice& r : rows) {
    Item item{kNoChunk, 0, 0, static_cast<std::uint32_t>(r.Attribute & 0x3), 0};
    if (r.Length > 0) {
      if (id != kNoChunk) {
        item.chunk = id;
        item.offset = static_cast<std::uint32_t>(r.Offset);
        item.length = static_cast<std::uint32_t>(r.Length);
        ++chunks_[id].refs;
        live_bytes_ += r.Length;
        dead -= std::min(dead, static_cast<std::size_t>(r.Length));
      } else {
        Item stored =
            StoreText(block.substr(static_cast<size_t>(r.Offset), static_cast<size_t>(r.Length)));
        item.chunk = stored.chunk;
        item.offset = stored.offset;
        item.length = stored.length;
      }
    }
    items_[gap_start_++] = item;
    --gap_len_;
  }
  if (id != kNoChunk) {
    if (chunks_[id].refs == 0) {
      chunks_[id] = Chunk{};
      free_chunks_.push_back(id);
    } else {
      dead_bytes_ += dead;  // line breaks between the rows
    }
  }
  count_ += static_cast<std::int64_t>(rows.size());
  ShiftRuns(index, static_cast<std::int64_t>(rows.size()));
  ShiftSideTables(index, static_cast<std::int64_t>(rows.size()));
  // The shift above moved the new rows' own (empty) entries too; nothing to clear.
  Changed();
}

std::int64_t TheStringList::InsertLines(std::int64_t index, TByteBlock block) {
  if (index < 0 || index > count_) throw EStringListError(index);
  if (block.Size == 0) return 0;
  if (block.Size > kMaxChunk) {
    // Too large for one chunk's 32-bit offsets: rows are copied into chunks of their own.
    std::vector<TRowSlice> rows;
    ForEachLine(block.View(), [&](std::size_t off, std::size_t len) {
      rows.push_back({off, len, raCrlf});
    });
    InsertBlock(index, block.View(), rows);
    return static_cast<std::int64_t>(rows.size());
  }
  Changing();
  CutRuns(index, index);
  // Every line but a CR-only one ends in LF: count those to size the slot array once.
  const char* const b = block.Data.get();
  const std::size_t size = block.Size;
  const auto lfs = static_cast<std::size_t>(std::count(b, b + size, '\n'));
  MakeRoom(lfs + 1);
  MoveGap(static_cast<std::size_t>(index));
  const std::uint32_t id = NewChunk(0);
  chunks_[id].data = std::move(block);
  chunks_[id].used = size;
  std::size_t text_bytes = 0;
  std::int64_t lines = 0;
  std::int64_t refs = 0;
  ForEachLine(std::string_view(b, size), [&](std::size_t off, std::size_t len) {
    if (gap_len_ == 0) {
      count_ += lines;  // keep the count right for the copy
      MakeRoom(1);
      count_ -= lines;
    }
    Item item{kNoChunk, 0, 0, raCrlf, 0};
    if (len > 0) {
      item.chunk = id;
      item.offset = static_cast<std::uint32_t>(off);
      item.length = static_cast<std::uint32_t>(len);
      ++refs;
      text_bytes += len;
    }
    items_[gap_start_++] = item;
    --gap_len_;
    ++lines;
  });
  Chunk& c = chunks_[id];
  c.refs = refs;
  live_bytes_ += text_bytes;
  dead_bytes_ += c.used - text_bytes;  // the line breaks
  if (c.refs == 0) {
    chunks_[id] = Chunk{};
    free_chunks_.push_back(id);
  }
  count_ += lines;
  ShiftRuns(index, lines);
  ScanRuns(index, index + lines);
  ShiftSideTables(index, lines);
  Changed();
  return lines;
}

void TheStringList::InsertRowsFrom(std::int64_t index, const TheStringList& source,
                                   std::int64_t from, std::int64_t count) {
  if (count <= 0) return;
  source.CheckIndex(from);
  source.CheckIndex(from + count - 1);
  std::string block;
  std::vector<TRowSlice> rows;
  rows.reserve(static_cast<std::size_t>(count));
  std::size_t bytes = 0;
  for (std::int64_t i = 0; i < count; ++i)
    bytes += source.At(from + i).length;
  block.reserve(bytes);
  for (std::int64_t i = 0; i < count; ++i) {
    std::string_view t = source.GetView(from + i);
    rows.push_back({block.size(), t.size(), raCrlf});
    block.append(t);
  }
  BeginUpdate();
  try {
    InsertBlock(index, std::move(block), rows);
    for (std::int64_t i = 0; i < count; ++i) {
      const Item& src = source.At(from + i);
      Item& dst = At(index + i);
      dst.flags = src.flags;
      dst.flags2 = src.flags2;
      if (auto it = source.row_data_.find(from + i); it != source.row_data_.end()) {
        row_data_[index + i] = it->second;
      }
      if (auto it = source.custom_str_.find(from + i); it != source.custom_str_.end()) {
        custom_str_[index + i] = it->second;
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TheStringList::ReplaceRangeFrom(std::int64_t index, std::int64_t count,
                                     TheStringList& source) {
  if (&source == this) throw std::invalid_argument("a list cannot take its own rows");
  if (index < 0 || index > count_) throw EStringListError(index);
  if (count < 0 || count > count_ - index) throw EStringListError(index + count);
  const auto fresh = static_cast<std::size_t>(source.count_);
  // The new rows' slots, made before anything of this list changes: a failure here releases
  // them and leaves the list as it was.
  std::vector<Item> made;
  std::vector<std::uint32_t> taken(source.chunks_.size(), kNoChunk);  // source chunk -> ours
  std::vector<std::size_t> taken_text(source.chunks_.size(), 0);      // bytes the rows hold there
  std::vector<std::int64_t> taken_refs(source.chunks_.size(), 0);
  Changing();
  try {
    MakeRoom(fresh > static_cast<std::size_t>(count) ? fresh - static_cast<std::size_t>(count) : 0);
    made.reserve(fresh);
    for (std::size_t k = 0; k < fresh; ++k) {
      const Item& src = source.items_[source.Phys(static_cast<std::int64_t>(k))];
      Item item{kNoChunk, 0, 0, src.flags, src.flags2};
      if (src.chunk != kNoChunk) {
        const Chunk& c = source.chunks_[src.chunk];
        // A block of its own is taken as it is; the source's append chunk, partly empty, is not.
        if (src.chunk != source.append_chunk_ && c.data.Size >= kAdoptThreshold) {
          if (taken[src.chunk] == kNoChunk) taken[src.chunk] = NewChunk(0);
          item.chunk = taken[src.chunk];
          item.offset = src.offset;
          item.length = src.length;
          taken_text[src.chunk] += src.length;
          ++taken_refs[src.chunk];
        } else {
          const Item stored = StoreText({c.data.Data.get() + src.offset, src.length});
          item.chunk = stored.chunk;
          item.offset = stored.offset;
          item.length = stored.length;
        }
      }
      made.push_back(item);
    }
  } catch (...) {
    for (Item& item : made) {
      if (item.chunk != kNoChunk && chunks_[item.chunk].data.Size > 0) ReleaseText(item);
    }
    for (std::uint32_t id : taken) {
      if (id != kNoChunk) {
        chunks_[id] = Chunk{};
        free_chunks_.push_back(id);
      }
    }
    Changed();
    throw;
  }
  // Nothing below fails but the side tables' small allocations.
  for (std::size_t c = 0; c < taken.size(); ++c) {
    if (taken[c] == kNoChunk) continue;
    Chunk& ours = chunks_[taken[c]];
    ours.data = std::move(source.chunks_[c].data);
    ours.used = source.chunks_[c].used;
    ours.refs = taken_refs[c];
    live_bytes_ += taken_text[c];
    dead_bytes_ += ours.used - std::min(ours.used, taken_text[c]);
  }
  CutRuns(index, index + count);
  MoveGap(static_cast<std::size_t>(index));
  for (std::int64_t k = 0; k < count; ++k)
    ReleaseText(items_[gap_start_ + gap_len_ + static_cast<std::size_t>(k)]);
  gap_len_ += static_cast<std::size_t>(count);
  for (const Item& item : made) {
    items_[gap_start_++] = item;
    --gap_len_;
  }
  count_ += static_cast<std::int64_t>(fresh) - count;
  ShiftRuns(index + count, static_cast<std::int64_t>(fresh) - count);
  EraseSideTables(index, count);
  ShiftSideTables(index + count, static_cast<std::int64_t>(fresh) - count);
  for (const auto& [row, value] : source.row_data_)
    row_data_[index + row] = value;
  for (auto& [row, value] : source.custom_str_)
    custom_str_[index + row] = std::move(value);
  source.Clear();
  MaybeCompact();
  Changed();
}

void TheStringList::RefoldLines(const TLineSplitter& split, std::uint32_t carry2) {
  if (count_ == 0) return;
  Changing();
  custom_str_.clear();
  row_data_.clear();
  runs_.clear();  // found again at the end
  // One slot array throughout: the old rows sit at its end, the new rows are written from its
  // front, and the space between them is the list's gap. At every step the array is a valid
  // list (new rows, then the old rows not yet refolded), so a failure anywhere loses nothing
  // and no second array of a whole document's rows is kept. The array grows when the new rows
  // would reach the unread ones: at first by an eighth, then at the rate seen so far.
  const auto n = static_cast<std::size_t>(count_);
  MoveGap(n);
  std::size_t w = 0;  // new rows lie in [0, w)
  std::size_t r = 0;  // old rows not yet read lie in [r, capacity_)
  // Makes the array `cap` slots long: the new rows stay at its front, the old rows not yet read,
  // [r, old_end), go to its end. The rows are copied into a fresh array whose old pages are
  // given back as they are copied (a realloc that moves huge pages briefly holds both).
  auto grow = [&](std::size_t cap, std::size_t old_end) {
    std::unique_ptr<Item[], TFreeDeleter> fresh(
        static_cast<Item*>(AllocateLarge(cap * sizeof(Item))));
    // Nothing below throws.
    const std::size_t tail = old_end - r;
    CopyAndDiscard(fresh.get(), items_.get(), w * sizeof(Item));
    CopyAndDiscard(fresh.get() + cap - tail, items_.get() + r, tail * sizeof(Item));
    items_ = std::move(fresh);
    capacity_ = cap;
    r = cap - tail;
  };
  {
    // Rows [0, n), gap at the end.
    const std::size_t want = n + n / 8 + 16;
    if (capacity_ < want) {
      grow(want, n);
    } else {
      MoveGap(0);
      r = gap_len_;
    }
  }
  std::vector<Item> old;  // the line being refolded, as it was
  std::vector<TRowSlice> slices;
  std::string joined;
  try {
    while (r < capacity_) {
      std::size_t last = r;
      while (last + 1 < capacity_ && (items_[last].flags & 0x3) == raWrapped)
        ++last;
      old.assign(items_.get() + r, items_.get() + last + 1);
      // One piece: every non-empty row continues where the one before it ended.
      std::uint32_t chunk = kNoChunk;
      std::size_t begin = 0, end = 0, text = 0;
      bool in_place = true;
      for (const Item& it : old) {
        if (it.chunk == kNoChunk) continue;
        text += it.length;
        if (chunk == kNoChunk) {
          chunk = it.chunk;
          begin = it.offset;
        } else if (it.chunk != chunk || it.offset != end) {
          in_place = false;
        }
        end = static_cast<std::size_t>(it.offset) + it.length;
      }
      std::string_view line;
      if (chunk != kNoChunk && in_place) {
        line = std::string_view(chunks_[chunk].data.Data.get() + begin, text);
      } else if (chunk != kNoChunk) {
        joined.clear();
        joined.reserve(text);
        for (const Item& it : old) {
          if (it.chunk != kNoChunk) {
            joined.append(chunks_[it.chunk].data.Data.get() + it.offset, it.length);
          }
        }
        line = joined;
      }
      slices.clear();
      split(line, slices);
      if (slices.empty()) slices.push_back({0, 0, raCrlf});
      for (const TRowSlice& s : slices) {
        if (s.Offset > line.size() || s.Length > line.size() - s.Offset) {
          throw std::invalid_argument("row slice outside its line");
        }
      }
      const std::size_t k = slices.size();
      std::size_t next = last + 1;  // the first old row after this line
      if (w + k > next) {
        // Room for this line and, at the rate so far, the rest with an eighth to spare.
        const std::size_t done = n - (capacity_ - next);
        const std::size_t rest = capacity_ - next;
        const std::size_t total = w + k + (rest * (w + k) + done - 1) / done;
        grow(std::max(capacity_ + (w + k - next), total + total / 8 + 16), capacity_);
        next = r + old.size();
      }

      // Where the new rows' text lives: the old storage, or the joined line stored once.
      Item home{kNoChunk, 0, 0, 0, 0};
      if (!line.empty()) {
        if (in_place) {
          home.chunk = chunk;
          home.offset = static_cast<std::uint32_t>(begin);
        } else {
          home = StoreText(line);
          --chunks_[home.chunk].refs;  // counted below, row by row
          live_bytes_ -= home.length;
        }
      }
      // From here on nothing throws: the line is either wholly old or wholly new. The new rows
      // may cover the line's old slots, which were copied to `old`.
      std::size_t kept = 0;  // bytes of the line the new rows hold
      for (std::size_t j = 0; j < k; ++j) {
        const TRowSlice& s = slices[j];
        Item item{kNoChunk, 0, 0, static_cast<std::uint32_t>(s.Attribute & 0x3), 0};
        if (s.Length > 0) {
          item.chunk = home.chunk;
          item.offset = home.offset + static_cast<std::uint32_t>(s.Offset);
          item.length = static_cast<std::uint32_t>(s.Length);
          AddRef(item);
          kept += item.length;
        }
        items_[w + j] = item;
      }
      for (std::size_t i = 0; i < old.size(); ++i) {
        items_[w + std::min(i, k - 1)].flags2 |= old[i].flags2 & carry2;
        if (in_place && old[i].chunk != kNoChunk) {
          // The bytes stay where they are, held by the new rows: not dead.
          --chunks_[old[i].chunk].refs;
          live_bytes_ -= old[i].length;
        } else {
          ReleaseText(old[i]);
        }
      }
      if (in_place && chunk != kNoChunk) {
        dead_bytes_ += text - std::min(text, kept);
        if (chunks_[chunk].refs == 0 && chunk != append_chunk_) {
          dead_bytes_ -= std::min(dead_bytes_, chunks_[chunk].used);
          chunks_[chunk] = Chunk{};
          free_chunks_.push_back(chunk);
        }
      }
      w += k;
      r = next;
    }
  } catch (...) {
    // The lines refolded so far stay refolded, the others as they were: no text is lost.
    gap_start_ = w;
    gap_len_ = r - w;
    count_ = static_cast<std::int64_t>(w + (capacity_ - r));
    Changed();
    throw;
  }
  gap_start_ = w;
  gap_len_ = capacity_ - w;
  count_ = static_cast<std::int64_t>(w);
  MaybeCompact();
  ScanRuns(0, count_);
  Changed();
}

void TheStringList::Delete(std::int64_t index) {
  CheckIndex(index);
  DeleteRange(index, 1);
}

void TheStringList::DeleteRange(std::int64_t index, std::int64_t count) {
  if (count <= 0) return;
  CheckIndex(index);
  CheckIndex(index + count - 1);
  Changing();
  CutRuns(index, index + count);
  MoveGap(static_cast<std::size_t>(index));
  for (std::int64_t k = 0; k < count; ++k)
    ReleaseText(items_[gap_start_ + gap_len_ + static_cast<std::size_t>(k)]);
  gap_len_ += static_cast<std::size_t>(count);
  count_ -= count;
  ShiftRuns(index + count, -count);
  EraseSideTables(index, count);
  ShiftSideTables(index + count, -count);
  MaybeCompact();
  Changed();
}

void TheStringList::Exchange(std::int64_t index1, std::int64_t index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  CutRuns(index1, index1 + 1);
  CutRuns(index2, index2 + 1);
  std::swap(At(index1), At(index2));
  auto swap_entry = [&](auto& table) {
    auto a = table.extract(index1);
    auto b = table.extract(index2);
    if (a) {
      a.key() = index2;
      table.insert(std::move(a));
    }
    if (b) {
      b.key() = index1;
      table.insert(std::move(b));
    }
  };
  swap_entry(row_data_);
  swap_entry(custom_str_);
  Changed();
}

void TheStringList::Clear() {
  if (count_ == 0) return;
  Changing();
  items_.reset();
  capacity_ = 0;
  gap_start_ = gap_len_ = 0;
  count_ = 0;
  chunks_.clear();
  free_chunks_.clear();
  append_chunk_ = kNoChunk;
  live_bytes_ = dead_bytes_ = 0;
  runs_.clear();
  custom_str_.clear();
  row_data_.clear();
  Changed();
}

// ---- item accessors ----

std::int32_t TheStringList::GetRowData(std::int64_t index) const {
  CheckIndex(index);
  auto it = row_data_.find(index);
  return it == row_data_.end() ? 0 : it->second;
}

void TheStringList::SetRowData(std::int64_t index, std::int32_t value) {
  CheckIndex(index);
  if (value == 0) {
    row_data_.erase(index);
  } else {
    row_data_[index] = value;
  }
}

std::string TheStringList::GetCustomStr(std::int64_t index) const {
  CheckIndex(index);
  auto it = custom_str_.find(index);
  return it == custom_str_.end() ? std::string() : it->second;
}

void TheStringList::SetCustomStr(std::int64_t index, std::string_view value) {
  CheckIndex(index);
  if (value.empty()) {
    custom_str_.erase(index);
  } else {
    custom_str_[index] = std::string(value);
  }
}

std::uint32_t TheStringList::GetRowFlags(std::int64_t index) const {
  CheckIndex(index);
  return At(index).flags;
}

void TheStringList::SetRowFlags(std::int64_t index, std::uint32_t value) {
  CheckIndex(index);
  Item& it = At(index);
  if (((it.flags ^ value) & 0x3) == 0) {
    it.flags = value;
    return;
  }
  // The row's ending changes, and with it what the joined text holds after the row. A run that
  // ends with the row keeps it when its new ending needs no line break (a last row).
  CutRuns(index, index + 1);
  it.flags = value;
  ExtendRun(index);
}

std::uint32_t TheStringList::GetRowFlags2(std::int64_t index) const {
  CheckIndex(index);
  return At(index).flags2;
}

void TheStringList::SetRowFlags2(std::int64_t index, std::uint32_t value) {
  CheckIndex(index);
  At(index).flags2 = value;
}

std::size_t TheStringList::MemoryUsage() const {
  std::size_t bytes = capacity_ * sizeof(Item) + chunks_.capacity() * sizeof(Chunk);
  for (const Chunk& c : chunks_)
    bytes += c.data.Size;
  bytes += row_data_.size() * 48;
  for (const auto& [k, v] : custom_str_)
    bytes += 48 + v.capacity();
  return bytes;
}

// ---- TRowAttributeStringList ----

void TRowAttributeStringList::GetRowAttributeData(std::int64_t index,
                                                  TRowAttributeData& data) const {
  const std::uint32_t f = GetRowFlags(index);
  const std::uint32_t f2 = GetRowFlags2(index);
  data.RowAttribute = static_cast<std::uint8_t>(f & 0x3);
  data.PrevRowAttribute = static_cast<std::uint8_t>((f >> 2) & 0x3);
  data.BracketIndex = static_cast<std::int32_t>((f >> 4) & 0xF) - 2;
  data.CustomInt1 = static_cast<std::int32_t>((f >> 8) & 0xFF);
  data.WrappedByte = static_cast<std::int32_t>((f >> 16) & 0xFF);
  data.CustomInt2 = static_cast<std::int32_t>((f >> 24) & 0xFF);
  data.WrappedToken = static_cast<std::uint8_t>(f2 & 0xFF);
  data.CustomByte = static_cast<std::uint8_t>((f2 >> 8) & 0xFF);
  data.CustomStr = GetCustomStr(index);
}

void TRowAttributeStringList::PutRowAttributeData(std::int64_t index,
                                                  const TRowAttributeData& data) {
  const std::uint32_t f = GetRowFlags(index);
  const std::uint32_t f2 = GetRowFlags2(index);
  std::uint32_t nf = (f & 0x3) | (static_cast<std::uint32_t>(data.PrevRowAttribute & 0x3) << 2) |
                     (static_cast<std::uint32_t>((data.BracketIndex + 2) & 0xF) << 4) |
                     (static_cast<std::uint32_t>(data.CustomInt1 & 0xFF) << 8) |
                     (static_cast<std::uint32_t>(data.WrappedByte & 0xFF) << 16) |
                     (static_cast<std::uint32_t>(data.CustomInt2 & 0xFF) << 24);
  std::uint32_t nf2 =
      (f2 & 0xFFFF0000u) | data.WrappedToken | (static_cast<std::uint32_t>(data.CustomByte) << 8);
  SetRowFlags(index, nf);
  SetRowFlags2(index, nf2);
  SetCustomStr(index, data.CustomStr);
}

void CopyRow(const TheStringList& source, std::int64_t source_index, TheStringList& dest,
             std::int64_t dest_index) {
  dest.Put(dest_index, source.GetView(source_index));
  dest.SetRowFlags(dest_index, source.GetRowFlags(source_index));
  dest.SetRowFlags2(dest_index, source.GetRowFlags2(source_index));
  dest.SetRowData(dest_index, source.GetRowData(source_index));
  dest.SetCustomStr(dest_index, source.GetCustomStr(source_index));
}

}  // namespace poro
