// Starting programs with posix_spawnp, splitting command lines and reaping children.
#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

// The environment this process was started with; each spawned child inherits it unchanged.
extern char** environ;

namespace poro {

// One pass over the line: each outer round skips blanks, then builds one argument until an
// unquoted blank or the end, so trailing blanks add nothing while a quoted empty pair "" still
// yields an empty argument.
std::vector<std::string> SplitCommandLine(std::string_view cmdline) {
  std::vector<std::string> args;
  std::size_t i = 0;
  const std::size_t n = cmdline.size();
  while (true) {
    while (i < n && (cmdline[i] == ' ' || cmdline[i] == '\t'))
      ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n) {
      char c = cmdline[i];
      if (!quoted && (c == ' ' || c == '\t')) break;
      if (c == '\\') {
        // A run of backslashes is special only before a quote: each pair becomes one backslash and
        // an odd last one escapes the quote, so three backslashes then a quote give one backslash
        // and a literal quote; elsewhere the run is copied as it stands.
        std::size_t slashes = 0;
        while (i < n && cmdline[i] == '\\')
          ++slashes, ++i;
        if (i < n && cmdline[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            arg.push_back('"');
            ++i;
          }
        } else {
          arg.append(slashes, '\\');
        }
        continue;
      }
      if (c == '"') {
        // Inside quotes two quotes give one literal quote and keep the group open; a lone quote
        // only toggles grouping and is not copied.
        if (quoted && i + 1 < n && cmdline[i + 1] == '"') {
          arg.push_back('"');
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg.push_back(c);
      ++i;
    }
    args.push_back(std::move(arg));
  }
  return args;
}

pid_t SpawnProcess(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> ptrs;
  ptrs.reserve(argv.size() + 1);
  for (const std::string& a : argv) {
    // The arguments go out as C strings, where a NUL would silently cut the argument short, so
    // such input is refused.
    if (a.find('\0') != std::string::npos) return -1;
    ptrs.push_back(const_cast<char*>(a.c_str()));
  }
  ptrs.push_back(nullptr);
  pid_t pid = -1;
  // glibc reports a failed exec as the error of posix_spawnp itself.
  if (posix_spawnp(&pid, ptrs[0], nullptr, nullptr, ptrs.data(), environ) != 0) return -1;
  return pid;
}

bool TryWaitProcess(pid_t pid, int& exit_code) {
  int status = 0;
  pid_t r;
  // An interrupted waitpid is retried; with WNOHANG a result of 0 means the child is still
  // running.
  do {
    r = waitpid(pid, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  if (r < 0) {  // not our child any more
    exit_code = -1;
    return true;
  }
  if (WIFEXITED(status)) {
    exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // A child ended by signal 9 reports 137.
    exit_code = 128 + WTERMSIG(status);
  } else {
    exit_code = -1;
  }
  return true;
}

void ReapInBackground(pid_t pid) {
  if (pid <= 0) return;
  // The detached thread blocks until the child ends, retrying on EINTR; it captures only the pid.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace poro
