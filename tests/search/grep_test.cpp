// TGrep on files: the line rules of the reader, block boundaries, the poll and cancel points,
// and the folder walk.

#include "search/grep.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "grep_test_util.h"

namespace poro {
namespace {

namespace fs = std::filesystem;
using grep_test::GrepText;
using grep_test::Hits;

struct LineCase {
  const char* what;
  std::string pattern;
  std::string text;
  Hits want;
};

TEST(GrepTest, LineRules) {
  const std::vector<LineCase> cases = {
      {"lines with the string, numbered from 1",
       "abc",
       "abc\r\nxabc\r\nab\r\nc",
       {{1, "abc"}, {2, "xabc"}}},
      {"a last line without a break", "abc", "x\r\nabc", {{2, "abc"}}},
      {"a line with two matches once", "a", "aa a\r\nb", {{1, "aa a"}}},
      {"line head, including the first line", "^abc", "abc\nxabc\nabcd", {{1, "abc"}, {3, "abcd"}}},
      {"line tail, including an unterminated last line",
       "abc$",
       "abc\r\nabcx\r\nxabc",
       {{1, "abc"}, {3, "xabc"}}},
      {"NUL reads as a space", "a b", std::string("a\0b\r\n", 5), {{1, "a b"}}},
      {"a lone CR breaks a line", "b", "a\rb\rc", {{2, "b"}}},
      {"CR CR LF is two breaks", "c", "a\r\r\nc", {{3, "c"}}},
      {"trail byte that looks like A", "A", "\x83\x41\r\nA", {{2, "A"}}},
      {"trail byte that looks like a backslash", "\\\\", "\x83\x5C", {}},
      {"trail byte that looks like @", "@", "\x81\x40", {}},
      {"trail bytes inside a class", "[@-Z]", "\x83\x41\x81\x40", {}},
      {"trail bytes with the automaton", "A+B", "\x83\x41\x42", {}},
      {"a lead byte before CR LF keeps the break", "b", "a\x82\r\nb", {{2, "b"}}},
      {"a lead byte before CR LF is a character", "\\x82$", "a\x82\r\nb", {{1, "a\x82"}}},
      {"a lead byte at the end of the data", "\\x82$", "a\x82", {{1, "a\x82"}}},
      {"any character needs one", ".", "a\n\nb", {{1, "a"}, {3, "b"}}},
      {"a lone line head matches every line", "^", "a\n\r\nb\n", {{1, "a"}, {2, ""}, {3, "b"}}},
      {"empty lines", "^$", "a\n\n\r\nb", {{2, ""}, {3, ""}}},
      {"a match across a break reports its first line", "a\\nb", "xa\nbx\na\nc", {{1, "xa"}}},
      {"the empty expression never matches", "", "abc", {}},
      {"literal ^ inside", "x(^a|[!-~]b)", "x^a\r\nxa", {{1, "x^a"}}},
      {"a class with the line end", "a[\\n]", "ba\nc", {{1, "ba"}}},
      {"a match at the end of the data fails only that attempt", "ab|b.", "ab\nb", {{1, "ab"}}},
  };
  for (const auto& c : cases) {
    for (size_t block : {size_t{1}, size_t{2}, size_t{102400}}) {
      EXPECT_EQ(GrepText(c.pattern, c.text, block), c.want) << c.what << " (block " << block << ")";
    }
  }
}

TEST(GrepTest, LongLinesAndBlockBoundaries) {
  const size_t kBlock = 102400;
  // A line three blocks long, matched at its end; the lines after it keep their numbers.
  std::string long_line(3 * kBlock + 17, 'x');
  std::string text = "a\r\n" + long_line + "needle\r\nb\r\nneedle";
  Hits got = GrepText("needle", text);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, 2);
  EXPECT_EQ(got[0].second.size(), 65536u);  // the text is capped, the whole line was searched
  EXPECT_EQ(got[1], (Hits::value_type{4, "needle"}));
  EXPECT_EQ(GrepText("x+needle$", text).size(), 1u);

