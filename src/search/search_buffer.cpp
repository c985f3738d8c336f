// The text search engine: forward and backward search in Shift-JIS bytes.
#include "search/search_buffer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "search/zenkaku.h"

namespace poro {

namespace {

using Byte = unsigned char;
using Offset = std::int64_t;

constexpr Byte kTab = 0x09, kLf = 0x0A, kCr = 0x0D, kSpace = 0x20;

using TByteSet = std::array<bool, 256>;

constexpr TByteSet MakeLeadBytes() {
  TByteSet s{};
  for (int b = 0x81; b <= 0x9F; ++b)
    s[b] = true;
  for (int b = 0xE0; b <= 0xFC; ++b)
    s[b] = true;
  return s;
}
constexpr TByteSet kLeadBytes = MakeLeadBytes();

// Whole words are ASCII words: a word boundary is where an ASCII letter or digit meets anything
// else (a blank, a symbol, the underscore, a half-width kana or a double-byte character, whatever
// its trail byte), so "ID" is a word in "会員ID" and "cat" is none in "concat".
constexpr TByteSet MakeAsciiWordBytes() {
  TByteSet s{};
  for (int b = '0'; b <= '9'; ++b)
    s[b] = true;
  for (int b = 'A'; b <= 'Z'; ++b)
    s[b] = true;
  for (int b = 'a'; b <= 'z'; ++b)
    s[b] = true;
  return s;
}
constexpr TByteSet kAsciiWord = MakeAsciiWordBytes();

constexpr std::array<Byte, 256> MakeUpperCaseMap() {
  std::array<Byte, 256> m{};
  for (int b = 0; b < 256; ++b)
    m[b] = static_cast<Byte>(b >= 'a' && b <= 'z' ? b - 0x20 : b);
  return m;
}
constexpr std::array<Byte, 256> kUpperCase = MakeUpperCaseMap();

bool IsVoicedMark(Byte b) {
  return b == kVoicedMark || b == kSemiVoicedMark;
}

// Answers "does a character start at x?" without a map of the whole buffer. A byte that is
// not a lead-byte value always ends a character, so the byte after it starts one; from there
// on a run of lead-byte values pairs up. The last run examined is remembered, which keeps a
// scan in either direction linear.
class TCharStarts {
 public:
  TCharStarts(const Byte* b, Offset n) : b_(b), n_(n) {}

  bool IsStart(Offset x) {
    if (x <= 0 || x >= n_) return true;
    if (x >= anchor_ && x <= hi_) return ((x - anchor_) & 1) == 0;
    // Above the known run only [hi_, x) needs a look: if it is all lead values, the run
    // simply grows.
    const Offset stop = x > hi_ ? hi_ : 0;
    Offset q = x - 1;
    while (q >= stop && kLeadBytes[b_[q]])
      --q;
    if (q >= stop || x < anchor_) anchor_ = q + 1;
    hi_ = x;
    return ((x - anchor_) & 1) == 0;
  }

