// Starting and waiting for programs: command lines split into arguments, exit codes and
// failures to start.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace poro {
namespace {

// Blanks and tabs separate arguments and double quotes group them, even in mid-word. Inside
// quotes, a doubled quote gives one quote. A backslash before a quote makes it literal, and two
// backslashes before a quote give one backslash while the quote still opens a group. Backslashes
// elsewhere and shell characters stay as typed.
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
  // The failing command line is printed beside each mismatch.
  for (const Case& c : cases)
    EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(ProcessTest, SpawnWaitAndFailures) {
  pid_t pid = SpawnProcess({"sh", "-c", "exit 3"});
  ASSERT_GT(pid, 0);
  int code = -5;
  // TryWaitProcess returns false while the child is still running, so the loop polls each
  // millisecond until the code is stored.
  while (!TryWaitProcess(pid, code))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(code, 3);
  pid = SpawnProcess({"sh", "-c", "kill -9 $$"});
  ASSERT_GT(pid, 0);
  while (!TryWaitProcess(pid, code))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // A child killed by a signal reports 128 plus the signal number, 137 for signal 9.
  EXPECT_EQ(code, 128 + 9);
  // Each of these inputs gives -1 rather than a process id: no arguments, a missing path, a name
  // found nowhere, or an argument holding a NUL.
  EXPECT_EQ(SpawnProcess({}), -1);
  EXPECT_EQ(SpawnProcess({"/nonexistent/program"}), -1);
  EXPECT_EQ(SpawnProcess({"poro-no-such-program-anywhere"}), -1);
  EXPECT_EQ(SpawnProcess({"sh", std::string("a\0b", 3)}), -1);
}

}  // namespace
}  // namespace poro
