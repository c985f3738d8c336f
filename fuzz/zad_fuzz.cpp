// ZAD programs end when asked and raise only the language's error: a program runs until it
// ends or, after a few milliseconds, the host asks it to stop; the run must then end within a
// second, and nothing but EZadError may leave Execute.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "macro/dazu_davore.h"

namespace {

using Clock = std::chrono::steady_clock;

class TStoppingHost : public poro::TZadHost {
 public:
  explicit TStoppingHost(poro::TDazuDavore& zad) : zad_(zad) {}
  void ProcessMessages() override {
    const auto now = Clock::now();
    if (stop_asked_) {
      if (now - stop_asked_at_ > std::chrono::seconds(1))
        poro::fuzz::Broken("the program runs on a second after Stop");
      return;  // Stop has raised once; a program that polls again is still unwinding
    }
    if (now - started_ > std::chrono::milliseconds(5)) {
      stop_asked_ = true;
      stop_asked_at_ = now;
      zad_.Stop();
    }
  }
  int64_t MessageBox(const std::string&, const std::string&, int64_t) override { return 1; }
  std::string InputBox(const std::string&, const std::string&, const std::string& d) override {
    return d;
  }
  int64_t Shell(const std::string&, const std::string&) override { return 31; }

  Clock::time_point started_ = Clock::now();
  bool stop_asked_ = false;
  Clock::time_point stop_asked_at_;

 private:
  poro::TDazuDavore& zad_;
};

bool MentionsExec(std::string_view s) {
  for (std::size_t i = 0; i + 4 <= s.size(); ++i) {
    std::string w(s.substr(i, 4));
    for (char& c : w)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (w == "EXEC") return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view program(reinterpret_cast<const char*>(data), size);
  // Exec starts programs of the machine; a fuzzer must not run whatever it spells.
  if (MentionsExec(program)) return 0;
  poro::TDazuDavore zad;
  TStoppingHost host(zad);
  zad.Host = &host;
  zad.MaxStringLength = 1 << 20;  // the limit's rule, small enough to reach quickly
  zad.Define = {"FUZZ"};
  zad.DeclarePrototype = {"procedure Print(S:String);Index 1;",
                          "function Twice(X:Integer):Integer;Index 2;",
                          "function Name(I:Integer):String;Index 3;"};
  zad.ProcParam = [](const std::string&, int32_t, const poro::TZadArguments&, int& err) {
    err = 0;
  };
  zad.IntFuncParam = [](const std::string&, int32_t, const poro::TZadArguments& a, int& err,
                        int64_t& r) {
    if (a[0].IntValue < 0) err = -1;
    r = static_cast<int64_t>(static_cast<uint64_t>(a[0].IntValue) * 2);
  };
  zad.StrFuncParam = [](const std::string&, int32_t, const poro::TZadArguments& a, int&,
                        std::string& r) { r = std::to_string(a[0].IntValue); };
  zad.ErrorProc = [](int code, std::string& m) { m = "host error " + std::to_string(code); };
  zad.DefineIntegerObject("Obj", false, 1, 0);
  zad.IntObjParam = [](const std::string&, int32_t, uint8_t, int&, int64_t&) {};
  std::size_t start = 0;
  while (start <= program.size()) {
    std::size_t nl = program.find('\n', start);
    if (nl == std::string_view::npos) nl = program.size();
    zad.Source.emplace_back(program.substr(start, nl - start));
    start = nl + 1;
  }
  try {
    zad.Execute();
  } catch (const poro::EZadError&) {
  }
  if (zad.Running()) poro::fuzz::Broken("still running after Execute");
  return 0;
}
