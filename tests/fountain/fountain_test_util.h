#pragma once
// Helpers shared by the tokenizer tests.

#include <cstdint>
#include <memory>
#include <vector>

#include "fountain/editor_fountain.h"
#include "text/row_parser.h"
#include "text/string_list.h"

namespace poro::testing {

// A fountain with the main window's settings, colours and reserved words.
inline std::unique_ptr<TEditorFountain> MainFountain() {
  auto f = MakeComponent<TEditorFountain>();
  SetMainWindowDefaults(*f);
  return f;
}

// The state at the start of every row of `list` and after its last row, carried row by row.
inline std::vector<TRowAttributeData> CarryAll(TRowParser& parser, TEditorStringList& list) {
  std::vector<TRowAttributeData> out;
  TRowAttributeData d;
  d.BracketIndex = -1;
  for (std::int64_t i = 0; i < list.GetCount(); ++i) {
    d.RowAttribute = static_cast<std::uint8_t>(list.GetRowAttribute(i));
    out.push_back(d);
    parser.UpdateRowAttributeData(i, list, d);
    d.PrevRowAttribute = static_cast<std::uint8_t>(list.GetRowAttribute(i));
  }
  out.push_back(d);
  return out;
}

}  // namespace poro::testing
