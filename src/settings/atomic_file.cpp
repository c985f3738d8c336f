// The settings store's file access in its own terms (nothing or false instead of an exception),
// with its rules: a file that exists but cannot be read is never replaced, a file without a
// write bit is refused, and missing folders are created. The work is done by platform/file_io.

#include <cerrno>
#include <string>

#include "platform/file_io.h"
#include "settings/ini_file.h"

namespace poro {

std::optional<std::string> ReadWholeFile(const std::string& path, bool* missing) {
  if (missing) *missing = false;
  try {
    TReadWholeOptions options;
    options.RegularOnly = true;
    const TByteBlock bytes = ReadWholeFile(path, options);
    return std::string(bytes.View());
  } catch (const EFileError& e) {
    if (missing && (e.ErrorNumber() == ENOENT || e.ErrorNumber() == ENOTDIR)) *missing = true;
    return std::nullopt;
  }
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  TReplaceOptions options;
  options.RefuseReadOnly = true;
  options.CreateFolders = true;
  options.RefuseUnreadable = true;
  try {
    ReplaceFileAtomically(path, bytes, options);
    return true;
  } catch (const EFileError&) {
    return false;
  }
}

}  // namespace poro
