#pragma once
// What a document remembers of its file to notice changes made by other programs: the
// modification time in nanoseconds, the size and the inode, taken with one stat and never by
// reading the file.

#include <cstdint>
#include <string>

namespace poro {

struct TFileStamp {
  bool Known = false;   // false: the document was never loaded or saved (nothing to compare)
  bool Exists = false;  // a regular file (through symbolic links) was there
  std::int64_t MtimeNs = 0;
  std::int64_t Size = 0;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;

  bool operator==(const TFileStamp&) const = default;
};

// The file's stamp now, from one stat. A missing file or anything that is not a regular file
// gives Known with Exists false.
TFileStamp StampFile(const std::string& path);

// What one stat tells about a name.
struct TFileInfo {
  bool Exists = false;    // a regular file
  bool ReadOnly = false;  // no write bit at all in its mode, so the rule reads the same for root
  bool IsFolder = false;
  TFileStamp Stamp;
};
TFileInfo InspectFile(const std::string& path);

}  // namespace poro
