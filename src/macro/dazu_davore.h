#pragma once
// TDazuDavore: the interpreter of the ZAD macro language.
//
// A program is tokenized once per run. Each statement is parsed the first time it is reached
// and kept for the rest of the run; a statement that does not parse keeps its error and
// raises it whenever it is executed, so errors still appear only when their statement runs.
// Values: Integer (64-bit), Real (double), String (CP932 bytes). Booleans are -1 and 0.
//
// The desktop side (pumping events, message and input boxes, opening files with the shell)
// is reached through TZadHost; the host's own routines and objects through the callbacks.
// Messages of errors are UTF-8.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace poro {

// Raised for every error of a program; what() is the message to show.
class EZadError : public std::runtime_error {
 public:
  explicit EZadError(const std::string& message) : std::runtime_error(message) {}
};

enum TZadType : uint8_t { ztInteger = 0, ztReal = 1, ztString = 2 };

// One parameter of a routine, holding the argument of the call being made.
struct TParameterCell {
  std::string Name;  // upper case
  TZadType Type = ztInteger;
  int64_t IntValue = 0;
  double RealValue = 0;
  std::string StrValue;
};
using TZadArguments = std::vector<TParameterCell>;

// A variable, constant or host object.
struct TZadCell {
  std::string Name;  // as defined
  bool BuiltIn = false;
  bool ReadOnly = false;
  bool IsObject = false;
  TZadType Type = ztInteger;
  int64_t IntValue = 0;
  double RealValue = 0;
  std::string StrValue;
  int32_t Index = 0;
};

struct TZadRoutine {
  std::string Name;  // upper case
  bool BuiltIn = false;
  bool IsFunction = false;
  int32_t Index = 0;
  TZadArguments Parameters;
  TZadType ResultType = ztInteger;
};

// What the interpreter needs from the desktop. The macro window implements it; the
// command-line runner has its own.
class TZadHost {
 public:
  virtual ~TZadHost() = default;
  // Handles pending user input; called at the start of every statement list and while the
  // program waits. It may call TDazuDavore::Stop.
  virtual void ProcessMessages() = 0;
  // Shows a message box; returns the button pressed (IDOK = 1, ...).
  virtual int64_t MessageBox(const std::string& text, const std::string& caption,
                             int64_t flags) = 0;
  // Asks for a line of text; returns the default when cancelled.
  virtual std::string InputBox(const std::string& caption, const std::string& prompt,
                               const std::string& default_value) = 0;
  // Opens a file or program with the desktop's "open" action; returns a value above 32 on
  // success, an error code (0 to 32) otherwise.
  virtual int64_t Shell(const std::string& path, const std::string& cmdline) = 0;
};

class TDazuDavore {
 public:
  using TProcParamEvent = std::function<void(const std::string& ProcName, int32_t Index,
                                             const TZadArguments& Argument, int& Err_CD)>;
  using TIntFuncParamEvent =
      std::function<void(const std::string& FuncName, int32_t Index, const TZadArguments& Argument,
                         int& Err_CD, int64_t& ResultValue)>;
  using TRealFuncParamEvent =
      std::function<void(const std::string& FuncName, int32_t Index, const TZadArguments& Argument,
                         int& Err_CD, double& ResultValue)>;
  using TStrFuncParamEvent =
      std::function<void(const std::string& FuncName, int32_t Index, const TZadArguments& Argument,
                         int& Err_CD, std::string& ResultValue)>;
  using TErrorProcEvent = std::function<void(int Error_CD, std::string& Err_Message)>;
  using TIntObjParamEvent = std::function<void(const std::string& ObjName, int32_t Index,
                                               uint8_t GS_Mode, int& Err_CD, int64_t& Value)>;
  using TRealObjParamEvent = std::function<void(const std::string& ObjName, int32_t Index,
                                                uint8_t GS_Mode, int& Err_CD, double& Value)>;
  using TStrObjParamEvent = std::function<void(const std::string& ObjName, int32_t Index,
                                               uint8_t GS_Mode, int& Err_CD, std::string& Value)>;
  using TPauseProcEvent = std::function<void()>;

  TDazuDavore();
  ~TDazuDavore();
  TDazuDavore(const TDazuDavore&) = delete;
  TDazuDavore& operator=(const TDazuDavore&) = delete;

  // Symbols tested by IsDefine, the program, and prototype lines of host routines (re-read at
  // every Execute). Lines are CP932.
  std::vector<std::string> Define;
  std::vector<std::string> Source;
  std::vector<std::string> DeclarePrototype;

  TZadHost* Host = nullptr;  // not owned; without one the program runs headless

  // The longest string a program may build, in bytes; a longer one raises "文字列が長すぎます".
  // 2.5 times the longest line the editor is measured with (a 100 MB single-line file), so a
  // macro can still read and rewrite such a line, while a runaway "s := s + s" stops at about
  // 0.75 GB in use (the variable, the copy being appended and the result).
  std::size_t MaxStringLength = std::size_t{256} << 20;

  TProcParamEvent ProcParam;
  TIntFuncParamEvent IntFuncParam;
  TRealFuncParamEvent RealFuncParam;
  TStrFuncParamEvent StrFuncParam;
  TErrorProcEvent ErrorProc;
  TIntObjParamEvent IntObjParam;
  TRealObjParamEvent RealObjParam;
  TStrObjParamEvent StrObjParam;
  TPauseProcEvent PauseProc;

  // Runs Source. Errors propagate as EZadError. A call while a run is in progress (from a
  // callback) is refused with an error and leaves the running program alone.
  void Execute();
  // While running: ends the run at its next check and raises "実行を中断しました" in the
  // caller's context. Does nothing otherwise.
  void Stop();
  bool Running() const;

  void DefineInteger(const std::string& Name, bool ReadOnly, int64_t Value);
  void DefineIntegerObject(const std::string& Name, bool ReadOnly, int32_t Index, int64_t Value);
  void DefineString(const std::string& Name, const std::string& Value, int32_t Index, bool IsObject,
                    bool ReadOnly);
  void DeclareRoutine(const std::string& PrototypeLine, bool BuiltIn);

  // Lookups (case-insensitive); null when absent. Variables of a run stay until the next run.
  const TZadCell* FindVariable(std::string_view name) const;
  const TZadRoutine* FindProcedure(std::string_view name) const;
  const TZadRoutine* FindFunction(std::string_view name) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace poro
