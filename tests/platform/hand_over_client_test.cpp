// A second start's quick hand-over over a plain Unix socket: when it goes out, what it sends,
// and that a message that went out is never reported as "nobody there".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/hand_over_client.h"

namespace poro {
namespace {

constexpr char kAck = 0x06;
constexpr char kNak = 0x15;

class HandOverClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/poro-handover-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    if (lock_ >= 0) close(lock_);
    if (listener_ >= 0) close(listener_);
    std::filesystem::remove_all(dir_);
  }
  // The running instance's lock, taken through a descriptor of our own.
  void HoldLock() {
    lock_ = open((dir_ + "/Test.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(lock_, 0);
    ASSERT_EQ(flock(lock_, LOCK_EX | LOCK_NB), 0);
  }
  void Listen() {
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = dir_ + "/Test.socket";
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener_, 4), 0);
  }
  // Accepts one peer, reads `expect` bytes into `got`, then answers `reply` (none when 0).
  std::thread Serve(std::size_t expect, char reply, std::string& got) {
    return std::thread([this, expect, reply, &got] {
      const int peer = accept(listener_, nullptr, nullptr);
      if (peer < 0) return;
      char buf[256];
      while (got.size() < expect) {
        const ssize_t n = recv(peer, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
      }
      if (reply != 0) {
        send(peer, &reply, 1, MSG_NOSIGNAL);
      } else {
        // Keep the peer waiting until it gives up.
        recv(peer, buf, sizeof buf, 0);
      }
      close(peer);
    });
  }

  std::string dir_;
  int lock_ = -1;
  int listener_ = -1;
};

TEST_F(HandOverClientTest, NobodyRunningMeansAUsualStart) {
  std::string problem;
  // No lock file at all.
  EXPECT_EQ(TryHandOver(dir_, "Test", "frame", kAck, 1000, problem), THandOverTry::kNoInstance);
  // A lock file nobody holds (left by an instance that ended), with a stale socket beside it.
  close(open((dir_ + "/Test.lock").c_str(), O_RDWR | O_CREAT, 0600));
  Listen();
  EXPECT_EQ(TryHandOver(dir_, "Test", "frame", kAck, 1000, problem), THandOverTry::kNoInstance);
  // The lock is ours to take and was given back: the running instance can still take it.
  lock_ = open((dir_ + "/Test.lock").c_str(), O_RDWR);
  EXPECT_EQ(flock(lock_, LOCK_EX | LOCK_NB), 0);
}

TEST_F(HandOverClientTest, LockHeldButNotListeningYetMeansAUsualStart) {
  HoldLock();
  std::string problem;
  EXPECT_EQ(TryHandOver(dir_, "Test", "frame", kAck, 1000, problem), THandOverTry::kNoInstance);
}

TEST_F(HandOverClientTest, SendsTheFrameAndReadsTheAnswer) {
  HoldLock();
  Listen();
  const std::string frame("\x00\x00\x00\x05PORO1\xff", 10);
  struct Case {
    char reply;
    THandOverTry want;
  };
  for (const Case& c : {Case{kAck, THandOverTry::kHandedOver}, Case{kNak, THandOverTry::kFailed},
                        Case{0, THandOverTry::kFailed}}) {
    std::string got, problem;
    std::thread server = Serve(frame.size(), c.reply, got);
    EXPECT_EQ(TryHandOver(dir_, "Test", frame, kAck, 300, problem), c.want);
    server.join();
    EXPECT_EQ(got, frame);  // every byte, the NUL and 0xFF included
    EXPECT_EQ(problem.empty(), c.want == THandOverTry::kHandedOver);
  }
}

}  // namespace
}  // namespace poro
