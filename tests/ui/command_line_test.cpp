// The program's command line: files, its own options, Qt's options passed through, and the
// answers to --help, --version and a wrong option.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace poro {
namespace {

using TAction = TCommandLine::TAction;
using Args = std::vector<std::string>;

TEST(CommandLine, ReadsFilesOptionsAndQtOptions) {
  struct Case {
    Args In;
    TAction Action;
    Args Files;
  };
  const Case cases[] = {
      {{}, TAction::kRun, {}},
      {{"a.txt", "日本語.txt", "-"}, TAction::kRun, {"a.txt", "日本語.txt", "-"}},
      {{"-h"}, TAction::kHelp, {}},
      {{"a.txt", "--help", "--bogus"}, TAction::kHelp, {"a.txt"}},
      {{"--version"}, TAction::kVersion, {}},
      // After "--" everything is a file, options and all.
      {{"--", "--help", "-x.txt"}, TAction::kRun, {"--help", "-x.txt"}},
      // Qt's options and their values never become files, with one dash or two.
      {{"-platform", "offscreen", "a.txt"}, TAction::kRun, {"a.txt"}},
      {{"--style", "fusion", "-reverse", "b.txt", "-style=windows"}, TAction::kRun, {"b.txt"}},
      {{"-display", ":1", "-geometry", "640x480", "-name", "x"}, TAction::kRun, {}},
      {{"--bogus", "a.txt"}, TAction::kError, {}},
      {{"a.txt", "-v"}, TAction::kError, {"a.txt"}},
      {{"--helpme"}, TAction::kError, {}},
      // A value where Qt's option takes none, or a value missing at the end.
      {{"-reverse=1"}, TAction::kError, {}},
      {{"a.txt", "-platform"}, TAction::kError, {"a.txt"}},
  };
  for (const Case& c : cases) {
    const TCommandLine got = ParseCommandLine(c.In);
    std::string shown;
    for (const std::string& a : c.In)
      shown += "[" + a + "]";
    EXPECT_EQ(got.Action, c.Action) << shown;
    EXPECT_EQ(got.Files, c.Files) << shown;
    EXPECT_EQ(got.Error.empty(), c.Action != TAction::kError) << shown;
  }
  EXPECT_NE(ParseCommandLine({"--bogus"}).Error.find("--bogus"), std::string::npos);
  EXPECT_NE(ParseCommandLine({"-platform"}).Error.find("-platform"), std::string::npos);
}

TEST(CommandLine, AnswersOnTheRightStreamWithTheRightStatus) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int help = AnswerCommandLine(ParseCommandLine({"--help"}));
  const int version = AnswerCommandLine(ParseCommandLine({"--version"}));
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(help, 0);
  EXPECT_EQ(version, 0);
  EXPECT_EQ(out, UsageText() + VersionText());
  EXPECT_EQ(err, "");
  EXPECT_EQ(UsageText().rfind("使い方: PoroEditor [オプション]... [ファイル]...\n", 0), 0u);
  EXPECT_EQ(VersionText().rfind("PoroEditor (ぽろエディタ) ", 0), 0u);

  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int wrong = AnswerCommandLine(ParseCommandLine({"--bogus"}));
  out = ::testing::internal::GetCapturedStdout();
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(wrong, 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "PoroEditor: 不明なオプションです: --bogus\n" + UsageText());
}

}  // namespace
}  // namespace poro