 private:
  const Byte* b_;
  Offset n_;
  Offset anchor_ = 0;  // a character start; every byte in [anchor_, hi_) is a lead value
  Offset hi_ = 0;
};

struct TPattern {
  std::string bytes;
  bool matchCase = false;
  bool zenkaku = false;
  bool wholeWord = false;
  bool skipCrlf = false;
  bool skipSpace = false;
  Offset minText = 0;  // the fewest text bytes a hit covers
  // Each text byte position of a hit holds a fixed pattern byte (no width folding, no
  // skipping), so any pattern byte can serve to find candidates.
  bool FixedLayout() const { return !zenkaku && !skipCrlf && !skipSpace; }
};

// Upper-cases ASCII letters and the double-byte letters of the fold tables, stepping over
// double-byte characters so that a trail byte is never mistaken for a letter.
std::string UpperCasePattern(std::string_view p) {
  std::string out(p);
  for (std::size_t i = 0; i < out.size();) {
    auto c0 = static_cast<Byte>(out[i]);
    if (kLeadBytes[c0] && i + 1 < out.size()) {
      auto c1 = static_cast<Byte>(out[i + 1]);
      if (UpperCaseDoubleByte(c0, c1)) {
        out[i] = static_cast<char>(c0);
        out[i + 1] = static_cast<char>(c1);
      }
      i += 2;
    } else {
      out[i] = static_cast<char>(kUpperCase[c0]);
      ++i;
    }
  }
  return out;
}

Offset CountChars(std::string_view p) {
  Offset n = 0;
  for (std::size_t i = 0; i < p.size(); ++n)
    i += kLeadBytes[static_cast<Byte>(p[i])] && i + 1 < p.size() ? 2 : 1;
  return n;
}

TPattern PreparePattern(std::string_view pattern, TSearchOptions options) {
  TPattern p;
  p.matchCase = options.Contains(soMatchCase);
  p.zenkaku = options.Contains(soNoMatchZenkaku);
  p.wholeWord = options.Contains(soWholeWord);
  p.skipCrlf = options.Contains(soIncludeCRLF);
  p.skipSpace = options.Contains(soIncludeSpace);
  p.bytes = p.matchCase ? std::string(pattern) : UpperCasePattern(pattern);
  if (p.zenkaku) {
    p.bytes = ToZenkaku(p.bytes);
    // A half-width text character stands for a whole pattern character.
    p.minText = CountChars(p.bytes);
  } else {
    p.minText = static_cast<Offset>(p.bytes.size());
  }
  return p;
}

// Whether the full-width form w of a single text byte matches the pattern character at p
// (double-byte when pdbl). Folding case, a lower-case full-width Latin letter matches its
// upper-case partner only.
bool WideFormMatches(const TFullWidthForm& w, const Byte* p, bool pdbl, bool matchCase) {
  if (w.Len == 1) return !pdbl && p[0] == w.Bytes[0];
  if (!pdbl) return false;
  if (!matchCase && w.Bytes[0] == 0x82 && w.Bytes[1] >= 0x81 && w.Bytes[1] <= 0x9A)
    return p[0] == 0x82 && p[1] == w.Bytes[1] - 0x21;
  return p[0] == w.Bytes[0] && p[1] == w.Bytes[1];
}

class TMatcher {
 public:
  TMatcher(std::string_view buffer, const TPattern& p)
      : b_(reinterpret_cast<const Byte*>(buffer.data())),
        n_(static_cast<Offset>(buffer.size())),
        p_(p),
        pb_(reinterpret_cast<const Byte*>(p.bytes.data())),
        pn_(p.bytes.size()),
        starts_(b_, n_) {}

  const Byte* Bytes() const { return b_; }
  Offset Size() const { return n_; }
  TCharStarts& Starts() { return starts_; }

  // A half-width kana at t that combines with the voiced mark after it.
  bool IsKanaPair(Offset t) {
    return t + 1 < n_ && IsVoicedMark(b_[t + 1]) && starts_.IsStart(t) &&
           CombineVoicedKana(b_[t], b_[t + 1]).Len == 2;
  }

  // The hit length at c (matched plus skipped bytes), or -1.
  Offset MatchAt(Offset c) {
    Offset i = 0, k = 0;
    std::size_t j = 0;
    while (j < pn_) {
      const Offset t = c + i + k;
      if (t >= n_) return -1;
      int tadv = 0, padv = 0;
      if (CompareChar(t, j, tadv, padv)) {
        i += tadv;
        j += static_cast<std::size_t>(padv);
        continue;
      }
      // Skipping only inside a hit: a hit never begins with a skipped byte.
      if (i == 0) return -1;
      const Byte x = b_[t];
      if (p_.skipCrlf && (x == kCr || x == kLf)) {
        k += 1;
      } else if (p_.skipSpace && (x == kTab || x == kSpace)) {
        k += 1;
      } else if (p_.skipSpace && x == 0x81 && t + 1 < n_ && b_[t + 1] == 0x40) {
        k += 2;
      } else {
        return -1;
      }
    }
    return i + k;
  }

