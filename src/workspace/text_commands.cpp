// Quote copy, line breaks every N bytes, and case conversion on CP932 text.
#include "workspace/text_commands.h"

#include "text/dbcs.h"

namespace poro {

std::vector<std::string_view> SplitAtCrLf(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
       at = text.find("\r\n", from)) {
    pieces.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

std::string QuoteText(std::string_view selection, std::string_view quote) {
  std::string out;
  for (std::string_view piece : SplitAtCrLf(selection)) {
    out += quote;
    out += piece;
    out += "\r\n";
  }
  return out;
}

std::int64_t EffectiveBreakCount(std::int64_t count) {
  return count < 1 ? 1 : count;
}

std::string InsertBreaks(std::string_view selection, std::int64_t count) {
  const auto n = static_cast<std::size_t>(EffectiveBreakCount(count));
  std::string out;
  out.reserve(selection.size() + selection.size() / n * 2 + 2);
  for (std::string_view piece : SplitAtCrLf(selection)) {
    // Walking by characters from the chunk's start: a chunk whose last byte starts a
    // double-byte character takes its trail byte too, and a trail byte that looks like a lead
    // byte is never taken for one.
    std::size_t p = 0;
    while (p < piece.size()) {
      std::size_t q = p;
      while (q < piece.size() && q - p < n)
        q += IsLeadByte(piece[q]) && q + 1 < piece.size() ? 2 : 1;
      out.append(piece.substr(p, q - p));
      out += "\r\n";
      p = q;
    }
  }
  return out;
}

namespace {

// The case partner of a double-byte letter, or 0 when the character has none in that
// direction. `code` is lead * 256 + trail.
unsigned ToUpperDouble(unsigned code) {
  if (code >= 0x8281 && code <= 0x829A) return code - 0x21;  // ａ-ｚ
  if (code >= 0x83BF && code <= 0x83D6) return code - 0x20;  // α-ω
  if (code >= 0x8470 && code <= 0x8491 && code != 0x847F) {  // а-я
    const unsigned index = code - 0x8470 - (code > 0x847F ? 1 : 0);
    return 0x8440 + index;
  }
  return 0;
}

unsigned ToLowerDouble(unsigned code) {
  if (code >= 0x8260 && code <= 0x8279) return code + 0x21;  // Ａ-Ｚ
  if (code >= 0x839F && code <= 0x83B6) return code + 0x20;  // Α-Ω
  if (code >= 0x8440 && code <= 0x8460) {                    // А-Я
    const unsigned index = code - 0x8440;
    return 0x8470 + index + (index >= 15 ? 1 : 0);
  }
  return 0;
}

template <bool Upper>
std::string ConvertCase(std::string_view text) {
  std::string out(text);
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (IsLeadByte(b) && i + 1 < n) {
      const unsigned code = b * 256u + static_cast<unsigned char>(out[i + 1]);
      const unsigned to = Upper ? ToUpperDouble(code) : ToLowerDouble(code);
      if (to != 0) {
        out[i] = static_cast<char>(to >> 8);
        out[i + 1] = static_cast<char>(to & 0xFF);
      }
      ++i;  // the trail byte is never a letter of its own
      continue;
    }
    if (Upper && b >= 'a' && b <= 'z') out[i] = static_cast<char>(b - 0x20);
    if (!Upper && b >= 'A' && b <= 'Z') out[i] = static_cast<char>(b + 0x20);
  }
  return out;
}

}  // namespace

std::string UpperCaseText(std::string_view text) {
  return ConvertCase<true>(text);
}

std::string LowerCaseText(std::string_view text) {
  return ConvertCase<false>(text);
}

}  // namespace poro
