#pragma once
// Listing every line that holds a key in all open documents, for the results pane, and the
// jump back from a result. Results point at the page's document, not at a tab position, so a
// jump after tabs were closed or moved lands in the right document or says that it is gone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace poro {

class TPage;
class TWorkspace;
class TEditorScreenStrings;

struct TResultLine {
  const TPage* Page = nullptr;
  std::int64_t Line = 0;  // logical line, 0-based
};

struct TSearchResults {
  std::vector<TResultLine> Items;
  // The pane's text: one line per item, "name(line):  text", each ending with CR LF.
  std::string Text;
};

// The logical lines of a document that hold `key`, each once, in order. The key is compared
// with letter case and character width folded (as the search engine folds them with width
// folding on), over the document's text as one run.
std::vector<std::int64_t> LinesContaining(const TEditorScreenStrings& doc, std::string_view key);

// Every line of every page holding the key, page by page; a split page's document is listed
// once. Names are shown in Shift-JIS (a character without a Shift-JIS form as "・").
TSearchResults ListLinesContaining(const TWorkspace& workspace, std::string_view key);

// The first row of a logical line, or -1 when the document has no such line.
std::int64_t RowOfLine(const TEditorScreenStrings& doc, std::int64_t line);

}  // namespace poro
