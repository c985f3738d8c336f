// Tab and full-width-space expansion, indent text, and the bounded indent searches.
#include "editor/editor_edit_rules.h"

#include <algorithm>

#include "text/editor_screen_strings.h"

namespace poro {
namespace {

// Caps a run of `width` cells so it never crosses the fold: with wrapping on and WrapByte 10, a
// tab at line length 8 that wants 4 cells gets min(4, 10 - 8) = 2. The result is at least 1, so
// every expansion emits at least one space.
std::int64_t Limit(const TCellView& view, std::int64_t l, std::int64_t width) {
  if (view.WordWrap && view.WrapByte > 0)
    width = std::min<std::int64_t>(width, view.WrapByte - l % view.WrapByte);
  return std::max<std::int64_t>(1, width);
}

// The callback receives the output so far, the current line length and one character (a lead byte
// with its trail counts as one). It either appends its own replacement and returns true, or
// returns false so the character is copied unchanged. Line length is measured in output bytes, so
// earlier expansions move later tab stops.
template <typename Expand>
std::string ExpandEach(std::string_view text, Expand&& expand) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::int64_t line_start = 0;
  const size_t n = text.size();
  for (size_t k = 0; k < n;) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c == '\r' || c == '\n') {
      out.push_back(static_cast<char>(c));
      line_start = static_cast<std::int64_t>(out.size());
      ++k;
    } else if (IsLeadByte(c) && k + 1 < n) {
      if (!expand(out, static_cast<std::int64_t>(out.size()) - line_start, text.substr(k, 2)))
        out.append(text.substr(k, 2));
      k += 2;
    } else {
      if (!expand(out, static_cast<std::int64_t>(out.size()) - line_start, text.substr(k, 1)))
        out.push_back(static_cast<char>(c));
      ++k;
    }
  }
  return out;
}

}  // namespace

std::string ExpandTabs(std::string_view text, const TCellView& view) {
  // Clamped to 1 so that a zero or negative setting cannot cause a modulo by zero.
  const std::int64_t t = std::max(1, view.TabSpaceCount);
  return ExpandEach(text, [&](std::string& out, std::int64_t l, std::string_view ch) {
    if (ch != "\t") return false;
    // With a tab count of 4 and line length 6, this gives 4 - 6 % 4 = 2 spaces, reaching column 8.
    out.append(static_cast<size_t>(Limit(view, l, t - l % t)), ' ');
    return true;
  });
}

std::string ExpandWideSpaces(std::string_view text, const TCellView& view) {
  return ExpandEach(text, [&](std::string& out, std::int64_t l, std::string_view ch) {
    // Only the two-byte pair can match, so a lone byte is never replaced. At line length 3 the
    // pair becomes 1 space; at line length 4 it becomes 2.
    if (ch != "\x81\x40") return false;
    out.append(static_cast<size_t>(Limit(view, l, 2 - l % 2)), ' ');
    return true;
  });
}

std::string IndentText(std::int64_t width, bool tab_indent, int tab_space_count) {
  if (width <= 0) return {};
  const std::int64_t t = std::max(1, tab_space_count);
  // With tabs, width 10 and tab count 4 give two tabs and two spaces.
  if (!tab_indent) return std::string(static_cast<size_t>(width), ' ');
  return std::string(static_cast<size_t>(width / t), '\t') +
         std::string(static_cast<size_t>(width % t), ' ');
}

std::int64_t PrevSpaceIndent(const TEditorScreenStrings& doc, const TCellView& view,
                             std::int64_t row) {
  const std::int64_t count = doc.Count();
  const std::int64_t stop = std::max<std::int64_t>(0, row - kIndentSearchRows);
  for (std::int64_t r = std::min(row, count) - 1; r >= stop; --r) {
    // Only rows that begin a logical line: the row above must not be folded into this one.
    if (r > 0 && doc.GetRowAttribute(r - 1) == raWrapped) continue;
    const std::string_view text = doc.GetView(r);
    if (text.empty()) continue;
    return std::max<std::int64_t>(0, IndentWidth(view, text));
  }
  return 0;
}

std::int64_t UnindentTarget(const TEditorScreenStrings& doc, const TCellView& view,
                            std::int64_t row, std::int64_t col) {
  const std::int64_t count = doc.Count();
  if (row <= 0) return 0;
  // This is the first row of the caret's logical line, with `row` clamped to the last row (0 for
  // an empty document).
  const std::int64_t line_start = doc.LineStartRow(std::min(row, count > 0 ? count - 1 : 0));
  const std::int64_t stop = std::max<std::int64_t>(0, row - kIndentSearchRows);
  std::int64_t w = col;
  std::int64_t r = std::min(row - 1, count - 1);
  for (; r >= stop; --r) {
    w = std::max<std::int64_t>(0, IndentWidth(view, doc.GetView(r)));
    if (r == 0) break;
    // At or above the start of the caret's logical line, any narrower indent is the target. Below
    // that start (the caret line's own folded rows), a zero width means a fold and not an indent,
    // so it is skipped.
    if (r <= line_start && w < col) break;
    if (r > line_start && w != 0 && w < col) break;
  }
  if (r < stop) {
    // Gave up: one tab stop back.
    const std::int64_t t = std::max(1, view.TabSpaceCount);
    // With a tab count of 4, col 9 gives 8 and col 8 gives 4; col 0 gives (-1) / 4 * 4 = 0.
    return std::max<std::int64_t>(0, (col - 1) / t * t);
  }
  return w < col ? w : 0;
}

}  // namespace poro
