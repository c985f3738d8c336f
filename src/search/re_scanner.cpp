// The tokenizer of search expressions.
#include "search/re_scanner.h"

#include "text/dbcs.h"

namespace poro {

// Only a view of the expression is kept, so the text must outlive the scanner.
TREScanner::TREScanner(std::string_view expression) : expr_(expression) {}

// Turns pos, a 0-based byte offset, into the 1-based ErrorPos; pos equal to the length reports one
// past the end.
void TREScanner::Fail(const char* message, size_t pos) const {
  throw ERegExpParser(message, static_cast<int>(pos) + 1);
}

// At the end this returns code 0 with end set and does not advance. A lead byte and its trail form
// one code, e.g. 0x82 0xA0 gives 0x82A0; a lead byte in the last position fails at its own offset.
TREScanner::Ch TREScanner::GetChar() {
  if (pos_ >= expr_.size()) return {0, true};
  unsigned char b = static_cast<unsigned char>(expr_[pos_]);
  if (IsLeadByte(b)) {
    if (pos_ + 1 >= expr_.size()) Fail(re_msg::kBadDbcs, pos_);
    uint16_t code = static_cast<uint16_t>(b << 8 | static_cast<unsigned char>(expr_[pos_ + 1]));
    pos_ += 2;
    return {code, false};
  }
  ++pos_;
  return {b, false};
}

TREScanner::Ch TREScanner::Peek() {
  size_t save = pos_;
  Ch c = GetChar();
  pos_ = save;
  return c;
}

// Reads the character after a backslash (the backslash is already consumed).
uint16_t TREScanner::Escape() {
  size_t at = pos_;
  Ch c = GetChar();
  if (c.end) Fail(re_msg::kNeedCharAfterBackslash, at);
  switch (c.code) {
    case 'b':
      return 8;
    case 'n':
      return 10;
    case 'r':
      return 13;
    case 't':
      return 9;
    // Up to four hex digits: \x12345 takes 1234 and leaves 5 for the next token; with no digit at
    // all it fails just after the x.
    case 'x': {
      uint32_t v = 0;
      int digits = 0;
      while (digits < 4 && pos_ < expr_.size()) {
        char d = expr_[pos_];
        int x;
        if (d >= '0' && d <= '9') {
          x = d - '0';
        } else if (d >= 'A' && d <= 'F') {
          x = d - 'A' + 10;
        } else if (d >= 'a' && d <= 'f') {
          x = d - 'a' + 10;
        } else {
          break;
        }
        v = v * 16 + static_cast<uint32_t>(x);
        ++digits;
        ++pos_;
      }
      if (digits == 0) Fail(re_msg::kBadHex, pos_);
      return static_cast<uint16_t>(v);
    }
    default:
      break;
  }
  // Up to six octal digits: \177777 gives 0xFFFF, while \200000 exceeds it and fails at its first
  // digit. 8 and 9 fall through as themselves.
  if (c.code >= '0' && c.code <= '7') {
    uint32_t v = c.code - '0';
    int digits = 1;
    while (digits < 6 && pos_ < expr_.size() && expr_[pos_] >= '0' && expr_[pos_] <= '7') {
      v = v * 8 + static_cast<uint32_t>(expr_[pos_] - '0');
      ++digits;
      ++pos_;
    }
    if (v > 0xFFFF) Fail(re_msg::kBadOctal, at);
    return static_cast<uint16_t>(v);
  }
  // Any other character, metacharacters included, stands for itself, so \. is a literal dot.
  return c.code;
}

// Reads one class item per call. An unescaped ] closes the class even as the first item, while \]
// is an item. The character after an item is read ahead and, unless it is -, rewound so the next
// call reads it again.
TREToken TREScanner::ScanClass() {
  size_t at = pos_;
  Ch a = GetChar();
  if (a.end) Fail(re_msg::kNeedRBracket, at);
  if (a.code == ']') {
    in_class_ = false;
    return tkRBra;
  }
  uint16_t lo = a.code == '\\' ? Escape() : a.code;
  size_t before_b = pos_;
  Ch b = GetChar();
  if (b.end) Fail(re_msg::kNeedRBracket, before_b);
  if (b.code == '-') {
    size_t before_c = pos_;
    Ch c = GetChar();
    if (c.end) Fail(re_msg::kNeedRBracket, before_c);
    if (c.code == ']') {
      pos_ = before_b;  // "-" reads as a plain character, "]" closes the class
      Code = lo;
      return tkChar;
    }
    uint16_t hi = c.code == '\\' ? Escape() : c.code;
    // Ranges are ordered by code: [z-a] fails at the offset of z.
    if (hi < lo) Fail(re_msg::kBadRange, before_c);
    Code = lo;
    Code2 = hi;
    return tkCharRange;
  }
  pos_ = before_b;
  Code = lo;
  return tkChar;
}

// Code and Code2 are cleared first, so other tokens report 0 there. While a class is open, every
// call goes to ScanClass until its ].
TREToken TREScanner::GetToken() {
  TokenStart = pos_;
  Code = Code2 = 0;
  if (in_class_) {
    Token = ScanClass();
    TokenEnd = pos_;
    return Token;
  }
  Ch c = GetChar();
  if (c.end) {
    Token = tkEnd;
  } else {
    switch (c.code) {
      case '|':
        Token = tkUnion;
        break;
      case '(':
        Token = tkLPar;
        break;
      case ')':
        Token = tkRPar;
        break;
      case '*':
        Token = tkStar;
        break;
      case '+':
        Token = tkPlus;
        break;
      case '?':
        Token = tkQMark;
        break;
      case ']':
        Token = tkRBra;
        break;
      case '.':
        Token = tkDot;
        break;
      case '^':
        Token = tkLHead;
        Code = '^';
        break;
      case '$':
        Token = tkLTail;
        Code = '$';
        break;
      // [^ opens a negated class; otherwise the peeked character is put back as the first class
      // item.
      case '[': {
        size_t at = pos_;
        Ch n = GetChar();
        if (n.end) Fail(re_msg::kNeedRBracket, at);
        if (n.code == '^') {
          Token = tkLBraNeg;
        } else {
          pos_ = at;
          Token = tkLBra;
        }
        in_class_ = true;
        break;
      }
      case '\\':
        Token = tkChar;
        Code = Escape();
        break;
      default:
        Token = tkChar;
        Code = c.code;
        break;
    }
  }
  TokenEnd = pos_;
  return Token;
}

}  // namespace poro