  // CR LF split by the block boundary counts once.
  std::string first(kBlock - 1, 'y');
  std::string split = first + "\r\nabc\r\n\r\nabc";
  EXPECT_EQ(split[kBlock - 1], '\r');
  EXPECT_EQ(GrepText("abc", split), (Hits{{2, "abc"}, {4, "abc"}}));
  EXPECT_EQ(GrepText("^$", split), (Hits{{3, ""}}));
  EXPECT_EQ(GrepText("c", split), (Hits{{2, "abc"}, {4, "abc"}}));

  // A double-byte character split by the boundary.
  std::string dbcs = std::string(kBlock - 1, 'z') + "\x83\x41";  // ア across the boundary
  EXPECT_EQ(GrepText("\x83\x41", dbcs).size(), 1u);
  EXPECT_EQ(GrepText("A", dbcs).size(), 0u);
  EXPECT_EQ(GrepText("z\x83\x41$", dbcs).size(), 1u);

  // An empty file.
  EXPECT_EQ(GrepText("a", ""), Hits{});
  EXPECT_EQ(GrepText("^", ""), Hits{});
}

TEST(GrepTest, LineTextIsCutAtACharacterBoundary) {
  TGrep g;
  g.LineTextCap = 10;
  g.SetRegExp("z");
  std::string a5 = "\x82\xA0\x82\xA0\x82\xA0\x82\xA0\x82\xA0";  // あ x 5
  EXPECT_EQ(GrepText(g, "a" + a5 + "z"), (Hits{{1, "a\x82\xA0\x82\xA0\x82\xA0\x82\xA0"}}));
  EXPECT_EQ(GrepText(g, a5 + "z"), (Hits{{1, a5}}));
}

TEST(GrepTest, LongLineIsMatchedInOnePass) {
  // Quadratic per-start walking would take hours here.
  std::string line(4 << 20, 'a');
  EXPECT_EQ(GrepText("a.*b", line + "\n").size(), 0u);
  EXPECT_EQ(GrepText("a.*b", line + "b").size(), 1u);
  EXPECT_EQ(GrepText("a[^c]*c", line).size(), 0u);
}

TEST(GrepTest, PollRunsAfterEachBlockAndBeforeEachLine) {
  auto path = grep_test::TempDir() / "poll.txt";
  grep_test::WriteFile(path, "ab\r\ncd\r\nab\r\n");  // 12 bytes
  TGrep g;
  g.SetRegExp("ab");
  g.BlockSize = 5;  // 3 blocks
  std::vector<std::string> events;
  g.OnPoll = [&] { events.push_back("poll"); };
  g.OnMatch = [&](TGrep&, const RE_LineInfo_t& li) {
    events.push_back("line" + std::to_string(li.LineNo));
  };
  g.GrepFile(path.string());
  // Blocks "ab\r\nc", "d\r\nab", "\r\n": line 3 ends in the third block.
  EXPECT_EQ(events,
            (std::vector<std::string>{"poll", "poll", "line1", "poll", "poll", "poll", "line3"}));

  // Cancel set by the host raises at the next check point.
  events.clear();
  g.OnMatch = [&](TGrep& sender, const RE_LineInfo_t& li) {
    events.push_back("line" + std::to_string(li.LineNo));
    sender.Cancel = true;
  };
  EXPECT_THROW(g.GrepFile(path.string()), EGrepCancel);
  EXPECT_EQ(std::count(events.begin(), events.end(), "line1"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "line3"), 0);
}

TEST(GrepTest, FileErrors) {
  TGrep g;
  g.SetRegExp("a");
  g.OnMatch = [](TGrep&, const RE_LineInfo_t&) {};
  EXPECT_THROW(g.GrepFile((grep_test::TempDir() / "missing.txt").string()), EFileNotFound);
  g.SetRegExp("");  // nothing can match, but the file must still be readable
  EXPECT_THROW(g.GrepFile((grep_test::TempDir() / "missing.txt").string()), EFileNotFound);
}

TEST(GrepTest, FileMasks) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  const std::vector<Case> cases = {
      {"a.txt", "*.txt", true}, {"A.TXT", "*.txt", true},        {"a.txt.bak", "*.txt", false},
      {"txt", "*.txt", false},  {"noext", "*.*", true},          {".hidden", "*.*", true},
      {"abc", "abc.*", true},   {"abc.d", "abc.*", true},        {"a.c", "?.c", true},
      {"ab.c", "?.c", false},   {"\xE3\x81\x82.c", "?.c", true}, {"readme", "READ*", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

class GrepWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = grep_test::TempDir() / "walk";
    fs::remove_all(root_);
    for (const char* f : {"b.txt", "a.txt", "A.Txt", "x.dat", "sub2/c.txt", "sub1/d.txt",
                          "sub1/deep/e.TXT", "sub1/z.txt"})
      grep_test::WriteFile(root_ / f, std::string("hit in ") + f + "\r\n");
    fs::create_directories(root_ / "folder.txt");
    ASSERT_EQ(::mkfifo((root_ / "pipe.txt").c_str(), 0600), 0);
    fs::create_directory_symlink(root_ / "sub1", root_ / "link");
    fs::create_symlink(root_ / "a.txt", root_ / "alias.txt");
    g_.SetRegExp("hit");
    g_.OnMatch = [this](TGrep&, const RE_LineInfo_t& li) { lines_.push_back(li.Line); };
  }

  TGrep::TWalkResult Walk(const std::string& mask) {
    return g_.GrepFolder(
        root_.string(), mask, [this](const std::string& p) { files_.push_back(p); },
        [this](const std::string& p, const std::string&) { warnings_.push_back(p); });
  }
  std::string P(const std::string& rel) { return (root_ / rel).string(); }

  fs::path root_;
  TGrep g_;
  std::vector<std::string> files_, warnings_, lines_;
};

TEST_F(GrepWalkTest, FilesInNameOrderThenSubfolders) {
  TGrep::TWalkResult r = Walk("*.txt");
  EXPECT_FALSE(r.Cancelled);
  // Regular files only: the folder "folder.txt" and the FIFO are skipped, the link to a folder
  // is not followed, the link to a file is grepped.
  EXPECT_EQ(files_, (std::vector<std::string>{P("A.Txt"), P("a.txt"), P("alias.txt"), P("b.txt"),
                                              P("sub1/d.txt"), P("sub1/z.txt"),
                                              P("sub1/deep/e.TXT"), P("sub2/c.txt")}));
  EXPECT_EQ(r.Files, 8);
  EXPECT_EQ(lines_.size(), 8u);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(GrepWalkTest, StarDotStarTakesEveryRegularFile) {
  Walk("*.*");
  EXPECT_EQ(files_.size(), 9u);  // x.dat as well; "." and folders do not end the walk
  EXPECT_EQ(files_.back(), P("sub2/c.txt"));
}

TEST_F(GrepWalkTest, VanishedFileIsAWarningAndTheWalkGoesOn) {
  g_.Threads = 1;  // the file goes when the host hears of it: searchers may have read it before
  auto r = g_.GrepFolder(
      root_.string(), "*.txt",
      [&](const std::string& p) {
        files_.push_back(p);
        if (p == P("b.txt")) fs::remove(p);
      },
      [&](const std::string& p, const std::string& m) {
        warnings_.push_back(p);
        EXPECT_FALSE(m.empty());
      });
  EXPECT_EQ(warnings_, (std::vector<std::string>{P("b.txt")}));
  EXPECT_EQ(r.Files, 7);
  EXPECT_EQ(files_.back(), P("sub2/c.txt"));
}

TEST_F(GrepWalkTest, MissingRootIsAnError) {
  EXPECT_THROW(g_.GrepFolder(P("nowhere"), "*.txt", nullptr, nullptr), EFileNotFound);
  EXPECT_THROW(g_.GrepFolder(P("a.txt"), "*.txt", nullptr, nullptr), EFileNotFound);
}

TEST_F(GrepWalkTest, CancelStopsTheWalkAndIsClearedWhenAGrepStarts) {
  g_.Cancel = true;  // left over from an earlier grep
  g_.OnMatch = [this](TGrep& sender, const RE_LineInfo_t& li) {
    lines_.push_back(li.Line);
    if (lines_.size() == 2) sender.Cancel = true;  // between files: after the second file's hit
  };
  TGrep::TWalkResult r = Walk("*.txt");
  EXPECT_TRUE(r.Cancelled);
  EXPECT_EQ(lines_.size(), 2u);
  EXPECT_EQ(files_.size(), 2u);
}

}  // namespace
}  // namespace poro