  // No ASCII word runs on across the boundary before c (a character start). A trail byte before
  // c belongs to a double-byte character, which is never part of an ASCII word.
  bool IsWordStart(Offset c) {
    if (c == 0 || !kAsciiWord[b_[c]]) return true;
    return !starts_.IsStart(c - 1) || !kAsciiWord[b_[c - 1]];
  }
  // The same at the hit's end e (a character start after at least one hit byte).
  bool IsWordEnd(Offset e) {
    if (e >= n_ || !kAsciiWord[b_[e]]) return true;
    return !starts_.IsStart(e - 1) || !kAsciiWord[b_[e - 1]];
  }

 private:
  // Compares the pattern character at j with the text character at t (a character start).
  bool CompareChar(Offset t, std::size_t j, int& tadv, int& padv) {
    const Byte t0 = b_[t];
    const Byte p0 = pb_[j];
    const bool pdbl = kLeadBytes[p0] && j + 1 < pn_;
    padv = pdbl ? 2 : 1;
    // A lead byte in the last buffer position is a character of its own.
    if (kLeadBytes[t0] && t + 1 < n_) {
      tadv = 2;
      if (!pdbl) return false;
      const Byte t1 = b_[t + 1], p1 = pb_[j + 1];
      return p_.matchCase ? (p0 == t0 && p1 == t1) : CompareDoubleByte(p0, p1, t0, t1);
    }
    tadv = 1;
    if (!p_.zenkaku) return !pdbl && p0 == (p_.matchCase ? t0 : kUpperCase[t0]);
    // The full-width form W of the single text byte; a kana with its voiced mark is one.
    TFullWidthForm w;
    if (IsVoicedMark(t + 1 < n_ ? b_[t + 1] : 0) && (w = CombineVoicedKana(t0, b_[t + 1])).Len) {
      tadv = 2;
    } else {
      w = FullWidthTable[t0];
    }
    return WideFormMatches(w, pb_ + j, pdbl, p_.matchCase);
  }

