// File access for every engine: whole-file reads, block reads and atomic replacement.
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace poro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCannotOpen = "ファイルを開けません";
constexpr const char* kCannotRead = "ファイルを読めません";
constexpr const char* kCannotWrite = "ファイルに書き込めません";

// Saves are written out in pieces of this size: large enough that the system call per piece
// costs nothing beside the copy, small enough to stay in the cache.
constexpr std::size_t kWriteBuffer = 1 << 20;

// Retries an open that a signal interrupted. On any other failure it returns a negative value and
// leaves errno set for the caller's ThrowFileError.
int OpenForReading(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::string EFileError::Reason() const {
  return std::strerror(error_number_);
}

void ThrowFileError(std::string_view what, const std::string& path, int error_number) {
  throw EFileError(std::string(what) + ": " + path + " (" + std::strerror(error_number) + ")", path,
                   error_number);
}

TByteBlock ReadWholeFile(const std::string& path, std::uint64_t max_bytes) {
  TReadWholeOptions options;
  options.MaxBytes = max_bytes;
  return ReadWholeFile(path, options);
}

TByteBlock ReadWholeFile(const std::string& path, const TReadWholeOptions& options) {
  const std::uint64_t max_bytes = options.MaxBytes;
  const int fd = OpenForReading(path);
  if (fd < 0) ThrowFileError(kCannotOpen, path, errno);
  TByteBlock data;
  try {
    struct stat st {};
    if (::fstat(fd, &st) != 0) ThrowFileError(kCannotRead, path, errno);
    if (S_ISDIR(st.st_mode)) ThrowFileError(kCannotRead, path, EISDIR);
    if (options.RegularOnly && !S_ISREG(st.st_mode)) ThrowFileError(kCannotRead, path, EINVAL);
    // A pipe or device has no usable size, so its buffer starts empty and grows only through the
    // probe path below.
    const std::uint64_t expected = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    data = TByteBlock::Allocate(
        static_cast<std::size_t>(std::min<std::uint64_t>(expected, max_bytes)));
    std::size_t got = 0;
    // Returns 0 only at end of file. Interrupted reads are retried, and any other error throws.
    auto read_some = [&](char* into, std::size_t room) -> std::size_t {
      for (;;) {
        const ssize_t n = ::read(fd, into, room);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) ThrowFileError(kCannotRead, path, errno);
      }
    };
    char probe[65536];
    for (;;) {
      // The buffer sized from fstat is filled first. For a file that does not change, this is the
      // whole read.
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
      // The new size is at least got + n and at least 1.5 × got, capped at max_bytes. With got =
      // 100 and n = 10 it is max(110, 150) = 150. With got = 0 and n = 65536 it is 65536.
      const std::size_t room = static_cast<std::size_t>(
          std::min<std::uint64_t>(std::max<std::size_t>(got + n, got + got / 2), max_bytes));
      TByteBlock bigger = TByteBlock::Allocate(room);
      if (got) std::memcpy(bigger.data(), data.data(), got);
      std::memcpy(bigger.data() + got, probe, n);
      data = std::move(bigger);
      got += n;
    }
    // Trims the block to what was actually read, for example when the file shrank after fstat.
    data.Truncate(got);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return data;
}

// ---- TSequentialFile ----

TSequentialFile::TSequentialFile(const std::string& path) : path_(path) {
  fd_ = OpenForReading(path);
  if (fd_ < 0) ThrowFileError(kCannotOpen, path, errno);
#ifdef POSIX_FADV_SEQUENTIAL
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

TSequentialFile::~TSequentialFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t TSequentialFile::Read(std::uint8_t* into, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd_, into + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(kCannotRead, path_, errno);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

// ---- TAtomicFileWriter ----

TAtomicFileWriter::TAtomicFileWriter(const std::string& path, const TReplaceOptions& options) {
  // An empty path is refused as if the file were missing.
  if (path.empty()) ThrowFileError(kCannotWrite, path, ENOENT);
  std::error_code ec;
  fs::path target = path;
  // Write through symbolic links to their final target, so the link itself stays a link.
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    // weakly_canonical resolves the whole chain of links. The rename then replaces the final file,
    // and the link itself stays in place.
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (ec) ThrowFileError(kCannotWrite, path, ec.value());
    target = resolved;
  }
  target_ = target.string();
  // umask can only be read by setting it, so it is set to 0 and restored at once. A new file gets
  // 0666 minus the mask: with umask 022 that is 0644.
  mode_t mode = 0666 & ~[] {
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    // Anything but a regular file, a folder or a device for example, is refused with EISDIR.
    if (!S_ISREG(st.st_mode)) ThrowFileError(kCannotWrite, target_, EISDIR);
    // A file counts as read-only here only when it has no write bit for owner, group or others.
    if (options.RefuseReadOnly && (st.st_mode & 0222) == 0)
      ThrowFileError(kCannotWrite, target_, EACCES);
    if (options.RefuseUnreadable) {
      const int probe = OpenForReading(target_);
      if (probe < 0) ThrowFileError(kCannotWrite, target_, errno);
      ::close(probe);
    }
    // A replaced file keeps its own permission bits, setuid, setgid and sticky included.
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    ThrowFileError(kCannotWrite, target_, errno);
  } else if (options.CreateFolders) {
    fs::create_directories(dir, ec);
    if (ec) ThrowFileError(kCannotWrite, target_, ec.value());
  }
  std::random_device rd;
  // Each attempt uses a new random hidden name in the target's folder, so the rename stays within
  // one file system. O_EXCL never reuses an existing file. EEXIST tries another name, while any
  // other error throws at once.
  for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
    temp_ = (dir / ("." + target.filename().string() + ".poro-" + std::to_string(rd()) + ".tmp"))
                .string();
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST) ThrowFileError(kCannotWrite, target_, errno);
  }
  if (fd_ < 0) ThrowFileError(kCannotWrite, target_, EEXIST);
  // fchmod is not subject to the umask, so the temporary file gets exactly the computed mode. On
  // failure fd_ is reset so the destructor does not close it a second time.
  if (::fchmod(fd_, mode) != 0) {
    const int err = errno;
    ::close(fd_);
    ::unlink(temp_.c_str());
    fd_ = -1;
    ThrowFileError(kCannotWrite, target_, err);
  }
  buffer_.reserve(kWriteBuffer);
}

