#pragma once
// A grep run on a worker thread: the hits and warnings it hands over in batches, cancelling
// within one read block, and the parallel lists of the grep page (file and line of each row).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace poro {

class TGrep;

struct TGrepHit {
  std::string Path;    // absolute
  int64_t LineNo = 0;  // 1-based
  std::string Line;
};

struct TGrepBatch {
  std::vector<TGrepHit> Hits;
  std::vector<std::string> Warnings;  // "path: reason" of what could not be read
};

enum class TGrepJobState { Idle, Running, Done, Cancelled, Failed };

class TGrepJob {
 public:
  TGrepJob();
  // Cancels a run still going and waits for its thread.
  ~TGrepJob();
  TGrepJob(const TGrepJob&) = delete;
  TGrepJob& operator=(const TGrepJob&) = delete;

  // Compiles the expression (CP932 bytes; raises ERegExpParser with its position), makes the
  // folder absolute (raises EFileNotFound when it is not a folder) and starts the walk on a
  // worker thread. line_cap: reported lines are cut after this many bytes.
  void Start(const std::string& folder, const std::string& expression, const std::string& mask,
             size_t line_cap = 65536);
  // Searcher threads of the runs started from now on: 0 (the default) one per hardware thread,
  // 1 the whole run on one worker thread. The hits and their order do not depend on it.
  void SetThreads(unsigned threads) { threads_ = threads; }
  unsigned Threads() const { return threads_; }
  // Asks the run to stop; it does at its next check point (every read block, every line).
  void Cancel() { cancel_ = true; }
  // Waits for the worker thread to end.
  void Wait();

  // Everything found since the last call.
  TGrepBatch Take();
  TGrepJobState State() const { return state_.load(); }
  bool Running() const { return State() == TGrepJobState::Running; }
  // The folder of the run, absolute with a trailing '/'.
  const std::string& Folder() const { return folder_; }
  // Why a failed run failed.
  std::string FailText() const;
  int64_t Files() const { return files_.load(); }
  // Seconds since Start, from a monotonic clock; fixed once the run ended.
  double Elapsed() const;

 private:
  void Run(std::unique_ptr<TGrep> grep, std::string mask);
  void Flush(TGrepBatch& local);

  std::thread thread_;
  std::atomic<bool> cancel_{false};
  std::atomic<TGrepJobState> state_{TGrepJobState::Idle};
  std::atomic<int64_t> files_{0};
  unsigned threads_ = 0;
  std::string folder_;
  mutable std::mutex mutex_;
  TGrepBatch pending_;
  std::string fail_text_;
  std::chrono::steady_clock::time_point start_{}, end_{};
};

// The grep page's parallel lists: for each row, the file and the 0-based line of its hit.
struct TGrepResults {
  std::vector<std::string> GrepFileList;
  std::vector<int64_t> GrepLineList;
  void Clear() {
    GrepFileList.clear();
    GrepLineList.clear();
  }
  size_t Count() const { return GrepFileList.size(); }
};

// The grep page's row for a hit, in CP932: the file name without its folder, "(" line ")",
// the full-width colon and the line. A line longer than cap bytes is cut at a character
// boundary and ends in a mark saying so.
std::string GrepPageLine(const TGrepHit& hit, size_t cap = 65536);
// The mark a cut line ends with (CP932).
extern const char* const kGrepCutMark;
// "検索時間：%.2f秒" (UTF-8).
std::string GrepElapsedText(double seconds);

}  // namespace poro
