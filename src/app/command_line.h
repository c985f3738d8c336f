#pragma once
// The program's command line: its own options, Qt's standard options passed through, and the
// files to open.

#include <string>
#include <string_view>
#include <vector>

namespace poro {

struct TCommandLine {
  enum class TAction { kRun, kHelp, kVersion, kError };
  TAction Action = TAction::kRun;
  // The file arguments in their order, as given.
  std::vector<std::string> Files;
  // For kError: what was wrong (UTF-8).
  std::string Error;
};

// Reads the arguments after the program name. "-h"/"--help" and "--version" win over
// everything after them; an argument starting with "-" that is neither ours nor one of Qt's
// standard options (which QApplication takes out itself, with their values) is an error;
// after "--" every argument is a file, and a lone "-" is a file name too.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help and of a usage error (UTF-8, ends with a newline).
std::string UsageText();
// The text of --version (UTF-8, ends with a newline).
std::string VersionText();

// Prints what a non-kRun command line asks for (help and version on stdout, an error with the
// usage on stderr) and gives the exit status: 0, or 2 for an error.
int AnswerCommandLine(const TCommandLine& command_line);

}  // namespace poro
