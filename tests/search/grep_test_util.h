#pragma once
// Helpers shared by the grep tests: temporary files and a reference matcher written as a plain
// walk from every start position over the text read as 16-bit codes.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "search/grep.h"
#include "text/dbcs.h"

namespace poro::grep_test {

using Hits = std::vector<std::pair<int64_t, std::string>>;

inline std::filesystem::path TempDir() {
  static std::filesystem::path dir = [] {
    auto base = std::filesystem::temp_directory_path() / "poro_grep_test";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    return base;
  }();
  return dir;
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Greps one file with the given block size.
inline Hits GrepText(TGrep& g, const std::string& text, size_t block = 102400) {
  auto path = TempDir() / "text.txt";
  WriteFile(path, text);
  Hits hits;
  g.BlockSize = block;
  g.OnMatch = [&](TGrep&, const RE_LineInfo_t& li) { hits.emplace_back(li.LineNo, li.Line); };
  g.GrepFile(path.string());
  return hits;
}

inline Hits GrepText(const std::string& pattern, const std::string& text, size_t block = 102400) {
  TGrep g;
  g.SetRegExp(pattern);
  return GrepText(g, text, block);
}

// The lines of a text as the file loader cuts them (CR LF, lone CR, lone LF), NUL as a space.
inline std::vector<std::string> LoaderLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  bool open = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur.push_back(c == '\0' ? ' ' : c);
      open = true;
    }
  }
  if (open) lines.push_back(cur);
  return lines;
}

// The reading rules of the grep reader, transcribed plainly: one LF before the data, NUL as
// a space, CR LF and a lone CR as LF, an LF after data that does not end with a break, and a
// lead byte before a break or the end as a character of its own.
inline std::vector<uint16_t> CodeStream(const std::string& text) {
  std::string b = "\n";
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i] == '\0' ? ' ' : text[i];
    if (c == '\r') {
      b.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      b.push_back(c);
    }
  }
  if (b.back() != '\n') b.push_back('\n');
  std::vector<uint16_t> codes;
  for (size_t i = 0; i < b.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(b[i]);
    if (IsLeadByte(x) && i + 1 < b.size() && b[i + 1] != '\n') {
      codes.push_back(static_cast<uint16_t>(x << 8 | static_cast<unsigned char>(b[i + 1])));
      ++i;
    } else {
      codes.push_back(x);
    }
  }
  return codes;
}

// The walk from every start position: read a code at the start cursor, follow the automaton
// through the following codes until a final state (report the start cursor's line and go on
// from the break that ends it) or no transition (go on from the next start). Running out of
// codes fails only that attempt.
inline Hits ReferenceGrep(const TRegularExpression& re, const std::string& text) {
  Hits hits;
  if (text.empty()) return hits;
  if (re.IsSimpleString() && re.SimpleString().empty()) return hits;
  std::vector<uint16_t> codes = CodeStream(text);
  std::vector<std::string> lines = LoaderLines(text);
  int64_t line = 0;  // lines whose start the cursor has passed
  for (size_t p = 0; p < codes.size(); ++p) {
    if (codes[p] == '\n') ++line;
    int s = re.NextState(re.InitialState(), codes[p]);
    size_t j = p + 1;
    while (s >= 0) {
      if (re.CurrentDFA().IsFinal(s)) {
        if (line <= static_cast<int64_t>(lines.size())) {
          hits.emplace_back(line, lines[static_cast<size_t>(line - 1)]);
          // Reading the line moves the start cursor to the LF that ends it.
          size_t q = p + 1;
          while (q < codes.size() && codes[q] != '\n')
            ++q;
          p = q - 1;
        }
        break;
      }
      if (j >= codes.size()) break;
      s = re.NextState(s, codes[j++]);
    }
  }
  return hits;
}

}  // namespace poro::grep_test
