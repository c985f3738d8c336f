#pragma once
// A headless host for ZAD programs: Print collects lines; the result of a run is the printed
// lines joined by "|", followed by "!" and the message when the run ends with an error.

#include <functional>
#include <string>
#include <vector>

#include "macro/dazu_davore.h"

namespace poro::test {

class FakeHost : public TZadHost {
 public:
  void ProcessMessages() override {
    ++polls;
    if (on_poll) on_poll();
  }
  int64_t MessageBox(const std::string& text, const std::string& caption, int64_t flags) override {
    boxes.push_back(text + "/" + caption + "/" + std::to_string(flags));
    return 6;  // IDYES
  }
  std::string InputBox(const std::string&, const std::string& prompt,
                       const std::string& default_value) override {
    return prompt == "cancel" ? default_value : "typed";
  }
  int64_t Shell(const std::string& path, const std::string&) override {
    shelled.push_back(path);
    return 42;
  }
  int polls = 0;
  std::function<void()> on_poll;
  std::vector<std::string> boxes;
  std::vector<std::string> shelled;
};

class ZadHarness {
 public:
  ZadHarness() {
    zad.Host = &host;
    zad.DeclarePrototype = {"procedure Print(S:String);Index 1;"};
    zad.ProcParam = [this](const std::string& name, int32_t, const TZadArguments& args, int&) {
      if (name == "PRINT") out.push_back(args[0].StrValue);
    };
  }

  // Runs a program given as lines separated by "\n".
  std::string Run(const std::string& program) {
    zad.Source.clear();
    std::size_t start = 0;
    while (true) {
      std::size_t nl = program.find('\n', start);
      zad.Source.push_back(program.substr(start, nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    out.clear();
    std::string error;
    bool failed = false;
    try {
      zad.Execute();
    } catch (const EZadError& e) {
      failed = true;
      error = e.what();
    }
    std::string result;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (i) result.push_back('|');
      result += out[i];
    }
    if (failed) result += "!" + error;
    return result;
  }

  TDazuDavore zad;
  FakeHost host;
  std::vector<std::string> out;
};

struct ProgramCase {
  const char* program;
  const char* expected;
};

}  // namespace poro::test
