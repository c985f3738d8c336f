#pragma once
// The ZAD built-in routines: one table row per routine, holding its prototype and its handler.

#include <span>
#include <vector>

#include "macro/zad_nodes.h"

namespace poro::zad {

// Runs a built-in on the evaluated arguments of a call: integers in .i, reals in .r, strings
// in .s, in parameter order. A function leaves its value in the result slot's member of its
// type (the string completely replaced); a procedure leaves nothing.
using TZadHandler = void (*)(TRun& x, std::vector<Slot>& args, Slot& result);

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
