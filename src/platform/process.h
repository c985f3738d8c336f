#pragma once
// Starting programs for macros: an argument vector handed to posix_spawnp, never a shell, so
// no byte of the arguments is read as shell syntax. Every child is reaped: by the caller that
// waits for it, or in the background when nobody does.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace poro {

// Splits a command line into arguments by the rules Windows programs use: blanks separate,
// double quotes group, a backslash escapes a quote, "" inside quotes is a quote.
std::vector<std::string> SplitCommandLine(std::string_view cmdline);

// Starts argv[0] (searched in PATH when it holds no slash) with the standard streams of this
// process. Returns the child's id, or -1 when it could not be started (argv empty, a NUL in
// an argument, program missing or not executable).
pid_t SpawnProcess(const std::vector<std::string>& argv);

// Reaps the child if it has ended: true with its exit code (128 + signal number when a
// signal ended it). False while it runs.
bool TryWaitProcess(pid_t pid, int& exit_code);

// Hands a child nobody waits for to a background reaper, so it leaves no zombie.
void ReapInBackground(pid_t pid);

}  // namespace poro
