#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "zad_harness.h"

namespace poro {
namespace {

TEST(ProcessTest, SplitCommandLine) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"  a  b\tc ", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"\"a \"\"q\"\" b\"", {"a \"q\" b"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"C:\\dir\\file.txt", {"C:\\dir\\file.txt"}},
      {"a;b $x `y` |z", {"a;b", "$x", "`y`", "|z"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(ProcessTest, SpawnWaitAndFailures) {
  pid_t pid = SpawnProcess({"sh", "-c", "exit 3"});
  ASSERT_GT(pid, 0);
  int code = -5;
  while (!TryWaitProcess(pid, code))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(code, 3);
  pid = SpawnProcess({"sh", "-c", "kill -9 $$"});
  ASSERT_GT(pid, 0);
  while (!TryWaitProcess(pid, code))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(code, 128 + 9);
  EXPECT_EQ(SpawnProcess({}), -1);
  EXPECT_EQ(SpawnProcess({"/nonexistent/program"}), -1);
  EXPECT_EQ(SpawnProcess({"poro-no-such-program-anywhere"}), -1);
  EXPECT_EQ(SpawnProcess({"sh", std::string("a\0b", 3)}), -1);
}

TEST(ProcessTest, ExecFromAProgram) {
  test::ZadHarness h;
  // The command line is split into arguments; nothing in it is shell syntax.
  EXPECT_EQ(h.Run("Print(IntToStr(Exec('test', '\"a;b`x`$y\" = \"a;b`x`$y\"', -1)))"), "0");
  EXPECT_EQ(h.Run("Print(IntToStr(Exec('test', 'a = b', -1)))"), "1");
  EXPECT_EQ(h.Run("Print(IntToStr(Exec('sh', '-c \"exit 7\"', -1)))"), "7");
  // Not started: a missing program, a NUL, or bytes that form no character.
  EXPECT_EQ(h.Run("Print(IntToStr(Exec('/nonexistent/x', '', -1)))"), "0");
  EXPECT_EQ(h.Run("Print(IntToStr(Exec('sh' + #0, '', -1)))"), "0");
  EXPECT_EQ(h.Run("Print(IntToStr(Exec('sh', #$81, -1)))"), "0");
  EXPECT_EQ(h.Run("Print(IntToStr(Exec('', '', -1)))"), "0");
  // Started without waiting: -1, and the child is reaped all the same.
  EXPECT_EQ(h.Run("Print(IntToStr(Exec('true', '', 0)))"), "-1");
  int status = 0;
  pid_t r = 0;
  for (int i = 0; i < 500; ++i) {
    r = waitpid(-1, &status, WNOHANG);
    if (r < 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(r, -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(ProcessTest, WaitingForAProgramHonoursStop) {
  test::ZadHarness h;
  int polls = 0;
  h.host.on_poll = [&] {
    if (++polls == 5) h.zad.Stop();
  };
  // The child outlives the stopped wait; it must not keep the test's output open, or the test
  // runner waits for it. Without the stop the wait would end after 3 s with "0".
  EXPECT_EQ(
      h.Run("Print(IntToStr(Exec('sh', '-c \"exec sleep 3 </dev/null >/dev/null 2>&1\"', -1)))"),
      "!実行を中断しました");
  EXPECT_GE(polls, 5);
}

}  // namespace
}  // namespace poro
