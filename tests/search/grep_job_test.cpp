// The grep run on a worker thread: hits in walk order, warnings that do not end the run,
// refusals before the thread starts, cancelling, and the grep page's row format.
#include "search/grep_job.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "search/grep_scan.h"
#include "search/re_scanner.h"

namespace poro {
namespace {

namespace fs = std::filesystem;

fs::path Fresh(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("poro_grep_job_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<TGrepHit> RunAll(TGrepJob& job, std::vector<std::string>* warnings = nullptr) {
  job.Wait();
  TGrepBatch b = job.Take();
  if (warnings) *warnings = b.Warnings;
  return b.Hits;
}

TEST(GrepJob, HitsComeInWalkOrderAndUnreadableEntriesOnlyWarn) {
  const fs::path dir = Fresh("order");
  Write(dir / "a.txt", "abc\r\nx\r\nzabc\r\n");
  Write(dir / "b.txt", "none\nabc");
  Write(dir / "sub" / "c.txt", "abcabc\n");
  Write(dir / "skip.dat", "abc\n");
  // A name that matches the mask but cannot be read, for any user: this process's memory file
  // opens, and reading its first page fails.
  fs::create_symlink("/proc/self/mem", dir / "a0.txt");

  TGrepJob job;
  job.Start(dir.string(), "abc", "*.*");
  std::vector<std::string> warnings;
  const std::vector<TGrepHit> hits = RunAll(job, &warnings);
  EXPECT_EQ(job.State(), TGrepJobState::Done);
  ASSERT_EQ(hits.size(), 5u);
  const std::string folder = fs::canonical(dir).string() + "/";
  EXPECT_EQ(job.Folder(), folder);
  EXPECT_EQ(hits[0].Path, folder + "a.txt");
  EXPECT_EQ(hits[0].LineNo, 1);
  EXPECT_EQ(hits[1].LineNo, 3);
  EXPECT_EQ(hits[1].Line, "zabc");
  EXPECT_EQ(hits[2].Path, folder + "b.txt");
  EXPECT_EQ(hits[2].LineNo, 2);
  EXPECT_EQ(hits[3].Path, folder + "skip.dat");
  EXPECT_EQ(hits[4].Path, folder + "sub/c.txt");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("a0.txt"), std::string::npos);
}

TEST(GrepJob, RelativeFolderIsMadeAbsoluteAtTheStart) {
  const fs::path dir = Fresh("relative");
  Write(dir / "sub" / "x.txt", "hit\n");
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  TGrepJob job;
  job.Start("sub", "hit", "*.txt");
  fs::current_path(before);  // the run must not depend on the current folder any more
  const std::vector<TGrepHit> hits = RunAll(job);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].Path, fs::canonical(dir).string() + "/sub/x.txt");
}

TEST(GrepJob, RefusalsComeBeforeAnyThread) {
  const fs::path dir = Fresh("refuse");
  TGrepJob job;
  try {
    job.Start(dir.string(), "ab(c", "*.txt");
    FAIL() << "a bad expression was accepted";
  } catch (const ERegExpParser& e) {
    EXPECT_GT(e.ErrorPos, 0);
  }
  EXPECT_THROW(job.Start((dir / "missing").string(), "a", "*.txt"), EFileNotFound);
  Write(dir / "file.txt", "a\n");
  EXPECT_THROW(job.Start((dir / "file.txt").string(), "a", "*.txt"), EFileNotFound);
  EXPECT_EQ(job.State(), TGrepJobState::Idle);
}

TEST(GrepJob, CancelStopsTheRunAndKeepsWhatWasFound) {
  const fs::path dir = Fresh("cancel");
  const std::string body(200000, 'a');
  for (int i = 0; i < 300; ++i)
    Write(dir / ("f" + std::to_string(1000 + i) + ".txt"), body + "\nneedle\n");
  TGrepJob job;
  job.Start(dir.string(), "needle", "*.txt");
  job.Cancel();
  const std::vector<TGrepHit> hits = RunAll(job);
  EXPECT_EQ(job.State(), TGrepJobState::Cancelled);
  EXPECT_LT(hits.size(), 300u);
  EXPECT_LT(job.Files(), 300);
  // A second run on the same job starts afresh.
  job.Start(dir.string(), "needle", "f1000.txt");
  EXPECT_EQ(RunAll(job).size(), 1u);
  EXPECT_EQ(job.State(), TGrepJobState::Done);
}

TEST(GrepJob, ElapsedIsMonotonicAndFixedAfterTheEnd) {
  const fs::path dir = Fresh("elapsed");
  TGrepJob job;
  job.Start(dir.string(), "a", "*.txt");
  job.Wait();
  const double a = job.Elapsed();
  usleep(20000);
  EXPECT_GE(a, 0.0);
  EXPECT_EQ(job.Elapsed(), a);
  EXPECT_EQ(GrepElapsedText(1.234), "検索時間：1.23秒");
  EXPECT_EQ(GrepElapsedText(-5), "検索時間：0.00秒");
}

TEST(GrepPageLine, NameLineAndTextWithCutMark) {
  TGrepHit hit{"/tmp/d/\xE6\x97\xA5.txt", 12, "abc"};  // 日.txt
  EXPECT_EQ(GrepPageLine(hit),
            "\x93\xfa.txt(12)\x81\x46"
            "abc");
  // A cut never splits a double-byte character: cap 4 over "a" + three kanji keeps "a" and one.
  hit.Path = "x";
  hit.Line = "a\x93\xfa\x93\xfa\x93\xfa";
  EXPECT_EQ(GrepPageLine(hit, 4), std::string("x(12)\x81\x46"
                                              "a\x93\xfa") +
                                      kGrepCutMark);
  EXPECT_EQ(GrepPageLine(hit, 7), "x(12)\x81\x46" + hit.Line);
}

}  // namespace
}  // namespace poro
