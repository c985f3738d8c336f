// poro-grep [--sjis] PATTERN FOLDER [MASK]
// Prints every line of the files under FOLDER whose names match MASK (default "*.txt") that
// contains a match of PATTERN, as PATH:LINENO:LINE. PATTERN is UTF-8 and is searched as CP932.
// Exit status: 0 something matched, 1 nothing matched, 2 error.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp932_codec.h"
#include "search/grep.h"

namespace {

void Usage() {
  std::fputs("usage: poro-grep [--sjis] PATTERN FOLDER [MASK]\n", stderr);
}

}  // namespace

int main(int argc, char** argv) {
  bool sjis = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sjis") == 0 && args.empty()) {
      sjis = true;
    } else {
      args.emplace_back(argv[i]);
    }
  }
  if (args.size() < 2 || args.size() > 3) {
    Usage();
    return 2;
  }
  const std::string folder = args[1];
  const std::string mask = args.size() == 3 ? args[2] : "*.txt";
  auto pattern = poro::Cp932::EncodeUtf8(args[0]);
  if (!pattern) {
    std::fputs("poro-grep: パターンにShift-JISで表せない文字があります\n", stderr);
    return 2;
  }

  static char out_buf[1 << 20];
  std::setvbuf(stdout, out_buf, _IOFBF, sizeof out_buf);

  poro::TGrep grep;
  try {
    grep.SetRegExp(*pattern);
  } catch (const poro::ERegExpParser& e) {
    std::fprintf(stderr, "poro-grep: %s (位置 %d)\n", e.what(), e.ErrorPos);
    return 2;
  }

  bool any = false;
  std::string prefix;
  std::string line;
  grep.OnMatch = [&](poro::TGrep&, const poro::RE_LineInfo_t& info) {
    any = true;
    line.assign(prefix);
    line += std::to_string(info.LineNo);
    line.push_back(':');
    if (sjis) {
      line += info.Line;
    } else {
      line += poro::Cp932::DecodeToUtf8(info.Line);
    }
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
  };
  try {
    grep.GrepFolder(
        folder, mask, [&](const std::string& path) { prefix = path + ":"; },
        [&](const std::string& path, const std::string& message) {
          std::fflush(stdout);
          std::fprintf(stderr, "poro-grep: %s: %s\n", path.c_str(), message.c_str());
        });
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "poro-grep: %s\n", e.what());
    return 2;
  }
  if (std::fflush(stdout) != 0) return 2;
  return any ? 0 : 1;
}
