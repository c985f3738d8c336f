// A grep run on a worker thread, its hand-over of hits in batches, and the grep page's rows.
#include "search/grep_job.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <cerrno>

#include "platform/cp932_codec.h"
#include "search/grep.h"
#include "text/dbcs.h"

namespace poro {

namespace {

// Hits are handed over at least this often while they come, so the window fills steadily;
// more often would only cost locking.
constexpr auto kFlushInterval = std::chrono::milliseconds(20);
constexpr size_t kFlushHits = 4096;

}  // namespace

const char* const kGrepCutMark = "\x81\x63(\x88\xC8\x89\xBA\x97\xAA)";  // "…(以下略)"

TGrepJob::TGrepJob() = default;

TGrepJob::~TGrepJob() {
  Cancel();
  Wait();
}

void TGrepJob::Start(const std::string& folder, const std::string& expression,
                     const std::string& mask, size_t line_cap) {
  Wait();
  auto grep = std::make_unique<TGrep>();
  grep->SetRegExp(expression);  // ERegExpParser leaves here, before any thread
  grep->LineTextCap = line_cap;
  grep->Threads = threads_;

  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path path = fs::absolute(fs::path(folder), ec);
  if (ec || !fs::is_directory(path, ec)) throw EFileNotFound(folder, ENOENT);
  std::string abs = path.lexically_normal().string();
  if (abs.empty() || abs.back() != '/') abs += '/';

  folder_ = abs;
  cancel_ = false;
  files_ = 0;
  {
    std::lock_guard lock(mutex_);
    pending_ = {};
    fail_text_.clear();
  }
  start_ = std::chrono::steady_clock::now();
  end_ = {};
  state_ = TGrepJobState::Running;
  thread_ = std::thread(&TGrepJob::Run, this, std::move(grep), mask);
}

void TGrepJob::Wait() {
  if (thread_.joinable()) thread_.join();
}

void TGrepJob::Flush(TGrepBatch& local) {
  if (local.Hits.empty() && local.Warnings.empty()) return;
  std::lock_guard lock(mutex_);
  if (pending_.Hits.empty()) {
    pending_.Hits.swap(local.Hits);
  } else {
    for (TGrepHit& h : local.Hits)
      pending_.Hits.push_back(std::move(h));
    local.Hits.clear();
  }
  for (std::string& w : local.Warnings)
    pending_.Warnings.push_back(std::move(w));
  local.Warnings.clear();
}

void TGrepJob::Run(std::unique_ptr<TGrep> grep, std::string mask) {
  TGrepBatch local;
  std::string current;
  auto last_flush = std::chrono::steady_clock::now();
  grep->OnPoll = [&] {
    // TGrep::Cancel is the engine's own flag; only this thread touches it.
    if (cancel_.load(std::memory_order_relaxed)) grep->Cancel = true;
    if (local.Hits.empty() && local.Warnings.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    if (local.Hits.size() >= kFlushHits || now - last_flush >= kFlushInterval) {
      Flush(local);
      last_flush = now;
    }
  };
  grep->OnMatch = [&](TGrep&, const RE_LineInfo_t& info) {
    local.Hits.push_back(TGrepHit{current, info.LineNo, info.Line});
  };
  TGrepJobState end = TGrepJobState::Done;
  std::string fail;
  try {
    const TGrep::TWalkResult r = grep->GrepFolder(
        folder_, mask,
        [&](const std::string& path) {
          current = path;
          files_.fetch_add(1, std::memory_order_relaxed);
        },
        [&](const std::string& path, const std::string& message) {
          // The engine's message already names the file when it comes from the system.
          local.Warnings.push_back(message.rfind(path, 0) == 0 ? message : path + ": " + message);
        });
    if (r.Cancelled) end = TGrepJobState::Cancelled;
  } catch (const std::exception& e) {
    end = TGrepJobState::Failed;
    fail = e.what();
  }
  Flush(local);
  {
    std::lock_guard lock(mutex_);
    fail_text_ = fail;
    end_ = std::chrono::steady_clock::now();
  }
  state_ = end;
}

TGrepBatch TGrepJob::Take() {
  std::lock_guard lock(mutex_);
  TGrepBatch out;
  out.Hits.swap(pending_.Hits);
  out.Warnings.swap(pending_.Warnings);
  return out;
}

std::string TGrepJob::FailText() const {
  std::lock_guard lock(mutex_);
  return fail_text_;
}

double TGrepJob::Elapsed() const {
  std::lock_guard lock(mutex_);
  const auto end =
      end_ == std::chrono::steady_clock::time_point{} ? std::chrono::steady_clock::now() : end_;
  return std::chrono::duration<double>(end - start_).count();
}

std::string GrepPageLine(const TGrepHit& hit, size_t cap) {
  const size_t slash = hit.Path.find_last_of('/');
  const std::string name = slash == std::string::npos ? hit.Path : hit.Path.substr(slash + 1);
  // File names are UTF-8 on this system; the page is CP932. A name with no CP932 form stays
  // as its bytes (it is only shown; the jump uses the path list).
  std::string out = Cp932::EncodeUtf8(name).value_or(name);
  out += '(';
  out += std::to_string(hit.LineNo);
  out += ")\x81\x46";  // "："
  if (hit.Line.size() <= cap) {
    out += hit.Line;
  } else {
    // Cut before a lead byte whose trail would fall past the cap.
    size_t i = 0;
    while (i < cap) {
      const size_t step = IsLeadByte(hit.Line[i]) && i + 1 < hit.Line.size() ? 2 : 1;
      if (i + step > cap) break;
      i += step;
    }
    out.append(hit.Line, 0, i);
    out += kGrepCutMark;
  }
  return out;
}

std::string GrepElapsedText(double seconds) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "検索時間：%.2f秒", seconds < 0 ? 0.0 : seconds);
  return buf;
}

}  // namespace poro
