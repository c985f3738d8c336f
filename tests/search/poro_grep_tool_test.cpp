// The poro-grep command: its fixed interface, output format and exit status.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "grep_test_util.h"

namespace poro {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string out;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

ToolRun Tool(const std::vector<std::string>& args) {
  std::string exe = std::string(PORO_TOOLS_DIR) + "/poro-grep";
  EXPECT_TRUE(fs::exists(exe)) << "build the poro-grep target first";
  std::string cmd = Quote(exe);
  for (const auto& a : args)
    cmd += " " + Quote(a);
  cmd += " 2>/dev/null";
  ToolRun r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class PoroGrepToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = (grep_test::TempDir() / "tool").string();
    fs::remove_all(root_);
    // 日本語です / テスト\x80 (an invalid byte) / plain
    grep_test::WriteFile(fs::path(root_) / "a.txt",
                         "\x93\xFA\x96\x7B\x8C\xEA\x82\xC5\x82\xB7\r\n"
                         "\x83\x65\x83\x58\x83\x67\x80\r\nplain\r\n");
    grep_test::WriteFile(fs::path(root_) / "sub" / "b.txt", "more plain\r\n");
    grep_test::WriteFile(fs::path(root_) / "c.log", "plain log\r\n");
  }
  std::string root_;
};

TEST_F(PoroGrepToolTest, PrintsPathLineAndUtf8Text) {
  ToolRun r = Tool({"plain", root_});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, root_ + "/a.txt:3:plain\n" + root_ + "/sub/b.txt:1:more plain\n");
  // The pattern is UTF-8; the text is converted back, an invalid byte as U+FFFD.
  r = Tool({"テ.ト", root_ + "/"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, root_ + "/a.txt:2:テスト\xEF\xBF\xBD\n");
  r = Tool({"日本", root_, "*.*"});
  EXPECT_EQ(r.out, root_ + "/a.txt:1:日本語です\n");
}

TEST_F(PoroGrepToolTest, SjisWritesRawBytesAndMaskSelectsFiles) {
  ToolRun r = Tool({"--sjis", "\xE6\x97\xA5", root_});  // 日
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, root_ + "/a.txt:1:\x93\xFA\x96\x7B\x8C\xEA\x82\xC5\x82\xB7\n");
  r = Tool({"plain", root_, "*.LOG"});
  EXPECT_EQ(r.out, root_ + "/c.log:1:plain log\n");
}

TEST_F(PoroGrepToolTest, PrintsALongLineWhole) {
  // Past the 64 KiB the grep page shows of a line.
  const std::string line = std::string(200000, 'x') + "needle" + std::string(1000, 'y');
  grep_test::WriteFile(fs::path(root_) / "long.txt", "a\n" + line + "\n");
  ToolRun r = Tool({"needle", root_, "long.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, root_ + "/long.txt:2:" + line + "\n");
}

TEST_F(PoroGrepToolTest, ThreadCountsGiveTheSameOutput) {
  // Many files of varied sizes, some with lines past the 64 KiB the grep page keeps.
  for (int i = 0; i < 60; ++i) {
    std::string body;
    for (int l = 0; l < (i * 37) % 400; ++l)
      body += (l % 7 == i % 7 ? "plain " : "other ") + std::to_string(l) + "\r\n";
    if (i % 9 == 0) body += std::string(100000 + i, 'x') + "plain\n";
    grep_test::WriteFile(
        fs::path(root_) / ("d" + std::to_string(i % 4)) / ("f" + std::to_string(100 + i) + ".txt"),
        body);
  }
  const ToolRun one = Tool({"--threads", "1", "plain", root_});
  EXPECT_EQ(one.status, 0);
  EXPECT_GT(one.out.size(), 600000u);
  for (const char* n : {"2", "8"}) {
    const ToolRun many = Tool({"--threads", n, "plain", root_});
    EXPECT_EQ(many.status, 0);
    EXPECT_TRUE(many.out == one.out) << "--threads " << n;
  }
  EXPECT_TRUE(Tool({"--threads=3", "plain", root_}).out == one.out);
  EXPECT_TRUE(Tool({"plain", root_}).out == one.out);  // one per hardware thread
}

TEST_F(PoroGrepToolTest, ThreadsOptionAndHelp) {
  for (const char* bad : {"0", "-1", "x", "2x", "", "100000"})
    EXPECT_EQ(Tool({"--threads", bad, "plain", root_}).status, 2) << bad;
  EXPECT_EQ(Tool({"--threads"}).status, 2);
  // After the pattern it is no option: "--threads" is the folder, which does not exist.
  EXPECT_EQ(Tool({"plain", "--threads", "2"}).status, 2);
  const ToolRun help = Tool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--threads N"), std::string::npos);
}

TEST_F(PoroGrepToolTest, ExitStatus) {
  EXPECT_EQ(Tool({"absent", root_}).status, 1);
  EXPECT_EQ(Tool({"(ab", root_}).status, 2);                 // invalid expression
  EXPECT_EQ(Tool({"plain", root_ + "/nowhere"}).status, 2);  // missing folder
  EXPECT_EQ(Tool({"\xF0\x9F\x98\x80", root_}).status, 2);    // no CP932 form
  EXPECT_EQ(Tool({"plain"}).status, 2);                      // usage
}

}  // namespace
}  // namespace poro
