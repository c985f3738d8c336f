// Grep over a folder tree on several threads: the walk runs ahead on a thread of its own, a pool
// of searchers takes its files in order, and the calling thread reports the hits file by file
// in the order of the walk.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dir_walk.h"
#include "search/grep.h"

namespace poro {

namespace {

using Clock = std::chrono::steady_clock;

// A searcher hands its hits over in chunks, so the lock is taken rarely even when most lines
// match.
constexpr size_t kChunkBytes = 128 * 1024;
constexpr size_t kChunkHits = 4096;
// A searcher working on the file being reported hands over what it has after this long, so
// a host showing hits as they come sees them as soon as on one thread.
constexpr auto kHeadLatency = std::chrono::milliseconds(5);
// Hits of files after the one being reported wait up to this many bytes in all; a searcher that
// would hold more waits until the reporting catches up. The file being reported may hold
// kHeadBytes that the calling thread has not taken yet.
constexpr size_t kAheadBytes = size_t{4} << 20;
constexpr size_t kHeadBytes = size_t{1} << 20;
// The walk runs at most this many entries ahead of the reporting.
constexpr size_t kAheadEntries = 4096;
// How long the calling thread waits for its searchers before it polls the host.
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Hits of one file: their texts one after another, and where each one lies. Chunks go back
// and forth between the searchers and the calling thread, so their memory is reused.
struct TChunk {
  struct THit {
    int64_t LineNo;
    size_t Size;
  };
  std::string Text;
  std::vector<THit> Hits;
  size_t Bytes() const { return Text.size() + Hits.size() * sizeof(THit); }
  void Clear() {
    Text.clear();
    Hits.clear();
  }
};
// Emptied chunks are all kept for reuse (the limits above bound how many there are), so that
// their memory is not given back and faulted in again; only an outsize one (a huge line) goes.
constexpr size_t kSpareChunkBytes = 4 * kChunkBytes;

// One entry of the walk, in its order.
struct TEntry {
  enum class TKind { File, Warning, Failure };
  TKind Kind = TKind::File;
  std::string Path;
  std::string Message;        // a Warning's reason; why a File could not be read
  std::exception_ptr Error;   // a Failure; a File whose search failed otherwise
  std::deque<TChunk> Chunks;  // hits the calling thread has not taken yet
  size_t Bytes = 0;           // in Chunks
  bool Done = false;          // a File's search has ended
  bool Unreadable = false;    // a File could not be read: Message says why
  bool Announced = false;     // the calling thread has told the host about the File
  int64_t Delivered = 0;      // hits the calling thread has reported
  // Hits the searcher had found when it last passed a check point (a block read or a line):
  // at least Delivered means that one thread would have checked Cancel after the last report.
  std::atomic<int64_t> PolledAt{-1};
};

// What the threads share. Every field is guarded by mu except those that say otherwise.
struct TShared {
  std::mutex mu;
  std::condition_variable report_cv;            // the calling thread waits here
  std::condition_variable search_cv;            // searchers wait here
  std::condition_variable walk_cv;              // the walker waits here
  std::deque<std::unique_ptr<TEntry>> entries;  // entries[0] is entry number head
  size_t head = 0;
  std::atomic<size_t> head_seen{0};  // head, read without the lock
  size_t next = 0;                   // the next entry a searcher looks at
  size_t ahead_bytes = 0;            // Bytes of every entry but the head
  bool walk_done = false;
  bool report_waiting = false;
  bool walk_waiting = false;
  int search_waiting = 0;
  std::vector<TChunk> spare;      // emptied chunks for the searchers
  std::atomic<bool> stop{false};  // set once, when the calling thread leaves

  void WakeSearchers() {
    if (search_waiting) search_cv.notify_all();
  }

  // The walker's hand-over; waits while the walk is too far ahead. Raises EGrepCancel on stop.
  void Push(std::unique_ptr<TEntry> e, bool may_wait) {
    std::unique_lock lock(mu);
    while (may_wait && !stop.load() && entries.size() >= kAheadEntries) {
      walk_waiting = true;
      walk_cv.wait(lock);
      walk_waiting = false;
    }
    if (stop.load()) throw EGrepCancel();
    const bool file = e->Kind == TEntry::TKind::File;
    entries.push_back(std::move(e));
    if (file) WakeSearchers();
    if (entries.size() == 1 && report_waiting) report_cv.notify_one();
  }

  // A searcher's hand-over of hits for entry idx; chunk becomes an empty one. Waits while too
  // much waits to be reported, unless this is the end of the file. Raises EGrepCancel on stop.
  void Deliver(size_t idx, TEntry& e, TChunk& chunk, bool wait) {
    std::unique_lock lock(mu);
    const size_t bytes = chunk.Bytes();
    e.Chunks.push_back(std::move(chunk));
    if (spare.empty()) {
      chunk = TChunk{};
    } else {
      chunk = std::move(spare.back());
      spare.pop_back();
    }
    e.Bytes += bytes;
    if (idx != head) {
      ahead_bytes += bytes;
    } else if (report_waiting) {
      report_cv.notify_one();
    }
    if (!wait) return;
    while (!stop.load() && (idx == head ? e.Bytes > kHeadBytes : ahead_bytes > kAheadBytes)) {
      ++search_waiting;
      search_cv.wait(lock);
      --search_waiting;
    }
    if (stop.load()) throw EGrepCancel();
  }

