// A grep over a folder tree with several searcher threads reports exactly what one thread does:
// the same files, hits and warnings in the same order, also when cancelled part way.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "search/grep.h"
#include "search/grep_job.h"

namespace poro {
namespace {

namespace fs = std::filesystem;

// CP932 pieces of text.
const std::string kKikansha = "\x8B\x40\x8A\xD6\x8E\xD4";                          // 機関車
const std::string kData = "\x83\x66\x81\x5B\x83\x5E";                              // データ
const std::string kTest = "\x83\x65\x83\x58\x83\x67";                              // テスト
const std::string kMashita = "\x82\xDC\x82\xB5\x82\xBD";                           // ました
const std::string kNihongo = "\x93\xFA\x96\x7B\x8C\xEA";                           // 日本語
const std::string kKanaClass = "[\x83\x40-\x83\x94]+\x83\x93";                     // [ァ-ヴ]+ン
const std::string kComputer = "\x83\x52\x83\x93\x83\x73\x83\x85\x81\x5B\x83\x5E";  // コンピュータ

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Text lines of Japanese and ASCII pieces with CR LF, LF or lone CR breaks; now and then a
// NUL, a line of a few hundred kilobytes or a stray lead byte before a break.
std::string Text(std::mt19937& rng, size_t size) {
  const std::vector<std::string> pieces = {kKikansha,  kData,      kTest, kMashita, kNihongo,
                                           kComputer,  "needle",   "abc", "123",    " ",
                                           "\x81\x42", "\xB1\xB2", "x"};
  const std::vector<std::string> breaks = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
  std::string out;
  while (out.size() < size) {
    const unsigned kind = rng() % 100;
    if (kind == 0) {
      out.append(150000 + rng() % 100000, 'q');  // longer than a read block
      out += kKikansha;
    } else if (kind == 1) {
      out += std::string(1, '\0') + "abc";
    } else if (kind == 2) {
      out += "\x82";  // a lead byte without its trail
    } else {
      for (unsigned n = 1 + rng() % 12; n > 0; --n)
        out += pieces[rng() % pieces.size()];
    }
    out += breaks[rng() % breaks.size()];
  }
  if (rng() % 2) out += kData + "abc";  // a last line without a break
  return out;
}

// Bytes that look like a program or an image: every value, NULs, pieces of the patterns.
std::string Binary(std::mt19937& rng, size_t size) {
  std::string out;
  while (out.size() < size) {
    if (rng() % 64 == 0) {
      out += rng() % 2 ? kKikansha : "needle";
    } else {
      out.push_back(static_cast<char>(rng() % 256));
    }
  }
  return out;
}

// A folder whose path is too long to open: the walk cannot read it, whoever runs the test.
void MakeDeepFolder(const fs::path& at) {
  fs::create_directories(at);
  int fd = ::open(at.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  const std::string name(200, 'd');
  for (int i = 0; i < 24; ++i) {
    ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
    int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
    if (i % 6 == 0) {
      int f = ::openat(fd, "deep.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(f, 0);
      const std::string body = "needle " + kKikansha + "\r\n";
      ASSERT_EQ(::write(f, body.data(), body.size()), static_cast<ssize_t>(body.size()));
      ::close(f);
    }
  }
  ::close(fd);
}

void RemoveTree(const fs::path& p) {
  // The deep folder is past what path-based removal can reach.
  const std::string cmd = "rm -rf '" + p.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
}

class GrepThreadedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new fs::path(fs::temp_directory_path() / "poro_grep_threaded");
    RemoveTree(*root_);
    std::mt19937 rng(20261217);
    const std::vector<std::string> folders = {"", "a/", "a/b/", "a/b/c/", "z/", "z/empty/"};
    const std::vector<size_t> sizes = {0, 1, 40, 700, 5000, 90000, 102400, 250000, 600000};
    for (int i = 0; i < 120; ++i) {
      const std::string folder = folders[rng() % folders.size()];
      const size_t size = sizes[rng() % sizes.size()];
      const bool binary = rng() % 8 == 0;
      const char* ext = rng() % 6 == 0 ? ".dat" : ".txt";
      Write(*root_ / (folder + "f" + std::to_string(1000 + i) + ext),
            binary ? Binary(rng, size) : Text(rng, size));
    }
    // More hits than the reporting lets a searcher hold, ahead or not: the searcher waits.
    Write(*root_ / "a/b/f0999.txt", Text(rng, 3000000));
    fs::create_directories(*root_ / "z/empty");
    // Unreadable: a file that opens and then fails to read, and one that cannot be opened.
    fs::create_symlink("/proc/self/mem", *root_ / "a/f1500.txt");
    fs::create_symlink("/proc/self/mem", *root_ / "z/f0000.txt");
    MakeDeepFolder(*root_ / "a/b/deep");
    if (::geteuid() != 0) {
      Write(*root_ / "a/b/locked.txt", "needle\n");
      ::chmod((*root_ / "a/b/locked.txt").c_str(), 0);
      fs::create_directories(*root_ / "a/locked");
      Write(*root_ / "a/locked/x.txt", "needle\n");
      ::chmod((*root_ / "a/locked").c_str(), 0);
    }
  }
  static void TearDownTestSuite() {
    ::chmod((*root_ / "a/locked").c_str(), 0755);
    RemoveTree(*root_);
    delete root_;
  }

  struct TRun {
    std::vector<std::string> Events;
    TGrep::TWalkResult Result;
  };

  struct TOptions {
    unsigned Threads = 1;
    std::string Mask = "*.*";
    size_t BlockSize = 102400;
    size_t LineTextCap = 65536;
    size_t CancelAfter = 0;  // events; 0 never
    bool Format = false;     // a LineFormat that marks the line and its length
  };

  static TRun Grep(const std::string& pattern, const TOptions& o) {
    TRun run;
    TGrep g;
    g.SetRegExp(pattern);
    g.Threads = o.Threads;
    g.BlockSize = o.BlockSize;
    g.LineTextCap = o.LineTextCap;
    if (o.Format) {
      g.LineFormat = [](const char* text, size_t size, std::string& out) {
        out += "fmt<" + std::to_string(size) + ">";
        out.append(text, size);
      };
    }
    auto event = [&](std::string e) {
      run.Events.push_back(std::move(e));
      if (o.CancelAfter && run.Events.size() == o.CancelAfter) g.Cancel = true;
    };
    g.OnMatch = [&](TGrep&, const RE_LineInfo_t& li) {
      event("H " + std::to_string(li.LineNo) + " " + li.Line);
    };
    run.Result = g.GrepFolder(
        root_->string(), o.Mask, [&](const std::string& p) { event("F " + p); },
        [&](const std::string& p, const std::string& m) { event("W " + p + " " + m); });
    return run;
  }

  static size_t Count(const std::vector<std::string>& events, char kind) {
    size_t n = 0;
    for (const auto& e : events)
      n += e[0] == kind;
    return n;
  }

  static fs::path* root_;
};

fs::path* GrepThreadedTest::root_ = nullptr;

TEST_F(GrepThreadedTest, EveryThreadCountReportsWhatOneThreadDoes) {
  struct Case {
    std::string pattern;
    TGrep::TMatcher matcher;
    TOptions options;
  };
  TOptions small_blocks;
  small_blocks.BlockSize = 4096;
  small_blocks.LineTextCap = 100;
  TOptions txt_only;
  txt_only.Mask = "*.txt";
  TOptions formatted;
  formatted.Format = true;
  formatted.BlockSize = 4096;
  const std::vector<Case> cases = {
      {kKikansha, TGrep::TMatcher::Literal, {}},
      {kKikansha, TGrep::TMatcher::Literal, small_blocks},
      {"needle", TGrep::TMatcher::Literal, txt_only},
      {kKanaClass, TGrep::TMatcher::Prefiltered, {}},
      {kKanaClass, TGrep::TMatcher::Prefiltered, formatted},
      {"^[0-9]+[a-c]", TGrep::TMatcher::Automaton, small_blocks},
      {"[a-c]$", TGrep::TMatcher::Automaton, {}},
      {kTest + "[^x]*" + kData, TGrep::TMatcher::Prefiltered, small_blocks},
      {"c\\n[0-9a]", TGrep::TMatcher::AcrossLines, {}},
      {"", TGrep::TMatcher::Never, {}},
      {"^", TGrep::TMatcher::EveryLine, txt_only},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " mask " + c.options.Mask + " block " +
                 std::to_string(c.options.BlockSize));
    TGrep probe;
    probe.SetRegExp(c.pattern);
    EXPECT_EQ(probe.Matcher(), c.matcher);
    const TRun one = Grep(c.pattern, c.options);
    EXPECT_FALSE(one.Result.Cancelled);
    // The tree is built so that every case has files, warnings and (but for "") hits.
    EXPECT_GT(Count(one.Events, 'F'), 80u);
    // (Nothing reads a file for the empty expression: only the folder is a warning then.)
    EXPECT_GE(Count(one.Events, 'W'), c.pattern.empty() ? 1u : 3u);
    if (!c.pattern.empty()) {
      EXPECT_GT(Count(one.Events, 'H'), 10u);
    }
    for (const auto& e : one.Events) {
      if (e[0] == 'H') {
        EXPECT_EQ(e.compare(e.find(' ', 2) + 1, 4, "fmt<") == 0, c.options.Format) << e;
      }
    }
    for (unsigned threads : {2u, 8u}) {
      SCOPED_TRACE(threads);
      TOptions o = c.options;
      o.Threads = threads;
      const TRun many = Grep(c.pattern, o);
      EXPECT_FALSE(many.Result.Cancelled);
      EXPECT_EQ(many.Result.Files, one.Result.Files);
      ASSERT_EQ(many.Events.size(), one.Events.size());
      for (size_t i = 0; i < one.Events.size(); ++i) {
        if (many.Events[i] != one.Events[i])
          FAIL() << "event " << i << ": " << many.Events[i].substr(0, 200) << " instead of "
                 << one.Events[i].substr(0, 200);
      }
    }
  }
}

TEST_F(GrepThreadedTest, WarningsNameTheUnreadableEntriesInWalkOrder) {
  const TRun run = Grep("needle", {});
  std::vector<std::string> warned;
  for (const auto& e : run.Events)
    if (e[0] == 'W') warned.push_back(e);
  ASSERT_GE(warned.size(), 3u);
  EXPECT_NE(warned[0].find("a/f1500.txt"), std::string::npos) << warned[0];
  EXPECT_EQ(warned[1].rfind("W " + (*root_ / "a/b/deep/").string(), 0), 0u) << warned[1];
  EXPECT_NE(warned[1].find("File name too long"), std::string::npos) << warned[1];
  EXPECT_NE(warned.back().find("z/f0000.txt"), std::string::npos) << warned.back();
  // The files of the deep folder that can be reached are searched.
  bool deep_hit = false;
  for (size_t i = 0; i + 1 < run.Events.size(); ++i)
    deep_hit |= run.Events[i].find("deep.txt") != std::string::npos && run.Events[i + 1][0] == 'H';
  EXPECT_TRUE(deep_hit);
}

TEST_F(GrepThreadedTest, CancelStopsAtTheSameEventAsOneThread) {
  for (const std::string& pattern : {kKikansha, kKanaClass}) {
    const TRun all = Grep(pattern, {});
    ASSERT_GT(all.Events.size(), 200u);
    for (size_t stop_at : {size_t{1}, size_t{2}, all.Events.size() / 3, all.Events.size() - 5}) {
      for (unsigned threads : {1u, 2u, 8u}) {
        SCOPED_TRACE(pattern + " stop at " + std::to_string(stop_at) + " threads " +
                     std::to_string(threads));
        TOptions o;
        o.Threads = threads;
        o.CancelAfter = stop_at;
        const TRun run = Grep(pattern, o);
        EXPECT_TRUE(run.Result.Cancelled);
        ASSERT_EQ(run.Events.size(), stop_at);
        EXPECT_TRUE(std::equal(run.Events.begin(), run.Events.end(), all.Events.begin()));
      }
    }
  }
}

TEST_F(GrepThreadedTest, CancelFromThePollWhileTheSearchersWork) {
  // The host sets Cancel from its poll, as a window does when its button is pressed: the run
  // ends without waiting for the searchers to finish the tree.
  for (unsigned threads : {2u, 8u}) {
    TGrep g;
    g.SetRegExp("never in the tree");
    g.Threads = threads;
    g.BlockSize = 4096;
    int polls = 0;
    g.OnPoll = [&] {
      if (++polls == 3) g.Cancel = true;
    };
    int64_t files = 0;
    g.OnMatch = [](TGrep&, const RE_LineInfo_t&) {};
    const TGrep::TWalkResult r = g.GrepFolder(
        root_->string(), "*.*", [&](const std::string&) { ++files; }, nullptr);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(polls, 3);
    EXPECT_LT(files, 100);
  }
}

TEST_F(GrepThreadedTest, MissingFolderIsAnErrorOnEveryThreadCount) {
  for (unsigned threads : {1u, 2u, 8u}) {
    TGrep g;
    g.SetRegExp("a");
    g.Threads = threads;
    g.OnMatch = [](TGrep&, const RE_LineInfo_t&) {};
    EXPECT_THROW(g.GrepFolder((*root_ / "nowhere").string(), "*.*", nullptr, nullptr),
                 EFileNotFound);
    EXPECT_THROW(g.GrepFolder((*root_ / "f1001.txt").string(), "*.*", nullptr, nullptr),
                 EFileNotFound);
  }
}

TEST_F(GrepThreadedTest, AnExceptionFromTheHostEndsTheRunAndIsPassedOn) {
  TGrep g;
  g.SetRegExp(kKikansha);
  g.Threads = 4;
  int hits = 0;
  g.OnMatch = [&](TGrep&, const RE_LineInfo_t&) {
    if (++hits == 5) throw std::runtime_error("host failed");
  };
  EXPECT_THROW(g.GrepFolder(root_->string(), "*.*", nullptr, nullptr), std::runtime_error);
  EXPECT_EQ(hits, 5);
}

TEST_F(GrepThreadedTest, GrepJobThreadCountsGiveTheSameBatches) {
  auto run = [&](unsigned threads) {
    TGrepJob job;
    job.SetThreads(threads);
    job.Start(root_->string(), kKanaClass, "*.txt");
    job.Wait();
    EXPECT_EQ(job.State(), TGrepJobState::Done);
    return job.Take();
  };
  const TGrepBatch one = run(1);
  const TGrepBatch many = run(8);
  EXPECT_GT(one.Hits.size(), 10u);
  EXPECT_EQ(many.Warnings, one.Warnings);
  ASSERT_EQ(many.Hits.size(), one.Hits.size());
  for (size_t i = 0; i < one.Hits.size(); ++i) {
    ASSERT_EQ(many.Hits[i].Path, one.Hits[i].Path) << i;
    ASSERT_EQ(many.Hits[i].LineNo, one.Hits[i].LineNo) << i;
    ASSERT_EQ(many.Hits[i].Line, one.Hits[i].Line) << i;
  }
}

}  // namespace
}  // namespace poro
