#pragma once
// The ZAD built-in routines: one table row per routine, holding its prototype and its handler.

#include <span>
#include <vector>

#include "macro/zad_nodes.h"

namespace poro::zad {

// Where a built-in function leaves its value: in i, r, or the string s points to (the caller's
// own string, written in place and completely replaced).
struct TZadResult {
  int64_t i = 0;
  double r = 0;
  std::string* s = nullptr;
};

// Runs a built-in on the evaluated arguments of a call: integers in .i, reals in .r, strings
// in .s, in parameter order. A function leaves its value in the result member of its type; a
// procedure leaves nothing.
using TZadHandler = void (*)(TRun& x, std::vector<Slot>& args, TZadResult& result);

struct TZadBuiltin {
  const char* Prototype;  // declared at creation, built-in flag set
  TZadHandler Handler;
};

// Every built-in, in declaration order.
std::span<const TZadBuiltin> ZadBuiltins();

// The row whose index and signature a routine declared built-in has; null when there is none.
const TZadBuiltin* FindZadBuiltin(const TZadRoutine& routine);

// The call of a built-in whose arguments have been parsed.
ExprPtr MakeBuiltinCall(const TZadRoutine& routine, const TZadBuiltin& builtin,
                        std::vector<ExprPtr> args);

}  // namespace poro::zad