  const Byte* b_;
  Offset n_;
  const TPattern& p_;
  const Byte* pb_;
  std::size_t pn_;
  TCharStarts starts_;
};

// ---- Finding candidate positions quickly ----
//
// Candidates come from a few (offset, byte) streams: every hit at c has, for at least one
// stream, that byte at c + offset. Each stream is a memchr at memory speed. When more streams
// would be needed, a table of the bytes a hit can begin with is scanned instead.

constexpr int kMaxStreams = 4;

struct TAnchor {
  struct TStream {
    Offset offset = 0;
    Byte byte = 0;
  };
  TStream streams[kMaxStreams];
  int count = 0;  // 0: too many streams, scan `first`
  bool overflow = false;
  TByteSet first{};  // the bytes a hit can begin with
};

void AddStream(TAnchor& a, Offset offset, Byte b) {
  if (offset == 0) a.first[b] = true;
  for (int i = 0; i < a.count; ++i)
    if (a.streams[i].offset == offset && a.streams[i].byte == b) return;
  if (a.count == kMaxStreams) {
    a.overflow = true;
    return;
  }
  a.streams[a.count++] = {offset, b};
}

TAnchor Finish(TAnchor a) {
  if (a.overflow) a.count = 0;
  return a;
}

// The trail bytes of the text characters that match the double-byte pattern character p0 p1.
template <typename F>
void ForEachMatchingTrail(Byte p0, Byte p1, bool matchCase, F f) {
  if (matchCase) {
    f(p1);
    return;
  }
  for (int t = 0; t < 256; ++t) {
    const auto t1 = static_cast<Byte>(t);
    if (CompareDoubleByte(p0, p1, p0, t1) || CompareDoubleByte(p0, p1, 0xEE, t1)) f(t1);
  }
}

// The text bytes that can stand at byte k of a hit when the layout is fixed.
TAnchor AnchorAt(const TPattern& p, std::size_t k) {
  const auto* pb = reinterpret_cast<const Byte*>(p.bytes.data());
  const std::size_t pn = p.bytes.size();
  std::size_t lead = 0;  // start of the character holding byte k
  while (true) {
    const std::size_t len = kLeadBytes[pb[lead]] && lead + 1 < pn ? 2 : 1;
    if (lead + len > k) break;
    lead += len;
  }
  TAnchor a;
  const auto off = static_cast<Offset>(k);
  const Byte b = pb[k];
  AddStream(a, off, b);
  if (p.matchCase) return Finish(a);
  if (lead == k && lead + 1 < pn && kLeadBytes[b]) {
    if (b == 0x87 && pb[k + 1] >= 0x54 && pb[k + 1] <= 0x5D) AddStream(a, off, 0xEE);
  } else if (lead != k) {
    ForEachMatchingTrail(pb[lead], b, false, [&](Byte t1) { AddStream(a, off, t1); });
  } else if (b >= 'A' && b <= 'Z') {
    AddStream(a, off, static_cast<Byte>(b + 0x20));
  }
  return Finish(a);
}

// The candidates with width folding, where one pattern character has several text forms: a
// single byte whose full-width form (alone or combined with a voiced mark) matches the first
// pattern character, or a double-byte character with a matching trail byte.
TAnchor FirstCharAnchor(const TPattern& p) {
  TAnchor a;
  const auto* pb = reinterpret_cast<const Byte*>(p.bytes.data());
  const bool pdbl = kLeadBytes[pb[0]] && p.bytes.size() > 1;
  for (int b = 0; b < 256; ++b) {
    if (kLeadBytes[b]) continue;
    const auto x = static_cast<Byte>(b);
    bool match = WideFormMatches(FullWidthTable[x], pb, pdbl, p.matchCase);
    for (Byte mark : {kVoicedMark, kSemiVoicedMark}) {
      const TFullWidthForm c = CombineVoicedKana(x, mark);
      match = match || (c.Len == 2 && WideFormMatches(c, pb, pdbl, p.matchCase));
    }
    if (match) AddStream(a, 0, x);
  }
  if (!pdbl) {
    AddStream(a, 0, pb[0]);  // a lone lead byte ending the text
    return Finish(a);
  }
  a.first[pb[0]] = true;
  if (!p.matchCase && pb[0] == 0x87) a.first[0xEE] = true;  // small Roman numerals
  ForEachMatchingTrail(pb[0], pb[1], p.matchCase, [&](Byte t1) { AddStream(a, 1, t1); });
  return Finish(a);
}

// For long scans, picks the pattern byte whose text bytes are rarest in a sample of the text.
TAnchor ChooseAnchor(const TPattern& p, const Byte* sample, Offset sampleLen) {
  if (!p.FixedLayout()) return p.zenkaku ? FirstCharAnchor(p) : AnchorAt(p, 0);
  TAnchor best = AnchorAt(p, 0);
  if (sampleLen <= 0 || p.bytes.size() < 2) return best;
  std::array<Offset, 256> freq{};
  for (Offset i = 0; i < sampleLen; ++i)
    ++freq[sample[i]];
  auto cost = [&](const TAnchor& a) {
    Offset c = 0;
    for (int i = 0; i < a.count; ++i)
      c += freq[a.streams[i].byte];
    return c;
  };
  Offset bestCost = cost(best);
  for (std::size_t k = 1; k < p.bytes.size() && bestCost > 0; ++k) {
    TAnchor a = AnchorAt(p, k);
    const Offset c = cost(a);
    if (c < bestCost) {
      best = a;
      bestCost = c;
    }
  }
  return best;
}

const Byte* FindForward(const Byte* p, Byte c, Offset len) {
  return static_cast<const Byte*>(std::memchr(p, c, static_cast<std::size_t>(len)));
}

const Byte* FindBackward(const Byte* p, Byte c, Offset len) {
#if defined(__GLIBC__)
  return static_cast<const Byte*>(memrchr(p, c, static_cast<std::size_t>(len)));
#else
  for (Offset i = len; i-- > 0;)
    if (p[i] == c) return p + i;
  return nullptr;
#endif
}

const Byte* FindBytes(const Byte* hay, Offset hayLen, const Byte* needle, std::size_t needleLen) {
#if defined(__GLIBC__)
  return static_cast<const Byte*>(memmem(hay, static_cast<std::size_t>(hayLen), needle, needleLen));
#else
  const Byte* end = hay + hayLen;
  const Byte* r =
      std::search(hay, end, std::boyer_moore_horspool_searcher(needle, needle + needleLen));
  return r == end ? nullptr : r;
#endif
}

// Yields candidate positions in [lo, hi] in search order.
class TCandidates {
 public:
  TCandidates(const Byte* b, Offset n, const TAnchor& a, Offset lo, Offset hi, bool forward)
      : b_(b), n_(n), a_(a), lo_(lo), hi_(hi), forward_(forward), pos_(forward ? lo : hi) {
    std::fill(std::begin(next_), std::end(next_), kUnknown);
  }

