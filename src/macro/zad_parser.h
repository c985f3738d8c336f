#pragma once
// The ZAD parser's entry points: one statement of the program, and one prototype line.

#include <cstdint>
#include <memory>
#include <string>

#include "macro/zad_runtime.h"

namespace poro::zad {

// The statement over the tokens [b, e) of the run. A statement that does not parse becomes a
// node that raises its error when it runs.
StmtPtr ParseStatement(TRun& x, uint32_t b, uint32_t e);

// The routine a prototype line declares. With a run, a name it already declares is refused.
std::unique_ptr<TZadRoutine> ParsePrototype(const std::string& line, const TRun* x);

}  // namespace poro::zad
