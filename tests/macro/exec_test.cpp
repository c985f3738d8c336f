// ZAD's Exec: the program and its arguments as a script gives them, waiting, not waiting and
// stopping a wait.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "zad_harness.h"

namespace poro {
namespace {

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