  // With the layout fixed and case matched, a hit is the pattern's own bytes.
  void UseWholePattern(const std::string& pattern) { pattern_ = &pattern; }

  Offset Next() {
    if (pos_ < lo_ || pos_ > hi_) return -1;
    const Offset c = forward_ ? NextForward() : NextBackward();
    if (c >= 0) {
      pos_ = forward_ ? c + 1 : c - 1;
    } else {
      pos_ = forward_ ? hi_ + 1 : lo_ - 1;
    }
    return c;
  }

 private:
  // The nearest candidate of stream i from pos_ on in the search direction, or kNone.
  Offset Find(int i) const {
    const Offset off = a_.streams[i].offset;
    const Byte byte = a_.streams[i].byte;
    if (forward_) {
      const Offset len = std::min(hi_ - pos_ + 1, n_ - pos_ - off);
      const Byte* r = len > 0 ? FindForward(b_ + pos_ + off, byte, len) : nullptr;
      return r ? r - b_ - off : kNone;
    }
    const Offset len = std::min(pos_ - lo_ + 1, n_ - lo_ - off);
    const Byte* r = len > 0 ? FindBackward(b_ + lo_ + off, byte, len) : nullptr;
    return r ? r - b_ - off : kNone;
  }

  Offset NextForward() {
    if (pattern_) {
      const auto* needle = reinterpret_cast<const Byte*>(pattern_->data());
      const Offset len = hi_ - pos_ + static_cast<Offset>(pattern_->size());
      const Byte* r = FindBytes(b_ + pos_, len, needle, pattern_->size());
      return r ? r - b_ : -1;
    }
    if (a_.count == 0) {
      for (Offset c = pos_; c <= hi_; ++c)
        if (a_.first[b_[c]]) return c;
      return -1;
    }
    // Each stream keeps its last find until the scan passes it.
    Offset best = -1;
    for (int i = 0; i < a_.count; ++i) {
      if (next_[i] == kUnknown || (next_[i] != kNone && next_[i] < pos_)) next_[i] = Find(i);
      if (next_[i] != kNone && (best < 0 || next_[i] < best)) best = next_[i];
    }
    return best;
  }

  Offset NextBackward() {
    if (a_.count == 0) {
      for (Offset c = pos_; c >= lo_; --c)
        if (a_.first[b_[c]]) return c;
      return -1;
    }
    Offset best = -1;
    for (int i = 0; i < a_.count; ++i) {
      if (next_[i] == kUnknown || next_[i] > pos_) next_[i] = Find(i);
      if (next_[i] > best) best = next_[i];
    }
    return best;
  }

