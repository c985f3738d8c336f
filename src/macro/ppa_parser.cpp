// The ZAD tokenizer: symbols, words, numbers, strings and comments read from CP932 text.

#include "macro/ppa_parser.h"

#include "text/dbcs.h"

namespace poro {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

// Copies the text and appends a NUL, so every lookahead such as s[p + 1] stops at that terminator
// instead of reading past the end. The first token is read at once, so Kind and Text are valid
// straight after construction.
TPPAParser::TPPAParser(std::string_view text) : text_(text) {
  text_.push_back('\0');
  Next();
}

void TPPAParser::Next() {
  const char* s = text_.c_str();
  std::size_t p = pos_;
  // Every byte up to 32 is skipped, which covers space, tab, CR and LF. The unsigned cast keeps
  // bytes of 0x80 and above, such as double-byte characters, out of the skip.
  while (s[p] != '\0' && static_cast<unsigned char>(s[p]) <= 32)
    ++p;
  start_ = p;
  char c = s[p];
  if (c == '\0') {
    kind_ = ptEOF;
  } else if (c == '/' && s[p + 1] == '/') {
    while (s[p] != '\0' && s[p] != '\n' && s[p] != '\r')
      ++p;
    kind_ = ptComment;
  } else if (c == '\'') {
    ++p;
    while (s[p] != '\0') {
      if (s[p] == '\'') {
        if (s[p + 1] == '\'') {
          p += 2;
          continue;
        }
        ++p;
        break;
      }
      ++p;
    }
    kind_ = ptString;
  } else if (c == '$') {
    ++p;
    while (IsHexDigit(s[p]))
      ++p;
    kind_ = ptInteger;
  } else if (c == '#') {
    ++p;
    if (s[p] == '$') {
      ++p;
      while (IsHexDigit(s[p]))
        ++p;
    } else {
      while (IsDigit(s[p]))
        ++p;
    }
    kind_ = ptString;
  } else if ((c == ':' && s[p + 1] == '=') || (c == '<' && (s[p + 1] == '=' || s[p + 1] == '>')) ||
             (c == '>' && s[p + 1] == '=') || (c == '.' && s[p + 1] == '.')) {
    p += 2;
    kind_ = ptOperator2;
  } else if (IsDigit(c)) {
    while (IsDigit(s[p]))
      ++p;
    kind_ = ptInteger;
    auto exponent = [&] {  // s[p] is E or e
      ++p;
      if (s[p] == '+' || s[p] == '-') ++p;
      while (IsDigit(s[p]))
        ++p;
    };
    // For "3.14e-2" this reads the whole token. For "1.e3" the '.' and the exponent are taken. For
    // "1..5" only "1" is taken.
    if (s[p] == '.') {
      kind_ = ptReal;
      if (IsDigit(s[p + 1])) {
        ++p;
        while (IsDigit(s[p]))
          ++p;
        if (s[p] == 'E' || s[p] == 'e') exponent();
      } else if (s[p + 1] == 'E' || s[p + 1] == 'e') {
        ++p;
        exponent();
      }
      // Otherwise the token ends before the '.', still a real ("1..5").
    } else if (c = s[p]; c == 'E' || c == 'e') {
      kind_ = ptReal;
      exponent();
    }
  } else if (IsLetter(c)) {
    while (IsLetter(s[p]) || IsDigit(s[p]))
      ++p;
    kind_ = ptIdentifier;
  } else {
    ++p;
    kind_ = ptSymbol;
  }
  // pos_ marks where the next call starts scanning; start_ stays at the current token for Text and
  // Offset.
  pos_ = p;
}

std::string TPPAParser::UpperText() const {
  return ZadUpper(Text());
}

bool TPPAParser::Accept(std::string_view s) {
  // At EOF, Text is empty, and this guard keeps an empty s from matching and advancing past the
  // end.
  if (kind_ == ptEOF || !ZadSameText(Text(), s)) return false;
  Next();
  return true;
}

std::string ZadUpper(std::string_view s) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(out[i]);
    // A lead byte makes the loop skip its trail byte. A lead byte in the last position has no
    // trail and is handled as a single byte.
    if (IsLeadByte(b) && i + 1 < out.size()) {
      ++i;
    } else if (b >= 'a' && b <= 'z') {
      out[i] = static_cast<char>(b - 32);
    }
  }
  return out;
}

bool ZadSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x == y) {
      // Equal lead bytes force an exact compare of the trail bytes. For example, a trail byte 'a'
      // never matches 'A', even though single-byte 'a' does.
      if (IsLeadByte(x) && i + 1 < a.size()) {  // the trail bytes must match exactly
        ++i;
        if (a[i] != b[i]) return false;
      }
      continue;
    }
    // Only bytes that differ are case-folded, so "Begin" and "BEGIN" compare equal.
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string RemoveZadComments(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    std::string joined;
    // Each line is tokenized on its own, so a string or comment never spans two lines.
    TPPAParser p(line);
    for (; p.Kind() != ptEOF; p.Next()) {
      if (p.Kind() == ptComment) continue;
      // Tokens are rejoined with single spaces, so "a:=1 // x" becomes "a := 1".
      if (!joined.empty()) joined.push_back(' ');
      joined.append(p.Text());
    }
    // Trailing white space can only come from an unterminated string, as in "'abc  ", whose spaces
    // run to the end.
    while (!joined.empty() && static_cast<unsigned char>(joined.back()) <= 32)
      joined.pop_back();
    // Lines holding only white space or a comment are dropped.
    if (joined.empty()) continue;
    // CR LF goes between lines and never after the last one.
    if (!out.empty()) out.append("\r\n");
    out.append(joined);
  }
  return out;
}

}  // namespace poro
