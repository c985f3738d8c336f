#pragma once
// Tokenizer of search expressions. The expression is CP932 bytes; a lead byte and the byte
// after it form one 16-bit character code (lead * 256 + trail).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace poro {

// A syntax error in an expression. ErrorPos is the 1-based byte position in the expression at
// which the error was found (one past the end when the expression ended too early).
class ERegExpParser : public std::runtime_error {
 public:
  ERegExpParser(const std::string& message, int error_pos)
      : std::runtime_error(message), ErrorPos(error_pos) {}
  int ErrorPos;
};

enum TREToken {
  tkChar = 0,
  tkCharRange = 1,
  tkUnion = 2,
  tkLPar = 3,
  tkRPar = 4,
  tkStar = 5,
  tkPlus = 6,
  tkQMark = 7,
  tkLBra = 8,
  tkLBraNeg = 9,
  tkRBra = 10,
  tkDot = 11,
  tkLHead = 12,
  tkLTail = 13,
  tkEnd = 14,
};

// Error texts shared by the scanner and the parser.
namespace re_msg {
inline constexpr const char* kNeedCharAfterBackslash = "\"\\\"の次には文字が必要です。";
inline constexpr const char* kBadHex = "不正な１６進数コード表記です。";
inline constexpr const char* kBadOctal = "不正な８進数コード表記です。";
inline constexpr const char* kNeedRBracket = "右ブラケット\"]\"が必要です";
inline constexpr const char* kBadRange = "不正なキャラクタ範囲です";
inline constexpr const char* kExtraChars = "正規表現に余分な文字があります";
inline constexpr const char* kNeedRPar = "右(閉じ)括弧が必要です";
inline constexpr const char* kNeedPrimary = "普通の文字、または左括弧\"(\"が必要です";
inline constexpr const char* kBadClass = "不正なキャラクタクラス指定です。";
inline constexpr const char* kBadDbcs = "不正な２バイト文字コードです。";
inline constexpr const char* kTooComplex = "正規表現が複雑すぎます。";
}  // namespace re_msg

class TREScanner {
 public:
  explicit TREScanner(std::string_view expression);

  // Reads the next token into Token (and Code / Code2) and returns it.
  TREToken GetToken();

  TREToken Token = tkEnd;
  uint16_t Code = 0;   // tkChar, and the low end of tkCharRange
  uint16_t Code2 = 0;  // the high end of tkCharRange
  // Byte offsets (0-based) of the current token in the expression: [TokenStart, TokenEnd).
  size_t TokenStart = 0;
  size_t TokenEnd = 0;

  std::string_view Expression() const { return expr_; }

 private:
  struct Ch {
    uint16_t code;
    bool end;
  };
  Ch GetChar();
  Ch Peek();
  uint16_t Escape();
  [[noreturn]] void Fail(const char* message, size_t pos) const;
  TREToken ScanClass();

  std::string_view expr_;
  size_t pos_ = 0;
  bool in_class_ = false;
};

}  // namespace poro
