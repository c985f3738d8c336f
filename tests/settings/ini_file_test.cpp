// The INI engine: reading and writing by its rules, and the file kept whole on every failure.
#include "settings/ini_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include "settings_test_util.h"

namespace poro {
namespace {

using testing::Entries;
using testing::ReadBytes;
using testing::Sjis;
using testing::TempFolder;
using testing::WriteBytes;

// One row of the read table: the raw file bytes, the section and ident asked for, and the value
// Find must give. std::nullopt means no value is found, which is distinct from an empty string
// (see "empty value is a value").
struct ReadCase {
  const char* what;
  std::string file;
  std::string section;
  std::string ident;
  std::optional<std::string> expected;
};

// Each row builds a document straight from bytes, without touching the disk. It checks both the
// lookup and that parsing leaves the bytes untouched. So a reading rule can change only what Find
// returns, never what Bytes gives back.
TEST(IniDocumentTest, ReadsByTheStatedRules) {
  // Passing zo as the section name and finding "v" shows the header scan steps over the whole
  // two-byte character, instead of ending the name at its second byte.
  const std::string zo = Sjis("ゾ");  // 83 5D: its trail byte is "]"
  const std::string a = "\x83\x41";   // ア: its trail byte is "A"
  // Same lead byte as `a` with the trail byte in lower case. If folding reached trail bytes,
  // asking for this would find `a`'s section; the table expects no value.
  const std::string a_lower = "\x83\x61";
  // Rules the rows pin down: ASCII letters fold but full-width ones do not. Within a section the
  // first matching key wins, but later parts of the same section are searched when the first lacks
  // the key. A header with no "]" still names a section. An empty section name is never found.
  const ReadCase cases[] = {
      {"ASCII case ignored", "[Sec]\r\nKey=v\r\n", "sEC", "kEY", "v"},
      {"full-width letters exact", Sjis("[ｔ]\r\nｋ=v\r\n"), Sjis("Ｔ"), Sjis("ｋ"), std::nullopt},
      {"full-width letters same", Sjis("[ｔ]\r\nｋ=v\r\n"), Sjis("ｔ"), Sjis("ｋ"), "v"},
      {"trail byte letters not folded", "[" + a + "]\r\nk=v\r\n", a_lower, "k", std::nullopt},
      {"trail byte ] is no bracket", "[" + zo + "]\r\nk=v\r\n", zo, "k", "v"},
      {"Japanese names", Sjis("[ツールバー]\r\nツールバー=0\r\n"), Sjis("ツールバー"),
       Sjis("ツールバー"), "0"},
      {"blanks trimmed", "  [  S  ]  \r\n\t k \t=  a b \t\r\n", "S", "k", "a b"},
      {"quotes kept", "[S]\r\nk=\"q\"\r\n", "S", "k", "\"q\""},
      {"empty value is a value", "[S]\r\nk=\r\n", "S", "k", ""},
      {"value keeps later =", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
      {"first key wins", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "1"},
      {"first section part wins", "[S]\r\nk=1\r\n[S]\r\nk=2\r\n", "S", "k", "1"},
      {"later section part searched", "[S]\r\na=1\r\n[T]\r\n[s]\r\nk=2\r\n", "S", "k", "2"},
      {"other section not searched", "[T]\r\nk=1\r\n", "S", "k", std::nullopt},
      {"value before any section", "k=1\r\n[S]\r\n", "S", "k", std::nullopt},
      {"comment is no value", "[S]\r\n;k=1\r\nk=2\r\n", "S", "k", "2"},
      {"line without = skipped", "[S]\r\nk\r\nk=2\r\n", "S", "k", "2"},
      {"header without ] names a section", "[A]\r\nk=0\r\n[B x\r\nk=1\r\n", "B x", "k", "1"},
      {"header without ] ends the section above", "[A]\r\n[B\r\nk=1\r\n", "A", "k", std::nullopt},
      {"text after ] ignored", "[S] ; note\r\nk=1\r\n", "S", "k", "1"},
      {"lead byte before = stands alone", "[S]\r\nk\x81=v\r\n", "S", "k\x81", "v"},
      {"invalid bytes kept", "[S]\r\nk=\xFF\x80\xA0\x81\r\n", "S", "k", "\xFF\x80\xA0\x81"},
      {"NUL is a byte", std::string("[S]\r\nk=a\0b\r\n", 11), "S", "k", std::string("a\0b", 3)},
      {"LF line ends", "[S]\nk=1\n", "S", "k", "1"},
      {"CR line ends", "[S]\rk=1\r", "S", "k", "1"},
      {"no line end at the end", "[S]\r\nk=1", "S", "k", "1"},
      {"empty section name", "[]\r\nk=1\r\n", "", "k", std::nullopt},
  };
  for (const ReadCase& c : cases) {
    // The document keeps its own copy of the bytes; c.file is also compared against Bytes below.
    TIniDocument doc(c.file);
    EXPECT_EQ(doc.Find(c.section, c.ident), c.expected) << c.what;
    // The file reads back byte for byte.
    EXPECT_EQ(doc.Bytes(), c.file) << c.what;
  }
}

// For every ordered pair of the 11 names (121 comparisons), SameIniName must agree with comparing
// the two FoldIniName results. Code that compares names and code that folds them for lookup
// therefore never disagree.
TEST(IniDocumentTest, SameNameMatchesFold) {
  // The adjacent literals "\x81" "a" are split because "\x81a" would be read as a single hex
  // escape; split, each is the byte 0x81 followed by the letter.
  const std::string names[] = {"abc",
                               "ABC",
                               "aBc",
                               "\x83\x41",
                               "\x83\x61",
                               "\x81 a",
                               "\x81 A",
                               "\x81"
                               "a",
                               "\x81"
                               "A",
                               Sjis("ｔ"),
                               Sjis("Ｔ")};
  for (const std::string& x : names)
    for (const std::string& y : names)
      EXPECT_EQ(SameIniName(x, y), FoldIniName(x) == FoldIniName(y)) << x << " / " << y;
  EXPECT_TRUE(SameIniName("\x81 a", "\x81 A"));  // 0x20 is no trail byte: "a" is a letter
  EXPECT_FALSE(
      SameIniName("\x81"
                  "a",
                  "\x81"
                  "A"));  // a double-byte character each
}

// One write row: the file before, the section, ident and value handed to Write, and the exact
// bytes expected after it.
struct WriteCase {
  const char* what;
  std::string before;
  std::string section, ident, value;
  std::string after;
};

// Rows cover these rules. A replacement keeps the ident's spelling and the blanks before "=", then
// writes the value unpadded ("  KEY = old " becomes "  KEY =new"). A new key goes right after the
// section's last value line, ahead of comments and blank lines that precede the next header. A new
// section takes the file's line end, and a missing final line end is added first. Only the first
// of duplicate keys changes. A value stops at its first line break, so "[T]" and the text after it
// never reach the file.
TEST(IniDocumentTest, WritesChangeOnlyTheirLine) {
  const WriteCase cases[] = {
      {"new file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
      {"replace keeps the ident's spelling", "[s]\r\n  KEY = old \r\nx=1\r\n", "S", "key", "new",
       "[s]\r\n  KEY =new\r\nx=1\r\n"},
      {"replace keeps its line end", "[S]\nk=1\n[T]\r\n", "S", "k", "2", "[S]\nk=2\n[T]\r\n"},
      {"added after the section's last value", "[S]\r\na=1\r\n; about T\r\n\r\n[T]\r\nb=2\r\n", "S",
       "k", "v", "[S]\r\na=1\r\nk=v\r\n; about T\r\n\r\n[T]\r\nb=2\r\n"},
      {"added after a header with no values", "[S]\r\n; c\r\n[T]\r\n", "S", "k", "v",
       "[S]\r\nk=v\r\n; c\r\n[T]\r\n"},
      {"added to the first part", "[S]\r\na=1\r\n[T]\r\n[S]\r\nb=2\r\n", "s", "k", "v",
       "[S]\r\na=1\r\nk=v\r\n[T]\r\n[S]\r\nb=2\r\n"},
      {"new section with the file's line end", "; top\n[A]\nx=1", "S", "k", "v",
       "; top\n[A]\nx=1\n[S]\nk=v\n"},
      {"section ending the file without line end", "[S]\r\na=1", "S", "k", "v",
       "[S]\r\na=1\r\nk=v\r\n"},
      {"first of duplicates replaced", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "3",
       "[S]\r\nk=3\r\nk=2\r\n"},
      {"value cut at a line break", "[S]\r\n", "S", "k", "x\r\n[T]\r\nk=evil", "[S]\r\nk=x\r\n"},
      {"Japanese names", Sjis("[色設定]\r\n白／黒=0\r\n"), Sjis("色設定"), Sjis("白／黒"), "1",
       Sjis("[色設定]\r\n白／黒=1\r\n")},
  };
  for (const WriteCase& c : cases) {
    TIniDocument doc(c.before);
    // Every row here must be accepted; the refused names are in the next test.
    EXPECT_TRUE(doc.Write(c.section, c.ident, c.value)) << c.what;
    EXPECT_EQ(doc.Bytes(), c.after) << c.what;
  }
}

// Each pair below is a name that could not be read back the same way: empty, blank only, holding
// "]", "=" or a line break, starting with "[" or ";", or ending in an unpaired lead byte. Write
// must return false and leave the bytes as they were.
TEST(IniDocumentTest, RefusesNamesThatCannotBeStored) {
  // The last three end in a lead byte without its trail, which would take the "]" after it.
  const std::pair<std::string, std::string> names[] = {
      {"", "k"},    {"S", ""},      {"  ", "k"},           {"a]b", "k"},
      {"S", "a=b"}, {"S", "[k"},    {"S", ";k"},           {"a\nb", "k"},
      {"S", "k\r"}, {"a\x81", "k"}, {"\x83\x5C\xE0", "k"}, {"a\x81 ", "k"},
  };
  for (const auto& [section, ident] : names) {
    // A fresh document per pair, so one refusal cannot hide a change made by another.
    TIniDocument doc("[S]\r\nk=1\r\n");
    EXPECT_FALSE(doc.Write(section, ident, "v")) << section << "/" << ident;
    EXPECT_EQ(doc.Bytes(), "[S]\r\nk=1\r\n");
  }
  // A trail byte "]" is part of its character, so such a section can be written.
  TIniDocument doc;
  EXPECT_TRUE(doc.Write(Sjis("ゾ"), "k", "v"));
  EXPECT_EQ(doc.Find(Sjis("ゾ"), "k"), "v");
  // A name ending in a whole double-byte character whose bytes are both lead values.
  EXPECT_TRUE(doc.Write("a\x81\x81", "k", "w"));
  EXPECT_EQ(doc.Find("a\x81\x81", "k"), "w");
}

// Both the "[S]" part and the later "[s]" part lose their "k"/"K" lines, but "[T]" keeps its own
// "k". Header lines stay even when left empty. The second call returns false because nothing is
// left to remove.
TEST(IniDocumentTest, DeleteKeyRemovesEveryCopyInTheSection) {
  TIniDocument doc("[S]\r\nk=1\r\n[T]\r\nk=t\r\n[s]\r\nK=2\r\nother=3\r\n");
  EXPECT_TRUE(doc.DeleteKey("S", "k"));
  EXPECT_EQ(doc.Bytes(), "[S]\r\n[T]\r\nk=t\r\n[s]\r\nother=3\r\n");
  EXPECT_FALSE(doc.DeleteKey("S", "k"));
}

// tmp is declared before path, so the folder exists when path's initializer calls tmp.File; path
// names a file that is not created.
class IniFileTest : public ::testing::Test {
 protected:
  TempFolder tmp;
  std::string path = tmp.File("PoroEditor.ini");
};

TEST_F(IniFileTest, MissingFileReadsDefaultsAndFirstWriteCreatesIt) {
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("S", "k", "def"), "def");
  // A delete on a missing file counts as success, with nothing to do.
  EXPECT_TRUE(ini.DeleteKey("S", "k"));
  EXPECT_FALSE(std::filesystem::exists(path));  // reads and no-op deletes create nothing
  EXPECT_TRUE(ini.WriteString("S", "k", "v"));
  // A file created from nothing uses "\r\n" line ends.
  EXPECT_EQ(ReadBytes(path), "[S]\r\nk=v\r\n");
  EXPECT_EQ(ini.ReadString("s", "K", "def"), "v");
  // An empty section name never matches, so the default comes back even though "k" now exists
  // under "S".
  EXPECT_EQ(ini.ReadString("", "k", "def"), "def");
}

TEST_F(IniFileTest, FirstWriteCreatesTheFolder) {
  std::string nested = tmp.File("config/PoroEditor/PoroEditor.ini");
  // The intermediate folders "config" and "PoroEditor" do not exist beforehand; the write must
  // create them.
  EXPECT_TRUE(TIniFile(nested).WriteString("S", "k", "v"));
  EXPECT_EQ(ReadBytes(nested), "[S]\r\nk=v\r\n");
}

// Only the three touched lines change. "added" lands after "k=new", the section's last value line
// once "gone" is removed. It goes before the "\xFF\xFE junk" line, which has no "=" and so is not
// a value line. "[Tail]" keeps its LF and its missing final line end.
TEST_F(IniFileTest, ForeignLinesSurviveWritesAndDeletes) {
  const std::string before =
      "; settings\r\n[Other]\r\nx = 1 \r\nno equals here\r\n[broken\r\n\r\n"
      "[S]\r\nk=old\r\ngone=1\r\n\xFF\xFE junk\r\n[Tail]\ny=2";
  WriteBytes(path, before);
  TIniFile ini(path);
  EXPECT_TRUE(ini.WriteString("S", "k", "new"));
  EXPECT_TRUE(ini.DeleteKey("S", "gone"));
  EXPECT_TRUE(ini.WriteString("S", "added", "a"));
  EXPECT_EQ(ReadBytes(path),
            "; settings\r\n[Other]\r\nx = 1 \r\nno equals here\r\n[broken\r\n\r\n"
            "[S]\r\nk=new\r\nadded=a\r\n\xFF\xFE junk\r\n[Tail]\ny=2");
}

TEST_F(IniFileTest, UnreadableFileIsNeverReplaced) {
  // The read fails, giving the default, and the write returns false without removing or replacing
  // the folder.
  std::filesystem::create_directory(path);  // a folder where the file should be
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("S", "k", "def"), "def");
  EXPECT_FALSE(ini.WriteString("S", "k", "v"));
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(IniFileTest, ReadOnlyFileIsRefusedAndKept) {
  // Mode 0444 is read-only for everyone; the write must fail rather than replace the file.
  WriteBytes(path, "[S]\r\nk=1\r\n");
  ::chmod(path.c_str(), 0444);
  EXPECT_FALSE(TIniFile(path).WriteString("S", "k", "2"));
  EXPECT_EQ(ReadBytes(path), "[S]\r\nk=1\r\n");
  // Entries lists the folder's contents: a failed write must leave no temporary file beside the
  // INI.
  EXPECT_EQ(Entries(tmp.path()), std::vector<std::string>{"PoroEditor.ini"});
}

// path is a relative symlink to real.ini. After the write the link is still a link, the target
// holds the new bytes, and the target's mode 0640 is unchanged.
TEST_F(IniFileTest, WriteKeepsTheFileModeAndFollowsLinks) {
  std::string real = tmp.File("real.ini");
  WriteBytes(real, "[S]\r\nk=1\r\n");
  ::chmod(real.c_str(), 0640);
  std::filesystem::create_symlink("real.ini", path);
  EXPECT_TRUE(TIniFile(path).WriteString("S", "k", "2"));
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadBytes(real), "[S]\r\nk=2\r\n");
  struct stat st;
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
  // sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileWhole) {
  // A file-size limit makes the write of the new version fail half-way, as a full disk does.
  const std::string before = "[S]\r\nk=1\r\n";
  WriteBytes(path, before);
  // 4096 bytes cannot fit under the 1024-byte limit set below, so writing the new version fails
  // part way.
  std::string big(4096, 'x');
  rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // With SIGXFSZ ignored, going past the size limit makes the write call fail instead of ending
  // the test process.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  // Only the soft limit is lowered, so the old limit can be put back at once after the write.
  limit.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  // The result is kept and the limits are restored before any check, so the retry and later tests
  // run without the limit.
  bool written = TIniFile(path).WriteString("S", "k", big);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadBytes(path), before);
  // A failed write leaves neither a partial file nor a stray temporary file.
  EXPECT_EQ(Entries(tmp.path()), std::vector<std::string>{"PoroEditor.ini"});
  // The same write goes through once there is room.
  EXPECT_TRUE(TIniFile(path).WriteString("S", "k", big));
  EXPECT_EQ(TIniFile(path).ReadString("S", "k", ""), big);
  EXPECT_EQ(Entries(tmp.path()), std::vector<std::string>{"PoroEditor.ini"});
}

}  // namespace
}  // namespace poro
