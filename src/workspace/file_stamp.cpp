// File stamps and the one-stat file inspection.
#include "workspace/file_stamp.h"

#include <sys/stat.h>

namespace poro {

TFileInfo InspectFile(const std::string& path) {
  TFileInfo info;
  // Known is set before stat, so a missing path gives a known stamp that does not exist, unlike a
  // default TFileStamp.
  info.Stamp.Known = true;
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return info;
  // A folder sets IsFolder but returns with Exists false, as does any other non-regular entry.
  if (S_ISDIR(st.st_mode)) info.IsFolder = true;
  if (!S_ISREG(st.st_mode)) return info;
  info.Exists = true;
  // Read-only only when no write bit is set for owner, group or others; any one write bit counts
  // as writable.
  info.ReadOnly = (st.st_mode & 0222) == 0;
  info.Stamp.Exists = true;
  // For example, 12 s and 500 ns give 12000000500.
  info.Stamp.MtimeNs =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  info.Stamp.Size = static_cast<std::int64_t>(st.st_size);
  info.Stamp.Device = static_cast<std::uint64_t>(st.st_dev);
  info.Stamp.Inode = static_cast<std::uint64_t>(st.st_ino);
  return info;
}

TFileStamp StampFile(const std::string& path) {
  return InspectFile(path).Stamp;
}

}  // namespace poro
