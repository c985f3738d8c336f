// File access: the rules a replacement keeps when asked (read-only files, missing folders,
// unreadable files), and the path and reason every file failure carries.
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace poro {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  FileIoTest() {
    std::string pattern = (fs::temp_directory_path() / "poro-file-io.XXXXXX").string();
    // mkdtemp replaces the X's of pattern in place with a unique name and creates that folder, so
    // dir_ names a new empty folder.
    dir_ = ::mkdtemp(pattern.data());
  }
  ~FileIoTest() override {
    std::error_code ec;
    // Owner rights are added back to the folder so that remove_all can delete its contents. The
    // error_code forms keep the destructor from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Names in the folder of path, so a left-behind temporary file shows.
  std::size_t EntriesBeside(const std::string& path) const {
    // The count includes path itself, so a result of 1 means no other file sits beside it.
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
      ++n;
    return n;
  }

  fs::path dir_;
};

struct ReplaceCase {
  const char* what;
  std::function<void(const std::string& path)> prepare;
  TReplaceOptions options;
  // The error is the errno value the EFileError must carry.
  int error;                       // 0: the replacement succeeds
  // Root is not bound by permission bits, so for it a 0200 file is still readable.
  bool needs_permissions = false;  // only meaningful where permission bits bind (not as root)
};

// Each case gets its own case<n>/sub folder, so a folder created in one case cannot affect
// another, and the no_folder cases start with neither folder present.
TEST_F(FileIoTest, ReplacementKeepsTheRulesItIsGiven) {
  const auto read_only = [](const std::string& p) {
    fs::create_directories(fs::path(p).parent_path());
    Put(p, "old");
    ::chmod(p.c_str(), 0444);
  };
  const auto write_only = [](const std::string& p) {
    fs::create_directories(fs::path(p).parent_path());
    Put(p, "old");
    ::chmod(p.c_str(), 0200);
  };
  const auto no_folder = [](const std::string&) {};
  const ReplaceCase cases[] = {
      {"read-only file, no rule", read_only, {}, 0},
      {"read-only file refused", read_only, {.RefuseReadOnly = true}, EACCES},
      {"missing folder, no rule", no_folder, {}, ENOENT},
      {"missing folder created", no_folder, {.CreateFolders = true}, 0},
      {"unreadable file, no rule", write_only, {}, 0},
      {"unreadable file kept", write_only, {.RefuseUnreadable = true}, EACCES, true},
  };
  int n = 0;
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_permissions && ::geteuid() == 0) continue;
    const std::string path = File("case" + std::to_string(n++) + "/sub/f.txt");
    c.prepare(path);
    const bool existed = fs::exists(path);
    try {
      ReplaceFileAtomically(path, "new", c.options);
      EXPECT_EQ(c.error, 0);
      ::chmod(path.c_str(), 0644);
      EXPECT_EQ(Get(path), "new");
    } catch (const EFileError& e) {
      EXPECT_EQ(e.ErrorNumber(), c.error) << e.what();
      EXPECT_EQ(e.Path(), path);
      // A failed replacement must leave an existing file holding "old", and when there was no file
      // it must not even create the parent folder.
      if (existed) {
        ::chmod(path.c_str(), 0644);
        EXPECT_EQ(Get(path), "old");
      } else {
        EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
      }
    }
    // Whether the replacement succeeded or failed, no temporary file may remain beside the target.
    if (fs::exists(path)) {
      EXPECT_EQ(EntriesBeside(path), 1u);  // no temporary file left
    }
  }
}

TEST_F(FileIoTest, FailuresCarryThePathAndTheReason) {
  const std::string missing = File("missing.txt");
  try {
    ReadWholeFile(missing);
    ADD_FAILURE() << "read a missing file";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Path(), missing);
    EXPECT_EQ(e.ErrorNumber(), ENOENT);
    // The message carries both the path and the reason text.
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    EXPECT_NE(std::string(e.what()).find(e.Reason()), std::string::npos);
  }
  // Constructing TSequentialFile opens the file, so a missing file throws right there.
  EXPECT_THROW(TSequentialFile{missing}, EFileError);
  // A device reads as a file unless only regular files are asked for.
  EXPECT_EQ(ReadWholeFile("/dev/null").Size, 0u);
  TReadWholeOptions regular;
  regular.RegularOnly = true;
  try {
    ReadWholeFile("/dev/null", regular);
    ADD_FAILURE() << "read a device as a regular file";
  } catch (const EFileError& e) {
    // Under RegularOnly, a device is refused with EINVAL.
    EXPECT_EQ(e.ErrorNumber(), EINVAL);
  }
}

TEST_F(FileIoTest, SequentialReadsFillEachBlockUntilTheEnd) {
  const std::string path = File("blocks.bin");
  // The byte values are i*7 wrapped to 8 bits, so for example i = 37 gives 259, stored as 3, which
  // makes any misplaced block show.
  std::string bytes(10000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7);
  Put(path, bytes);
  TSequentialFile file(path);
  std::string back;
  std::uint8_t block[4096];
  std::size_t got;
  // Reading 10000 bytes gives blocks of 4096, 4096 and 1808, and the short last block ends the
  // loop.
  while ((got = file.Read(block, sizeof block)) > 0) {
    back.append(reinterpret_cast<const char*>(block), got);
    // A short block is taken as the end, so Read must fill the whole block unless the file ends
    // first.
    if (got < sizeof block) break;
  }
  EXPECT_EQ(back, bytes);
  // A read after the end returns 0.
  EXPECT_EQ(file.Read(block, sizeof block), 0u);
}

}  // namespace
}  // namespace poro
