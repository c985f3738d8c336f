// The poro-zad command as a user runs it: a CP932 script in, UTF-8 lines and a status out.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ToolResult {
  int status = -1;
  std::string out, err;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PoroZadToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = fs::path(PORO_TOOLS_DIR) / "poro-zad";
    if (!fs::exists(tool_)) GTEST_SKIP() << "poro-zad is not built";
    dir_ = fs::temp_directory_path() / ("poro-zad-test-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  ToolResult Run(const std::string& script) {
    {
      std::ofstream f(dir_ / "s.zad", std::ios::binary);
      f << script;
    }
    std::string cmd = "'" + tool_.string() + "' '" + (dir_ / "s.zad").string() + "' >'" +
                      (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
    int rc = std::system(cmd.c_str());
    ToolResult r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = ReadFile(dir_ / "out");
    r.err = ReadFile(dir_ / "err");
    return r;
  }

  fs::path tool_, dir_;
};

TEST_F(PoroZadToolTest, PrintsUtf8AndSucceeds) {
  // "ア表" in CP932; 表 ends in the byte of a backslash.
  ToolResult r =
      Run("var r: real;\r\nbegin\r\n  Print('\x83\x41\x95\x5C');\r\n  r := Sqrt(2.0);\r\n"
          "  Print(FloatToStr(r));\r\n  if IsDefine('VER124') then Print('yes');\r\n"
          "  Print(IntToStr(MessageBox('box', 'c', 0)) + InputBox('c', 'p', 'def'))\r\nend.");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "\xE3\x82\xA2\xE8\xA1\xA8\n1.4142135623731\nyes\n1def\n");
  EXPECT_EQ(r.err, "box\n");
}

TEST_F(PoroZadToolTest, ErrorsGoToStderrWithStatusOne) {
  ToolResult r = Run("Print('before');\nx := 1");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "before\n");
  EXPECT_EQ(r.err, "文法エラーです[x]\n");
  // The window's document routines and objects fail: no document is open.
  for (const char* script : {"LineAdd('x')", "Print(Lines(0))", "Row := 1", "PageActive(0)",
                             "var x: integer; begin x := Col end."}) {
    r = Run(script);
    EXPECT_EQ(r.status, 1) << script;
    EXPECT_EQ(r.err, "ユーザー定義手続き/関数の内部エラーです。\n") << script;
  }
  r = Run("var x: integer; begin x := Round(Sqrt(0 - 1.0)) end.");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "浮動小数点数の無効な演算\n");
}

// Ctrl+C ends a program that spins in a loop without a statement list.
TEST_F(PoroZadToolTest, InterruptStopsATightLoop) {
  {
    std::ofstream f(dir_ / "spin.zad", std::ios::binary);
    // MessageBox flushes the printed lines and writes to stderr: the sign that the loop begins.
    f << "var x: integer;\r\nbegin\r\n  Print('start');\r\n  MessageBox('spin', '', 0);\r\n"
         "  while True do x := x + 1\r\nend.";
  }
  const std::string out = (dir_ / "out").string(), err = (dir_ / "err").string();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
      _exit(127);
    execl(tool_.c_str(), tool_.c_str(), (dir_ / "spin.zad").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Interrupt once the loop is running, then give it ample time to end.
  for (int i = 0; i < 3000 && ReadFile(err).empty(); ++i)
    usleep(10000);
  usleep(50000);
  kill(pid, SIGINT);
  int status = 0;
  for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    usleep(10000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "poro-zad did not stop on SIGINT";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(ReadFile(out), "start\n");
  EXPECT_EQ(ReadFile(err), "spin\n実行を中断しました\n");
}

}  // namespace