TAtomicFileWriter::~TAtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  // Without a commit the temporary file is removed, so an exception anywhere before the rename
  // leaves the target as it was.
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

// write may take only part of the bytes, so it is called again with the rest until nothing is
// left.
void TAtomicFileWriter::WriteOut(std::string_view rest) {
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowFileError(kCannotWrite, target_, errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TAtomicFileWriter::Write(std::string_view bytes) {
  if (committed_ || fd_ < 0) throw std::logic_error("write after commit");
  // The buffer holds at most kWriteBuffer bytes. With 900 KiB buffered, a 200 KiB piece flushes
  // the buffer and is then buffered itself. A piece of 1 MiB or more is written straight out.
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
  // The data reaches the disk before the rename, so the target name never points at a partly
  // written file.
  if (::fsync(fd_) != 0) ThrowFileError(kCannotWrite, target_, errno);
  if (::close(fd_) != 0) {
    // fd_ is cleared before the throw because a failed close has already released the descriptor.
    // The destructor then only removes the temporary file.
    fd_ = -1;
    ThrowFileError(kCannotWrite, target_, errno);
  }
  fd_ = -1;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) ThrowFileError(kCannotWrite, target_, errno);
  // Set right after the rename, so the destructor no longer unlinks the temporary name.
  committed_ = true;
  // Make the rename itself durable.
  const fs::path dir =
      fs::path(target_).has_parent_path() ? fs::path(target_).parent_path() : fs::path(".");
  // A failure to open or sync the folder is ignored, because the replacement has already taken
  // place.
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           const TReplaceOptions& options) {
  TAtomicFileWriter writer(path, options);
  // One piece of any size goes out in one write, without the buffer.
  writer.Write(bytes);
  writer.Commit();
}

}  // namespace poro
