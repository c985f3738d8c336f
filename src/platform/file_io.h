#pragma once
// File access for every engine: reading whole files, reading a file block by block, and
// replacing files atomically. A replacement is written to a temporary file in the same folder,
// flushed to disk and renamed over the original, so a failure at any point leaves the original
// untouched. Every failure is an EFileError naming the file and the reason.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/byte_block.h"

namespace poro {

// A file could not be read or written. The message is what the user sees; Path and
// ErrorNumber (an errno value) say which file and why, for callers that word it their own way.
class EFileError : public std::runtime_error {
 public:
  EFileError(const std::string& message, std::string path, int error_number)
      : std::runtime_error(message), path_(std::move(path)), error_number_(error_number) {}
  EFileError(const std::string& message, int error_number)
      : std::runtime_error(message), error_number_(error_number) {}
  const std::string& Path() const { return path_; }
  int ErrorNumber() const { return error_number_; }
  // The system's text for ErrorNumber.
  std::string Reason() const;

 private:
  std::string path_;
  int error_number_;
};

// Throws EFileError with the message "<what>: <path> (<reason>)".
[[noreturn]] void ThrowFileError(std::string_view what, const std::string& path, int error_number);

struct TReadWholeOptions {
  // Bounds what is read, so a file that keeps growing while it is read cannot make the read
  // run on.
  std::uint64_t MaxBytes = UINT64_MAX;
  // Refuses anything but a regular file (a pipe or a device could block or never end).
  bool RegularOnly = false;
};

// Reads a whole file. Throws EFileError; a missing file has ErrorNumber ENOENT or ENOTDIR.
TByteBlock ReadWholeFile(const std::string& path, std::uint64_t max_bytes = UINT64_MAX);
TByteBlock ReadWholeFile(const std::string& path, const TReadWholeOptions& options);

// A file read from start to end in blocks of the caller's size.
class TSequentialFile {
 public:
  // Opens the file for reading, telling the system it will be read once from the start.
  // Throws EFileError.
  explicit TSequentialFile(const std::string& path);
  ~TSequentialFile();
  TSequentialFile(const TSequentialFile&) = delete;
  TSequentialFile& operator=(const TSequentialFile&) = delete;

  // Reads up to n bytes; fewer only at the end of the file. Throws EFileError.
  std::size_t Read(std::uint8_t* into, std::size_t n);
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// The rules a replacement keeps besides being atomic.
struct TReplaceOptions {
  // A file with no write bit for anyone is read-only and is refused (EACCES).
  bool RefuseReadOnly = false;
  // Missing folders on the way to the file are created.
  bool CreateFolders = false;
  // An existing file that cannot be read is never replaced: what it holds could not have been
  // carried over (the error of opening it for reading).
  bool RefuseUnreadable = false;
};

class TAtomicFileWriter {
 public:
  // Opens a temporary file beside `path` (beside the final target when `path` is a symbolic
  // link), with the permission bits of the existing file. Throws EFileError.
  explicit TAtomicFileWriter(const std::string& path, const TReplaceOptions& options = {});
  ~TAtomicFileWriter();  // removes the temporary file unless committed
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

  void Write(std::string_view bytes);
  // Flushes, syncs and renames the temporary file over the target. Throws EFileError.
  void Commit();
  const std::string& TargetPath() const { return target_; }

 private:
  void WriteOut(std::string_view bytes);

  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
  std::string buffer_;
};

// Replaces the file at path with bytes in one step (a TAtomicFileWriter written and committed).
// Throws EFileError.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                           const TReplaceOptions& options = {});

}  // namespace poro
