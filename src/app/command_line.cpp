// The program's command line: its own options, Qt's standard options and file names.
#include "app/command_line.h"

#include <array>
#include <cstdio>

#ifndef PORO_VERSION
// VersionText joins this by adjacent string-literal concatenation, so any definition of
// PORO_VERSION given to the build must be a string literal.
#define PORO_VERSION "0.0"
#endif

namespace poro {
namespace {

// Qt's standard options (QGuiApplication, QApplication and the xcb platform), which
// QApplication removes from the arguments itself. Qt accepts them with one dash or two.
struct TQtOption {
  std::string_view Name;
  // True when the option consumes a value, either after "=" in the same argument or as the next
  // argument.
  bool TakesValue;
};
constexpr std::array<TQtOption, 24> kQtOptions = {{
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowtitle", true},
    {"title", true},
    {"qwindowicon", true},
    {"icon", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"style", true},
    {"stylesheet", true},
    {"visual", true},
    {"reverse", false},
    {"testability", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
    {"cmap", false},
    {"qmljsdebugger", true},
}};

// The Qt option arg names, or nullptr. Sets inline_value when the value is part of the
// argument ("-style=fusion").
const TQtOption* QtOption(std::string_view arg, bool& inline_value) {
  // Arguments shorter than two characters, or not starting with a dash, are not options. Either
  // one or two dashes are stripped, so "-style" and "--style" look up the same name.
  if (arg.size() < 2 || arg[0] != '-') return nullptr;
  std::string_view name = arg.substr(arg[1] == '-' ? 2 : 1);
  inline_value = false;
  // Example: "--style=fusion" gives the name "style" with inline_value true. "-reverse=1" names a
  // flag that takes no value, so it returns nullptr, and the caller reports it as an unknown
  // option.
  if (const auto eq = name.find('='); eq != std::string_view::npos) {
    name = name.substr(0, eq);
    inline_value = true;
  }
  for (const TQtOption& option : kQtOptions)
    if (option.Name == name) return inline_value && !option.TakesValue ? nullptr : &option;
  return nullptr;
}

}  // namespace

// Scans left to right and returns at the first help, version or error. Files seen before that
// point stay in Files, and later arguments are never examined. Qt options are skipped, not
// recorded.
TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine result;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Empty strings, a lone "-", and every argument after "--" are taken as files.
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      result.Files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
    } else if (arg == "-h" || arg == "--help") {
      result.Action = TCommandLine::TAction::kHelp;
      return result;
    } else if (arg == "--version") {
      result.Action = TCommandLine::TAction::kVersion;
      return result;
    } else if (bool inline_value = false; const TQtOption* qt = QtOption(arg, inline_value)) {
      // Without "=", the next argument is the value and is skipped even if it starts with a dash.
      // For example, "-style fusion a.txt" leaves only a.txt. "-style" as the last argument is an
      // error.
      if (qt->TakesValue && !inline_value) {
        if (i + 1 >= args.size()) {
          result.Action = TCommandLine::TAction::kError;
          result.Error = "オプション " + arg + " には値が必要です";
          return result;
        }
        ++i;
      }
    } else {
      result.Action = TCommandLine::TAction::kError;
      result.Error = "不明なオプションです: " + arg;
      return result;
    }
  }
  return result;
}

std::string UsageText() {
  return "使い方: PoroEditor [オプション]... [ファイル]...\n"
         "ぽろエディタで Shift-JIS "
         "のテキストファイルを開きます。ぽろエディタがすでに動いていれば、\n"
         "ファイルはそのウィンドウで開きます。ないファイルの名前は飛ばします。\n"
         "\n"
         "  -h, --help     この説明を表示して終わります\n"
         "      --version  バージョンを表示して終わります\n"
         "      --         これより後の引数はすべてファイル名として扱います\n"
         "\n"
         "Qt の標準オプション (-platform, -display, -style など) も使えます。\n"
         "設定は実行ファイルのフォルダーが書き込めればそこの PoroEditor.ini に、\n"
         "そうでなければ $XDG_CONFIG_HOME/PoroEditor/ に保存します。\n";
}

// PORO_VERSION is joined to the literal at compile time.
std::string VersionText() {
  return "PoroEditor (ぽろエディタ) " PORO_VERSION "\n";
}

// For kRun it prints nothing and returns 0. Help and version return 1 if flushing stdout fails. An
// error always returns 2, whether or not the write to stderr succeeded.
int AnswerCommandLine(const TCommandLine& command_line) {
  switch (command_line.Action) {
    case TCommandLine::TAction::kHelp:
      std::fputs(UsageText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case TCommandLine::TAction::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case TCommandLine::TAction::kError:
      std::fprintf(stderr, "PoroEditor: %s\n%s", command_line.Error.c_str(), UsageText().c_str());
      return 2;
    case TCommandLine::TAction::kRun:
      break;
  }
  return 0;
}

}  // namespace poro
