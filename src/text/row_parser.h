#pragma once
// What the document needs from a tokenizer to keep colouring state current: the row step
// that carries parser state from the start of one row to the start of the next. The
// tokenizer framework implements it; the document never sees token kinds or colours.

#include <cstdint>
#include <memory>

#include "text/string_list.h"

namespace poro {

class TRowParser {
 public:
  virtual ~TRowParser() = default;
  // `data` holds the state at the start of `row` of `rows`; on return it holds the state at the
  // start of row + 1. `data.RowAttribute` is the attribute of `row` on entry.
  virtual void UpdateRowAttributeData(std::int64_t row, const TRowAttributeStringList& rows,
                                      TRowAttributeData& data) = 0;
};

// Hands out one parser per re-colouring run (a view supplies it from its fountain).
class TRowParserSource {
 public:
  virtual ~TRowParserSource() = default;
  virtual std::unique_ptr<TRowParser> CreateRowParser() = 0;
};

}  // namespace poro