  // Per stream: the last position found, kNone when the byte does not occur any more, or
  // kUnknown before the first look.
  static constexpr Offset kNone = -1;
  static constexpr Offset kUnknown = -2;
  const Byte* b_;
  Offset n_;
  const TAnchor& a_;
  Offset lo_, hi_;
  bool forward_;
  Offset pos_;
  const std::string* pattern_ = nullptr;
  Offset next_[kMaxStreams];
};

// Sampling the text to choose an anchor pays off only on long scans.
constexpr Offset kSampleFrom = Offset{1} << 18;
constexpr Offset kSampleLen = Offset{1} << 16;

}  // namespace

bool SearchBuffer(std::string_view buffer, std::int64_t& start, std::int64_t& length,
                  std::string_view pattern, TSearchOptions options) {
  return SearchBufferWithin(buffer, start, length, pattern, options, 0,
                            static_cast<std::int64_t>(buffer.size()));
}

bool SearchBufferWithin(std::string_view buffer, std::int64_t& start, std::int64_t& length,
                        std::string_view pattern, TSearchOptions options, std::int64_t first,
                        std::int64_t last) {
  const auto n = static_cast<Offset>(buffer.size());
  if (pattern.empty() || n == 0) return false;
  if (start < 0 || start > n || length < 0) return false;

  const TPattern p = PreparePattern(pattern, options);
  TMatcher m(buffer, p);
  TCharStarts& starts = m.Starts();
  const Byte* b = m.Bytes();
  const bool forward = options.Contains(soDown);

  Offset lo, hi;  // candidate positions, inclusive
  if (forward) {
    if (length > n - start) return false;
    lo = start + length;  // after the current hit
    if (lo < n && !starts.IsStart(lo)) ++lo;
    hi = n - p.minText;
    if (hi < lo) return false;
  } else {
    Offset s = start;
    if (!p.zenkaku) {
      s -= static_cast<Offset>(p.bytes.size());
    } else {
      // A hit must end at or before start: a start inside a double-byte character, or between
      // a half-width kana and the voiced mark that combines with it, counts from the start of
      // that character or pair.
      if (s < n && (!starts.IsStart(s) || (s > 0 && IsVoicedMark(b[s]) && m.IsKanaPair(s - 1))))
        --s;
      // Step back one text unit per pattern character: a character, or a half-width kana
      // with the voiced mark that combines with it. The unit a hit begins with may also be
      // the mark of such a pair alone (a forward search finds it there), so the last step
      // does not take the kana with it; the kana is the next candidate anyway.
      for (Offset i = 0; i < p.minText && s >= 0; ++i) {
        --s;
        if (s <= 0) continue;
        if (!starts.IsStart(s) || (i + 1 < p.minText && IsVoicedMark(b[s]) && m.IsKanaPair(s - 1)))
          --s;
      }
    }
    if (s >= 0 && !starts.IsStart(s)) --s;
    if (s < 0) return false;
    lo = 0;
    hi = s;
  }
  lo = std::max(lo, first);
  hi = std::min(hi, last);
  if (hi < lo) return false;

  // A forward search for the pattern's own bytes is memmem's job; the others anchor on rare
  // bytes, chosen from a sample of the text on long scans.
  const bool wholePattern = forward && p.matchCase && p.FixedLayout();
  const Offset span = hi - lo + 1;
  const Byte* sample = forward ? b + lo : b + std::max<Offset>(0, hi - kSampleLen);
  const Offset sampleLen =
      !wholePattern && span >= kSampleFrom ? std::min(kSampleLen, n - (sample - b)) : 0;
  const TAnchor anchor = ChooseAnchor(p, sample, sampleLen);
  TCandidates candidates(b, n, anchor, lo, hi, forward);
  if (wholePattern) candidates.UseWholePattern(p.bytes);

  for (Offset c; (c = candidates.Next()) >= 0;) {
    if (!starts.IsStart(c)) continue;
    if (p.wholeWord && !m.IsWordStart(c)) continue;
    const Offset len = m.MatchAt(c);
    if (len < 0) continue;
    if (p.wholeWord && !m.IsWordEnd(c + len)) continue;
    start = c;
    length = len;
    return true;
  }
  return false;
}

bool SearchBufferInWindows(std::string_view buffer, std::int64_t& start, std::int64_t& length,
                           std::string_view pattern, TSearchOptions options, std::int64_t first,
                           std::int64_t last, std::int64_t window) {
  if (options.Contains(soDown)) {
    for (std::int64_t lo = std::max(first, start + length); lo <= last; lo += window, window *= 2) {
      const std::int64_t hi = lo > last - window ? last : lo + window - 1;
      if (SearchBufferWithin(buffer, start, length, pattern, options, lo, hi)) return true;
      if (hi == last) break;
    }
    return false;
  }
  for (std::int64_t hi = std::min(last, start); hi >= first; hi -= window, window *= 2) {
    const std::int64_t lo = hi < first + window ? first : hi - window + 1;
    if (SearchBufferWithin(buffer, start, length, pattern, options, lo, hi)) return true;
    if (lo == first) break;
  }
  return false;
}

}  // namespace poro
