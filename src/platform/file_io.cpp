#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace poro {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what, const std::string& path, int err) {
  throw EFileError(what + ": " + path + " (" + std::strerror(err) + ")", err);
}

constexpr std::size_t kWriteBuffer = 1 << 20;

}  // namespace

TByteBlock ReadWholeFile(const std::string& path, std::uint64_t max_bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("ファイルを開けません", path, errno);
  TByteBlock data;
  try {
    struct stat st {};
    if (::fstat(fd, &st) != 0) Fail("ファイルを読めません", path, errno);
    if (S_ISDIR(st.st_mode)) Fail("ファイルを読めません", path, EISDIR);
    const std::uint64_t expected = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    data = TByteBlock::Allocate(
        static_cast<std::size_t>(std::min<std::uint64_t>(expected, max_bytes)));
    std::size_t got = 0;
    auto read_some = [&](char* into, std::size_t room) -> std::size_t {
      for (;;) {
        const ssize_t n = ::read(fd, into, room);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) Fail("ファイルを読めません", path, errno);
      }
    };
    char probe[65536];
    for (;;) {
      if (got < data.Size) {
        const std::size_t n = read_some(data.data() + got, data.Size - got);
        if (n == 0) break;
        got += n;
        continue;
      }
      // The buffer is full: the file may have grown since its size was taken (or its size is
      // unknown). Probe with a small read so the common case never reallocates.
      if (got >= max_bytes) break;
      const std::size_t n = read_some(
          probe, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof probe, max_bytes - got)));
      if (n == 0) break;
      const std::size_t room = static_cast<std::size_t>(
          std::min<std::uint64_t>(std::max<std::size_t>(got + n, got + got / 2), max_bytes));
      TByteBlock bigger = TByteBlock::Allocate(room);
      if (got) std::memcpy(bigger.data(), data.data(), got);
      std::memcpy(bigger.data() + got, probe, n);
      data = std::move(bigger);
      got += n;
    }
    data.Truncate(got);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return data;
}

TAtomicFileWriter::TAtomicFileWriter(const std::string& path) {
  std::error_code ec;
  fs::path target = path;
  // Write through symbolic links to their final target, so the link itself stays a link.
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (ec) Fail("ファイルに書き込めません", path, ec.value());
    target = resolved;
  }
  target_ = target.string();
  mode_t mode = 0666 & ~[] {
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) Fail("ファイルに書き込めません", target_, EISDIR);
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    Fail("ファイルに書き込めません", target_, errno);
  }
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::random_device rd;
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    temp_ = (dir / ("." + target.filename().string() + ".poro-" + std::to_string(rd()) + ".tmp"))
                .string();
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST) Fail("ファイルに書き込めません", target_, errno);
  }
  if (fd_ < 0) Fail("ファイルに書き込めません", target_, EEXIST);
  if (::fchmod(fd_, mode) != 0) {
    const int err = errno;
    ::close(fd_);
    ::unlink(temp_.c_str());
    fd_ = -1;
    Fail("ファイルに書き込めません", target_, err);
  }
  buffer_.reserve(kWriteBuffer);
}

TAtomicFileWriter::~TAtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void TAtomicFileWriter::WriteOut(std::string_view rest) {
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("ファイルに書き込めません", target_, errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TAtomicFileWriter::Write(std::string_view bytes) {
  if (committed_ || fd_ < 0) throw std::logic_error("write after commit");
  if (buffer_.size() + bytes.size() > kWriteBuffer) {
    WriteOut(buffer_);
    buffer_.clear();
    if (bytes.size() >= kWriteBuffer) {
      WriteOut(bytes);  // a large piece goes out directly
      return;
    }
  }
  buffer_.append(bytes);
}

void TAtomicFileWriter::Commit() {
  if (committed_ || fd_ < 0) throw std::logic_error("commit twice");
  WriteOut(buffer_);
  buffer_.clear();
  if (::fsync(fd_) != 0) Fail("ファイルに書き込めません", target_, errno);
  if (::close(fd_) != 0) {
    fd_ = -1;
    Fail("ファイルに書き込めません", target_, errno);
  }
  fd_ = -1;
  if (::rename(temp_.c_str(), target_.c_str()) != 0)
    Fail("ファイルに書き込めません", target_, errno);
  committed_ = true;
  // Make the rename itself durable.
  const fs::path dir =
      fs::path(target_).has_parent_path() ? fs::path(target_).parent_path() : fs::path(".");
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace poro