  // The calling thread is done with entries[0].
  void PopHead() {
    entries.pop_front();
    ++head;
    head_seen.store(head, std::memory_order_relaxed);
    if (!entries.empty()) ahead_bytes -= entries.front()->Bytes;
    if (walk_waiting) walk_cv.notify_one();
    WakeSearchers();
  }

  void Stop() {
    {
      std::lock_guard lock(mu);
      stop = true;
    }
    report_cv.notify_all();
    search_cv.notify_all();
    walk_cv.notify_all();
  }
};

// Stops and joins the threads however the calling thread leaves.
class TThreads {
 public:
  explicit TThreads(TShared& shared) : shared_(shared) {}
  ~TThreads() {
    shared_.Stop();
    for (std::thread& t : threads_)
      t.join();
  }
  TThreads(const TThreads&) = delete;
  TThreads& operator=(const TThreads&) = delete;
  void Add(std::thread&& t) { threads_.push_back(std::move(t)); }

 private:
  TShared& shared_;
  std::vector<std::thread> threads_;
};

void Walk(TShared& sh, const std::string& folder, const std::string& mask) {
  TDirWalkHandlers walk;
  walk.Wanted = [&](std::string_view name) { return MatchesFileMask(name, mask); };
  walk.OnFile = [&](const std::string& path) {
    auto e = std::make_unique<TEntry>();
    e->Path = path;
    sh.Push(std::move(e), true);
  };
  walk.OnFolderError = [&](const EFileError& error) {
    auto e = std::make_unique<TEntry>();
    e->Kind = TEntry::TKind::Warning;
    e->Path = error.Path();
    e->Message = error.Reason();
    sh.Push(std::move(e), true);
  };
  try {
    WalkFolderTree(folder, walk);
  } catch (const EGrepCancel&) {
  } catch (...) {
    auto e = std::make_unique<TEntry>();
    e->Kind = TEntry::TKind::Failure;
    e->Error = std::current_exception();
    try {
      sh.Push(std::move(e), false);
    } catch (const EGrepCancel&) {
    }
  }
  std::lock_guard lock(sh.mu);
  sh.walk_done = true;
  sh.report_cv.notify_all();
  sh.search_cv.notify_all();
}

}  // namespace

TGrep::TWalkResult TGrep::GrepFolderThreaded(
    const std::string& folder, const std::string& mask, unsigned threads,
    const std::function<void(const std::string&)>& on_file,
    const std::function<void(const std::string&, const std::string&)>& on_warning) {
  TShared sh;
  const TMatcher matcher = matcher_;
  const TRE_DFA& dfa = CurrentDFA();
  const std::string& required = required_;
  const size_t block_size = BlockSize;
  const size_t line_cap = LineTextCap;

  const auto& format = LineFormat;
  auto search = [&sh, matcher, &dfa, &required, block_size, line_cap, &format] {
    std::unique_ptr<grep_scan::TByteDFA> byte_dfa;
    if (matcher == TMatcher::Automaton || matcher == TMatcher::Prefiltered)
      byte_dfa = std::make_unique<grep_scan::TByteDFA>(dfa);
    std::vector<uint8_t> buffer;
    for (;;) {
      size_t idx;
      TEntry* e;
      {
        std::unique_lock lock(sh.mu);
        for (;;) {
          // Entries before the head have all been taken or were no files.
          sh.next = std::max(sh.next, sh.head);
          while (sh.next < sh.head + sh.entries.size() &&
                 sh.entries[sh.next - sh.head]->Kind != TEntry::TKind::File)
            ++sh.next;
          if (sh.stop.load()) return;
          if (sh.next < sh.head + sh.entries.size()) break;
          if (sh.walk_done) return;
          ++sh.search_waiting;
          sh.search_cv.wait(lock);
          --sh.search_waiting;
        }
        idx = sh.next++;
        e = sh.entries[idx - sh.head].get();  // lives until the calling thread is done with it
      }
      TChunk local;
      {
        std::lock_guard lock(sh.mu);
        if (!sh.spare.empty()) {
          local = std::move(sh.spare.back());
          sh.spare.pop_back();
        }
      }
      Clock::time_point first_hit{};
      auto hand_over = [&](bool wait) { sh.Deliver(idx, *e, local, wait); };
      grep_scan::TReadOptions opt;
      opt.BlockSize = block_size;
      opt.LineTextCap = line_cap;
      opt.Buffer = &buffer;
      int64_t reported = 0;
      unsigned polls = 0;
      opt.Poll = [&] {
        if (sh.stop.load(std::memory_order_relaxed)) throw EGrepCancel();
        e->PolledAt.store(reported, std::memory_order_relaxed);
        // The clock is read at every 16th check point only: they come once per line.
        if (!local.Hits.empty() && (++polls & 15) == 0 &&
            idx == sh.head_seen.load(std::memory_order_relaxed) &&
            Clock::now() - first_hit >= kHeadLatency)
          hand_over(true);
      };
      opt.ReportView = [&](int64_t line_no, const char* text, size_t size) {
        if (local.Hits.empty()) first_hit = Clock::now();
        const size_t before = local.Text.size();
        if (format) {
          format(text, size, local.Text);
        } else {
          local.Text.append(text, size);
        }
        local.Hits.push_back({line_no, local.Text.size() - before});
        ++reported;
        if (local.Text.size() >= kChunkBytes || local.Hits.size() >= kChunkHits) hand_over(true);
      };
      bool unreadable = false;
      std::string message;
      std::exception_ptr error;
      try {
        ScanWith(matcher, dfa, byte_dfa.get(), required, e->Path, opt);
      } catch (const EGrepCancel&) {
        return;  // only ever raised on stop
      } catch (const EFileNotFound& ex) {
        unreadable = true;
        message = ex.what();
      } catch (...) {
        error = std::current_exception();
      }
      try {
        if (!local.Hits.empty()) hand_over(false);
      } catch (...) {
        if (!error) error = std::current_exception();
      }
      std::lock_guard lock(sh.mu);
      if (local.Text.capacity() <= kSpareChunkBytes) {
        local.Clear();
        sh.spare.push_back(std::move(local));
      }
      e->Done = true;
      e->Unreadable = unreadable;
      e->Message = std::move(message);
      e->Error = error;
      if (idx == sh.head && sh.report_waiting) sh.report_cv.notify_one();
    }
  };

  TWalkResult result;
  try {
    TThreads pool(sh);
    pool.Add(std::thread(Walk, std::ref(sh), std::cref(folder), std::cref(mask)));
    for (unsigned i = 0; i < threads; ++i)
      pool.Add(std::thread(search));

    // The host is polled more often than on one thread (while waiting, too), but a Cancel that
    // one of its other callbacks set stops the run only where one thread would have checked it,
    // so that the reports end at the same place.
    auto poll = [&](bool check_point) {
      const bool was = Cancel;
      if (OnPoll) OnPoll();
      if (Cancel && (check_point || !was)) throw EGrepCancel();
    };
    RE_LineInfo_t info;  // one for every hit: its text keeps its memory
    std::unique_lock lock(sh.mu);
    auto wait = [&](const TEntry* head_file) {
      sh.report_waiting = true;
      const bool woken = sh.report_cv.wait_for(lock, kPollInterval) == std::cv_status::no_timeout;
      sh.report_waiting = false;
      if (!woken) {
        const bool point = head_file && head_file->PolledAt.load() >= head_file->Delivered;
        lock.unlock();
        poll(point);
        lock.lock();
      }
    };
    for (;;) {
      if (sh.entries.empty()) {
        if (sh.walk_done) break;
        wait(nullptr);
        continue;
      }
      TEntry& e = *sh.entries.front();  // only this thread removes entries
      if (e.Kind == TEntry::TKind::Failure) std::rethrow_exception(e.Error);
      if (e.Kind == TEntry::TKind::Warning) {
        const std::string path = std::move(e.Path), message = std::move(e.Message);
        sh.PopHead();
        lock.unlock();
        if (on_warning) on_warning(path, message);
        lock.lock();
        continue;
      }
      if (!e.Announced) {
        e.Announced = true;
        const std::string path = e.Path;
        lock.unlock();
        poll(true);
        if (on_file) on_file(path);
        lock.lock();
        continue;
      }
      if (!e.Chunks.empty()) {
        std::deque<TChunk> chunks;
        chunks.swap(e.Chunks);
        e.Bytes = 0;
        sh.WakeSearchers();
        lock.unlock();
        for (TChunk& c : chunks) {
          size_t at = 0;
          for (const TChunk::THit& hit : c.Hits) {
            poll(true);
            ++e.Delivered;
            info.LineNo = hit.LineNo;
            info.Line.assign(c.Text, at, hit.Size);
            at += hit.Size;
            OnMatch(*this, info);
          }
        }
        lock.lock();
        for (TChunk& c : chunks) {
          if (c.Text.capacity() > kSpareChunkBytes) continue;
          c.Clear();
          sh.spare.push_back(std::move(c));
        }
        continue;
      }
      if (!e.Done) {
        wait(&e);
        continue;
      }
      if (e.Error) std::rethrow_exception(e.Error);
      if (e.PolledAt.load() >= e.Delivered) {
        lock.unlock();
        poll(true);
        lock.lock();
      }
      const bool unreadable = e.Unreadable;
      const std::string path = std::move(e.Path), message = std::move(e.Message);
      sh.PopHead();
      if (unreadable) {
        lock.unlock();
        if (on_warning) on_warning(path, message);
        lock.lock();
      } else {
        ++result.Files;
      }
    }
    lock.unlock();
    poll(true);
  } catch (const EGrepCancel&) {
    result.Cancelled = true;
  } catch (const EFileNotFound&) {
    throw;
  } catch (const EFileError& e) {
    throw EFileNotFound(e);  // the folder itself cannot be read
  }
  return result;
}

}  // namespace poro
