// Lines holding a key in all open documents, and the rows the results point at.
#include "workspace/search_results.h"

#include "platform/cp932_codec.h"
#include "search/search_buffer.h"
#include "text/editor_screen_strings.h"
#include "workspace/workspace.h"

namespace poro {
namespace {

// The whole name is tried first. When that fails, each character is converted on its own, and a
// name that is not valid UTF-8 gives "?".
std::string ShiftJisName(const std::string& utf8) {
  if (auto s = Cp932::EncodeUtf8(utf8)) return *s;
  std::string out;
  const auto chars = DecodeUtf8(utf8);
  if (!chars) return "?";
  for (char32_t ch : *chars) {
    const auto c = Cp932::FromUnicode(ch);
    out += c ? *c : std::string("\x81\x45");  // ・
  }
  return out;
}

}  // namespace

std::vector<std::int64_t> LinesContaining(const TEditorScreenStrings& doc, std::string_view key) {
  std::vector<std::int64_t> lines;
  const std::int64_t n = doc.Count();
  // An empty key or an empty document returns before any text is built.
  if (key.empty() || n == 0) return lines;
  // The text as one run, with the offset where each logical line starts.
  std::size_t size = 0;
  // This first pass only sizes the buffer. Only rows ending in CR LF add two bytes, since a
  // wrapped row continues the same logical line with nothing in between.
  for (std::int64_t r = 0; r < n; ++r)
    size += doc.GetView(r).size() + (doc.GetRowAttribute(r) == raCrlf ? 2 : 0);
  std::string text;
  text.reserve(size);
  std::vector<std::int64_t> line_starts{0};
  for (std::int64_t r = 0; r < n; ++r) {
    text.append(doc.GetView(r));
    // A new logical line starts only after a CR LF row, so line_starts holds one offset per
    // logical line, plus a final one equal to the text size when the last row ends in CR LF.
    if (doc.GetRowAttribute(r) == raCrlf) {
      text.append("\r\n");
      line_starts.push_back(static_cast<std::int64_t>(text.size()));
    }
  }
  const TSearchOptions options = TSearchOptions(soDown) | TSearchOptions(soNoMatchZenkaku);
  std::size_t line = 0;
  const auto text_end = static_cast<std::int64_t>(text.size());
  for (std::int64_t start = 0, length = 0;
       SearchBufferInWindows(text, start, length, key, options, 0, text_end);) {
    // Moves the line index past every start at or before the match. Matches come in ascending
    // order, so the index only ever moves forward.
    while (line + 1 < line_starts.size() && line_starts[line + 1] <= start)
      ++line;
    lines.push_back(static_cast<std::int64_t>(line));
    // The next line's start: one entry per line is enough.
    if (line + 1 >= line_starts.size()) break;
    start = line_starts[line + 1];
    length = 0;
  }
  return lines;
}

TSearchResults ListLinesContaining(const TWorkspace& workspace, std::string_view key) {
  TSearchResults results;
  for (int i = 0; i < workspace.PageCount(); ++i) {
    const TPage& page = workspace.Page(i);
    const TEditorScreenStrings& doc = page.Document();
    const std::vector<std::int64_t> lines = LinesContaining(doc, key);
    if (lines.empty()) continue;
    const std::string name = ShiftJisName(page.FileName());
    // Rows of the listed lines, walked once in order.
    std::int64_t row = 0, at_line = 0;
    const std::int64_t n = doc.Count();
    for (std::int64_t line : lines) {
      // Advances row, counting CR LF rows, until it reaches the first row of `line`. The lines
      // come ascending, so row and at_line carry over from item to item.
      for (; at_line < line && row < n; ++row)
        if (doc.GetRowAttribute(row) == raCrlf) ++at_line;
      results.Items.push_back({&page, line});
      results.Text += name;
      results.Text += '(';
      results.Text += std::to_string(line + 1);
      results.Text += "):  ";
      // Appends the wrapped rows of the line so the whole logical line is shown, stopping after
      // its first row that is not wrapped.
      for (std::int64_t r = row; r < n; ++r) {
        results.Text.append(doc.GetView(r));
        if (doc.GetRowAttribute(r) != raWrapped) break;
      }
      results.Text += "\r\n";
    }
  }
  return results;
}

std::int64_t RowOfLine(const TEditorScreenStrings& doc, std::int64_t line) {
  const std::int64_t n = doc.Count();
  // A negative line is rejected at once; a line past the last one gives -1 after the walk.
  if (line < 0) return -1;
  std::int64_t at = 0;
  for (std::int64_t r = 0; r < n; ++r) {
    if (at == line) return r;
    if (doc.GetRowAttribute(r) == raCrlf) ++at;
  }
  return -1;
}

}  // namespace poro
