// The text search engine against a naive scan: every forward and backward search gives the
// hit a character-by-character walk over every position finds, and a hit found forwards is
// found again backwards from its end.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "search/search_buffer.h"
#include "search/zenkaku.h"

namespace {

using Byte = unsigned char;
using poro::fuzz::Broken;

bool IsLead(Byte b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Whole words end where an ASCII letter or digit meets anything else.
bool IsAsciiWord(Byte b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

bool IsMark(Byte b) {
  return b == 0xDE || b == 0xDF;
}

struct TNaive {
  std::string text, pattern;  // pattern prepared: upper-cased, full-width
  bool matchCase, zenkaku, word, crlf, space;
  std::vector<bool> start;  // character starts, walking from the first byte

  Byte T(std::size_t i) const { return static_cast<Byte>(text[i]); }
  std::size_t N() const { return text.size(); }

  void Prepare(const std::string& raw) {
    std::string p = raw;
    if (!matchCase) {
      for (std::size_t i = 0; i < p.size();) {
        auto c0 = static_cast<Byte>(p[i]);
        if (IsLead(c0) && i + 1 < p.size()) {
          auto c1 = static_cast<Byte>(p[i + 1]);
          if (poro::UpperCaseDoubleByte(c0, c1)) {
            p[i] = static_cast<char>(c0);
            p[i + 1] = static_cast<char>(c1);
          }
          i += 2;
        } else {
          if (c0 >= 'a' && c0 <= 'z') p[i] = static_cast<char>(c0 - 32);
          ++i;
        }
      }
    }
    pattern = zenkaku ? poro::ToZenkaku(p) : p;
    start.assign(N() + 1, true);
    for (std::size_t i = 0; i < N();) {
      if (IsLead(T(i)) && i + 1 < N()) {
        start[i + 1] = false;
        i += 2;
      } else {
        ++i;
      }
    }
  }

  // The text unit at t (a character, or a kana with the mark that combines with it when
  // width folds) as the bytes a pattern character must equal; its length in `len`.
  bool UnitMatches(std::size_t t, std::size_t j, std::size_t& len, std::size_t& plen) const {
    const auto p0 = static_cast<Byte>(pattern[j]);
    const bool pdbl = IsLead(p0) && j + 1 < pattern.size();
    plen = pdbl ? 2 : 1;
    if (IsLead(T(t)) && t + 1 < N()) {
      len = 2;
      if (!pdbl) return false;
      const auto p1 = static_cast<Byte>(pattern[j + 1]);
      if (matchCase) return p0 == T(t) && p1 == T(t + 1);
      return poro::CompareDoubleByte(p0, p1, T(t), T(t + 1));
    }
    len = 1;
    if (!zenkaku) return !pdbl && p0 == (matchCase || T(t) < 'a' || T(t) > 'z' ? T(t) : T(t) - 32);
    std::string w;
    if (t + 1 < N() && IsMark(T(t + 1)) && poro::CombineVoicedKana(T(t), T(t + 1)).Len == 2) {
      w = poro::ToZenkaku(text.substr(t, 2));
      len = 2;
    } else {
      w = poro::ToZenkaku(text.substr(t, 1));
    }
    if (w.size() == 1) return !pdbl && p0 == static_cast<Byte>(w[0]);
    if (!pdbl) return false;
    const auto p1 = static_cast<Byte>(pattern[j + 1]);
    if (matchCase) return p0 == static_cast<Byte>(w[0]) && p1 == static_cast<Byte>(w[1]);
    return poro::CompareDoubleByte(p0, p1, static_cast<Byte>(w[0]), static_cast<Byte>(w[1]));
  }

  // The length of the hit at c, or -1.
  std::int64_t HitAt(std::size_t c) const {
    if (!start[c]) return -1;
    if (word && c > 0 && IsAsciiWord(T(c)) && start[c - 1] && IsAsciiWord(T(c - 1))) return -1;
    std::size_t t = c, j = 0;
    bool matched = false;
    while (j < pattern.size()) {
      if (t >= N()) return -1;
      std::size_t len, plen;
      if (UnitMatches(t, j, len, plen)) {
        t += len;
        j += plen;
        matched = true;
      } else if (matched && crlf && (T(t) == '\r' || T(t) == '\n')) {
        ++t;
      } else if (matched && space && (T(t) == '\t' || T(t) == ' ')) {
        ++t;
      } else if (matched && space && T(t) == 0x81 && t + 1 < N() && T(t + 1) == 0x40) {
        t += 2;
      } else {
        return -1;
      }
    }
    if (word && t < N() && IsAsciiWord(T(t)) && start[t - 1] && IsAsciiWord(T(t - 1))) return -1;
    return static_cast<std::int64_t>(t - c);
  }

  // The bytes the pattern covers from c without skipping: its characters counted as text
  // units read from c.
  std::size_t Span(std::size_t c) const {
    if (!zenkaku) return pattern.size();
    std::size_t t = c, chars = 0;
    for (std::size_t j = 0; j < pattern.size(); ++chars)
      j += IsLead(static_cast<Byte>(pattern[j])) && j + 1 < pattern.size() ? 2 : 1;
    for (std::size_t k = 0; k < chars; ++k) {
      if (t < N() && IsLead(T(t)) && t + 1 < N())
        t += 2;
      else if (t + 1 < N() && IsMark(T(t + 1)) && poro::CombineVoicedKana(T(t), T(t + 1)).Len == 2)
        t += 2;
      else
        t += 1;
    }
    return t - c;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  poro::fuzz::TFuzzInput in(data, size);
  const std::uint16_t bits = static_cast<std::uint16_t>(in.Byte() | in.Byte() << 8);
  const auto start = static_cast<std::int64_t>(in.Byte());
  const auto length = static_cast<std::int64_t>(in.Byte() % 8);
  const std::string pattern(in.Until('\0'));
  const std::string text(in.Rest());
  const auto options = poro::TSearchOptions::FromBits(bits);
  if (pattern.empty() || text.empty() || start > static_cast<std::int64_t>(text.size())) return 0;

  TNaive naive;
  naive.text = text;
  naive.matchCase = options.Contains(poro::soMatchCase);
  naive.zenkaku = options.Contains(poro::soNoMatchZenkaku);
  naive.word = options.Contains(poro::soWholeWord);
  naive.crlf = options.Contains(poro::soIncludeCRLF);
  naive.space = options.Contains(poro::soIncludeSpace);
  naive.Prepare(pattern);
  const auto n = static_cast<std::int64_t>(text.size());

  std::int64_t want = -1, want_len = 0;
  if (options.Contains(poro::soDown)) {
    if (length <= n - start) {
      std::int64_t lo = start + length;
      if (lo < n && !naive.start[static_cast<std::size_t>(lo)]) ++lo;
      for (std::int64_t c = lo; c < n && want < 0; ++c) {
        const std::int64_t len = naive.HitAt(static_cast<std::size_t>(c));
        if (len >= 0) want = c, want_len = len;
      }
    }
  } else {
    // The nearest hit whose unskipped span ends at or before start.
    for (std::int64_t c = n - 1; c >= 0 && want < 0; --c) {
      const auto uc = static_cast<std::size_t>(c);
      if (c + static_cast<std::int64_t>(naive.Span(uc)) > start) continue;
      const std::int64_t len = naive.HitAt(uc);
      if (len >= 0) want = c, want_len = len;
    }
  }
  std::int64_t s = start, l = length;
  const bool found = poro::SearchBuffer(text, s, l, pattern, options);
  if (found != (want >= 0))
    poro::fuzz::Broken(found ? "a hit the scan does not find" : "a hit missed");
  if (found && (s != want || l != want_len)) poro::fuzz::Broken("a different hit than the scan's");

  // Forwards and backwards agree: backwards from the end of a hit found forwards, that hit (or
  // a later one inside it) is found.
  if (found && options.Contains(poro::soDown) && !naive.crlf && !naive.space) {
    std::int64_t bs = s + l, bl = 0;
    if (!poro::SearchBuffer(text, bs, bl, pattern, options - poro::soDown) || bs < s)
      poro::fuzz::Broken("a forward hit is not found backwards from its end");
  }
  return 0;
}
