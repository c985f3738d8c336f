#pragma once
// Reading whole files and replacing files atomically. A replacement is written to a temporary
// file in the same folder, flushed to disk and renamed over the original, so a failure at any
// point leaves the original untouched.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/byte_block.h"

namespace poro {

class EFileError : public std::runtime_error {
 public:
  EFileError(const std::string& message, int error_number)
      : std::runtime_error(message), error_number_(error_number) {}
  int ErrorNumber() const { return error_number_; }

 private:
  int error_number_;
};

// Reads a whole file. `max_bytes` bounds what is read, so a file that keeps growing while it is
// read cannot make the read run on. Throws EFileError.
TByteBlock ReadWholeFile(const std::string& path, std::uint64_t max_bytes = UINT64_MAX);

class TAtomicFileWriter {
 public:
  // Opens a temporary file beside `path` (beside the final target when `path` is a symbolic
  // link), with the permission bits of the existing file. Throws EFileError.
  explicit TAtomicFileWriter(const std::string& path);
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

}  // namespace poro
