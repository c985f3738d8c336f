#pragma once
// The tokenizer of the ZAD macro language. It reads CP932 text byte by byte: a double-byte
// character outside a string or comment comes out as single-byte symbols, so it can never
// form an identifier or an operator.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace poro {

enum TPPATokenKind : uint8_t {
  ptEOF = 0,
  ptSymbol = 1,
  ptString = 2,
  ptInteger = 3,
  ptReal = 4,
  ptComment = 7,
  ptIdentifier = 8,
  ptOperator2 = 100,
};

class TPPAParser {
 public:
  // Copies the text and reads the first token. A NUL byte ends the text.
  explicit TPPAParser(std::string_view text);

  void Next();
  TPPATokenKind Kind() const { return kind_; }
  std::string_view Text() const { return std::string_view(text_).substr(start_, pos_ - start_); }
  std::string UpperText() const;
  // 0-based position of the current token's first byte.
  std::size_t Offset() const { return start_; }
  // Reads the next token when the current one equals s ignoring ASCII case.
  bool Accept(std::string_view s);

 private:
  std::string text_;  // always ends with a NUL
  std::size_t pos_ = 0;
  std::size_t start_ = 0;
  TPPATokenKind kind_ = ptEOF;
};

// ASCII upper-casing that steps over double-byte characters, so a trail byte in the letter
// range is never changed.
std::string ZadUpper(std::string_view s);
// True when a and b are equal ignoring ASCII case.
bool ZadSameText(std::string_view a, std::string_view b);

// Removes comments from program lines: each line's non-comment tokens joined by single spaces,
// empty lines dropped, the lines joined with CR LF.
std::string RemoveZadComments(const std::vector<std::string>& lines);

}  // namespace poro
