// The runtime folder of the single-instance lock, and the hand-over sent over a plain Unix
// socket before the application starts.
#include "platform/hand_over_client.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace poro {
namespace {

// A runtime folder is used only when it is a real folder of ours that nobody else can enter.
std::string CheckOwnFolder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return path + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return path + " はフォルダではありません";
  if (st.st_uid != geteuid()) return path + " は別のユーザーのものです";
  if ((st.st_mode & 077) != 0) return path + " は他のユーザーからも使えます";
  return std::string();
}

// Closes a descriptor when it leaves scope.
struct TFd {
  int fd = -1;
  ~TFd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::string SingleInstanceFolder(std::string& error) {
  error.clear();
  if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && rt[0] == '/') {
    if (CheckOwnFolder(rt).empty()) return rt;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
  std::string folder = base + "/poro-editor-" + std::to_string(geteuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = folder + ": " + std::strerror(errno);
    return std::string();
  }
  error = CheckOwnFolder(folder);
  return error.empty() ? folder : std::string();
}

THandOverTry TryHandOver(const std::string& folder, const std::string& name,
                         const std::string& frame, char ack, int timeout_ms, std::string& problem) {
  problem.clear();
  // Is anybody running? Only a lock we cannot take says so.
  {
    TFd lock{open((folder + "/" + name + ".lock").c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW)};
    if (lock.fd < 0) return THandOverTry::kNoInstance;
    int r;
    do {
      r = flock(lock.fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return THandOverTry::kNoInstance;  // released when closed
    if (errno != EWOULDBLOCK) return THandOverTry::kNoInstance;
  }
  const std::string path = folder + "/" + name + ".socket";
  sockaddr_un addr{};
  if (path.size() >= sizeof addr.sun_path) return THandOverTry::kNoInstance;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  TFd sock{socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
  if (sock.fd < 0) return THandOverTry::kNoInstance;
  int r;
  do {
    r = connect(sock.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  } while (r != 0 && errno == EINTR);
  // Still starting, or not listening: the usual start waits and tries again.
  if (r != 0) return THandOverTry::kNoInstance;

  // From here the message may reach the instance, so it is never sent a second time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  auto remaining = [&] {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    return static_cast<int>(std::max<long long>(0, left));
  };
  std::size_t sent = 0;
  while (sent < frame.size()) {
    const ssize_t n = send(sock.fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      problem = "起動中のぽろエディタにファイル名を送れませんでした";
      return THandOverTry::kFailed;
    }
    sent += static_cast<std::size_t>(n);
  }
  char reply = 0;
  while (true) {
    pollfd p{sock.fd, POLLIN, 0};
    const int ready = poll(&p, 1, remaining());
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      problem = "起動中のぽろエディタが 5 秒以内に応答しませんでした";
      return THandOverTry::kFailed;
    }
    const ssize_t n = recv(sock.fd, &reply, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  if (reply == ack) return THandOverTry::kHandedOver;
  problem = "起動中のぽろエディタがファイルを受け取りませんでした";
  return THandOverTry::kFailed;
}

}  // namespace poro
