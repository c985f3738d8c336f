// poro-zad SCRIPT: runs a ZAD program file (CP932) without the editor.
//
// Print writes its argument as a line of UTF-8 to stdout; MessageBox writes its text to
// stderr and answers OK; InputBox answers its default. The routines and objects of the macro
// window that need a document fail as they do with no document open. An error prints the
// interpreter's message on one line of stderr and ends with status 1.

#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "macro/dazu_davore.h"
#include "platform/cp932_codec.h"
#include "text/dbcs.h"

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) {
  g_interrupted = 1;
}

std::string ToUtf8(const std::string& cp932) {
  for (char c : cp932)
    if (static_cast<unsigned char>(c) >= 0x80) return poro::Cp932::DecodeToUtf8(cp932);
  return cp932;
}

// The error codes of the macro window's routines and their messages.
constexpr int kErrInternal = -1;

void ErrorMessage(int code, std::string& message) {
  switch (code) {
    case -1:
      message = "ユーザー定義手続き/関数の内部エラーです。";
      break;
    case -2:
      message = "PageActive手続きで無効なぽろエディタページインデックスが指定されたました";
      break;
    case -3:
      message = "LineSet手続きで無効な行が指定されました";
      break;
    case -4:
      message = "Rowプロパティは1以上を設定してください";
      break;
    default:
      message.clear();
      break;
  }
}

class CommandLineHost : public poro::TZadHost {
 public:
  explicit CommandLineHost(poro::TDazuDavore& zad) : zad_(zad) {}

  // Ctrl+C stops the program the way Esc does in the macro window.
  void ProcessMessages() override {
    if (g_interrupted) {
      g_interrupted = 0;
      zad_.Stop();
    }
  }
  int64_t MessageBox(const std::string& text, const std::string&, int64_t) override {
    std::fflush(stdout);
    std::string line = ToUtf8(text);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    return 1;  // IDOK
  }
  std::string InputBox(const std::string&, const std::string&,
                       const std::string& default_value) override {
    return default_value;
  }
  // There is no desktop to open a file with: "no association".
  int64_t Shell(const std::string&, const std::string&) override { return 31; }

 private:
  poro::TDazuDavore& zad_;
};

void PrintLine(const std::string& s) {
  std::string line = ToUtf8(s);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
}

void Fail(std::string message) {
  std::fflush(stdout);
  for (char& c : message)
    if (c == '\r' || c == '\n') c = ' ';
  message.push_back('\n');
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: poro-zad SCRIPT\n", stderr);
    return 1;
  }
  static char out_buffer[1 << 16];
  std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);

  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    Fail(std::string("ファイルを開けません: ") + argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  poro::TDazuDavore zad;
  CommandLineHost host(zad);
  zad.Host = &host;
  zad.Define = {"ZAD For PoroEditor", "VER124"};
  zad.DeclarePrototype = {
      "function Sqrt(Var: Real): Real;Index 1;",
      "procedure Print(S:String);Index 1;",
      "procedure PageActive(Indx:Integer);Index 2;",
      "procedure LineSet(Indx:Integer;Value:string);Index 3;",
      "procedure LineAdd(Value:string);Index 4;",
      "procedure DelStr(Count:Integer);Index 5;",
      "function Lines(Indx:Integer):string;Index 1;",
  };
  zad.ProcParam = [](const std::string&, int32_t index, const poro::TZadArguments& args, int& err) {
    if (index == 1) {
      PrintLine(args[0].StrValue);
    } else {
      err = kErrInternal;  // no document is open
    }
  };
  zad.RealFuncParam = [](const std::string&, int32_t index, const poro::TZadArguments& args, int&,
                         double& result) {
    if (index == 1) result = std::sqrt(args[0].RealValue);
  };
  zad.StrFuncParam = [](const std::string&, int32_t, const poro::TZadArguments&, int& err,
                        std::string&) { err = kErrInternal; };
  zad.IntObjParam = [](const std::string&, int32_t, uint8_t mode, int& err, int64_t&) {
    if (mode == 0 || mode == 1) err = kErrInternal;  // no editor to read or change
  };
  zad.StrObjParam = [](const std::string&, int32_t, uint8_t, int&, std::string&) {};
  zad.ErrorProc = ErrorMessage;

  std::signal(SIGINT, OnInterrupt);
  try {
    zad.DefineIntegerObject("ForeColor", false, 1, 0);
    zad.DefineIntegerObject("BackColor", false, 2, 0);
    zad.DefineIntegerObject("Col", false, 3, 0);
    zad.DefineIntegerObject("Row", false, 4, 0);
    poro::SplitLines(text, zad.Source);
    zad.Execute();
  } catch (const std::exception& e) {
    Fail(e.what());
    return 1;
  }
  std::fflush(stdout);
  return 0;
}
