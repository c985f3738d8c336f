// The grep matchers (every line, literal, automaton, prefiltered, across lines) and the reader.
#include "search/grep_scan.h"

#include <algorithm>
#include <cstring>

#include "text/dbcs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace poro {
namespace grep_scan {

namespace {

inline bool IsBreak(uint8_t b) {
  return b == '\n' || b == '\r';
}

}  // namespace

const uint8_t* FindBreak(const uint8_t* p, const uint8_t* e) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  while (e - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    if (m) return p + __builtin_ctz(static_cast<unsigned>(m));
    p += 16;
  }
#endif
  for (; p < e; ++p)
    if (IsBreak(*p)) return p;
  return e;
}

const uint8_t* FindBreakBack(const uint8_t* b, const uint8_t* p) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  while (p - b >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 16));
    int m = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)));
    if (m) return p - 16 + (31 - __builtin_clz(static_cast<unsigned>(m)));
    p -= 16;
  }
#endif
  while (p > b) {
    --p;
    if (IsBreak(*p)) return p;
  }
  return nullptr;
}

int64_t CountBreaks(const uint8_t* p, size_t n) {
  int64_t c = 0;
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i one = _mm_set1_epi8(1);
  // Each LF counts; a CR counts unless an LF follows it. Byte lanes count up to 255 rounds.
  while (i + 17 <= n) {
    __m128i acc = _mm_setzero_si128();
    for (int round = 0; round < 255 && i + 17 <= n; ++round, i += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
      __m128i is_lf = _mm_cmpeq_epi8(v, lf);
      __m128i lone_cr = _mm_andnot_si128(_mm_cmpeq_epi8(w, lf), _mm_cmpeq_epi8(v, cr));
      acc = _mm_add_epi8(acc, _mm_and_si128(_mm_or_si128(is_lf, lone_cr), one));
    }
    __m128i sums = _mm_sad_epu8(acc, _mm_setzero_si128());
    c += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == '\n') {
      ++c;
    } else if (p[i] == '\r') {
      if (i + 1 >= n || p[i + 1] != '\n') ++c;
    }
  }
  return c;
}

// First occurrence of needle in [p, e): candidates share the first and the last byte, checked
// sixteen positions at a time.
const uint8_t* FindBytes(const uint8_t* p, const uint8_t* e, const std::string& needle) {
  const size_t m = needle.size();
  if (static_cast<size_t>(e - p) < m) return nullptr;
  const uint8_t first = static_cast<uint8_t>(needle[0]);
  if (m == 1) return static_cast<const uint8_t*>(std::memchr(p, first, static_cast<size_t>(e - p)));
  const uint8_t last = static_cast<uint8_t>(needle[m - 1]);
  const uint8_t* stop = e - m + 1;  // candidates start before stop
#if defined(__SSE2__)
  const __m128i vf = _mm_set1_epi8(static_cast<char>(first));
  const __m128i vl = _mm_set1_epi8(static_cast<char>(last));
  while (stop - p >= 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + m - 1));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, vf), _mm_cmpeq_epi8(b, vl))));
    while (mask) {
      unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      if (m <= 2 || std::memcmp(p + bit + 1, needle.data() + 1, m - 2) == 0) return p + bit;
      mask &= mask - 1;
    }
    p += 16;
  }
#endif
  for (; p < stop; ++p)
    if (*p == first && p[m - 1] == last && std::memcmp(p, needle.data(), m) == 0) return p;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Fixed strings

TLiteralScanner::TLiteralScanner(std::string needle) : needle_(std::move(needle)) {}

bool TLiteralScanner::Eligible(const std::vector<uint16_t>& codes) {
  if (codes.empty()) return false;
  for (uint16_t c : codes) {
    if (c <= 0xFF) {
      // A lone lead byte, NUL (never in the text) and line breaks need the automaton.
      if (c == 0 || c == '\n' || c == '\r' || IsLeadByte(static_cast<unsigned char>(c)))
        return false;
    } else {
      unsigned char hi = static_cast<unsigned char>(c >> 8);
      unsigned char lo = static_cast<unsigned char>(c & 0xFF);
      if (!IsLeadByte(hi) || lo == 0 || lo == '\n' || lo == '\r') return false;
    }
  }
  return true;
}

void TLiteralScanner::NewBlock(const uint8_t*, size_t keep) {
  keep_ = keep;
  checked_pos_ = SIZE_MAX;
}

// Whether a character starts at q: the bytes that can be lead bytes just before q pair up
// from the last byte that cannot be one.
bool TLiteralScanner::IsBoundary(const uint8_t* buf, size_t q) {
  const bool cached = checked_pos_ <= q;
  const size_t lo = cached ? checked_pos_ : 0;
  size_t i = q;
  while (i > lo && IsLeadByte(buf[i - 1]))
    --i;
  bool b;
  if (i > lo) {
    b = ((q - i) & 1) == 0;  // buf[i - 1] ends a character
  } else if (cached) {
    b = checked_boundary_ == (((q - i) & 1) == 0);
  } else {
    b = ((q + static_cast<size_t>(shift_)) & 1) == 0;
  }
  checked_pos_ = q;
  checked_boundary_ = b;
  return b;
}

size_t TLiteralScanner::Find(const uint8_t* buf, size_t from, size_t n) {
  const size_t m = needle_.size();
  if (keep_ && from > 0 && from == keep_) from = 0;  // a match may begin in the carried bytes
  const uint8_t* p = buf + from;
  const uint8_t* e = buf + n;
  while (static_cast<size_t>(e - p) >= m) {
    const uint8_t* hit = FindBytes(p, e, needle_);
    if (!hit) break;
    size_t q = static_cast<size_t>(hit - buf);
    // A match wholly inside the carried bytes was found in the previous block.
    if (q + m > keep_ && IsBoundary(buf, q)) return q;
    p = buf + q + 1;
  }
  return n;
}

size_t TLiteralScanner::KeepFrom(const uint8_t* buf, size_t line_start, size_t n) {
  const size_t m = needle_.size();
  size_t from = n;
  if (m > 1 && n >= m - 1 && n - (m - 1) > line_start) {
    size_t want = n - (m - 1);
    from = IsBoundary(buf, want) ? want : want - 1;
  } else if (m > 1 && line_start < n) {
    from = line_start;
  }
  shift_ = (from < n || IsBoundary(buf, n)) ? 0 : 1;
  return from;
}

// ---------------------------------------------------------------------------------------
// Lazy byte automaton

std::string TByteDFA::Key::Bytes() const {
  std::string s(reinterpret_cast<const char*>(set.data()), set.size() * sizeof(int));
  s.push_back(static_cast<char>(lead));
  s.push_back(after_cr ? 1 : 0);
  return s;
}

bool TByteDFA::MatchesEveryLine(const TRE_DFA& dfa) {
  int n = dfa.NextState(dfa.InitialState(), '\n');
  return n >= 0 && dfa.IsFinal(n);
}

bool TByteDFA::CrossesLines(const TRE_DFA& dfa) {
  // State 0 is never entered again, so every other state is one an attempt can be in after
  // reading at least one character.
  for (size_t q = 1; q < dfa.StateCount(); ++q) {
    if (dfa.IsFinal(static_cast<int>(q))) continue;
    int n = dfa.NextState(static_cast<int>(q), '\n');
    if (n >= 0 && !dfa.IsFinal(n) && !dfa.State(n).Transitions.empty()) return true;
  }
  return false;
}

TByteDFA::TByteDFA(const TRE_DFA& dfa) : dfa_(dfa) {
  int n = dfa_.NextState(dfa_.InitialState(), '\n');
  if (n >= 0 && !dfa_.IsFinal(n)) start_key_.set.push_back(n);
  Flush();
}

void TByteDFA::Flush() {
  table_.assign(256, kUnknown);  // row 0 is never a state: offset 0 means "not built yet"
  keys_.assign(1, Key{});
  eol_.assign(1, -1);
  index_.clear();
  line_start_ = AddState(Key(start_key_));
}

int32_t TByteDFA::AddState(Key&& k) {
  std::string bytes = k.Bytes();
  auto it = index_.find(bytes);
  if (it != index_.end()) return it->second;
  int32_t off = static_cast<int32_t>(keys_.size() * 256);
  keys_.push_back(std::move(k));
  eol_.push_back(-1);
  table_.resize(table_.size() + 256, kUnknown);
  index_.emplace(std::move(bytes), off);
  return off;
}

bool TByteDFA::Step(const std::vector<int>& set, uint16_t c, std::vector<int>& out) const {
  out.clear();
  bool hit = false;
  auto one = [&](int q) {
    int n = dfa_.NextState(q, c);
    if (n < 0) return;
    if (dfa_.IsFinal(n)) {
      hit = true;
    } else {
      out.push_back(n);
    }
  };
  one(dfa_.InitialState());
  for (int q : set)
    one(q);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return hit;
}

bool TByteDFA::EolMatchOf(const Key& k) const {
  std::vector<int> s = k.set;
  if (k.lead) {
    // A lead byte before a line break is a character of its own.
    std::vector<int> t;
    if (Step(s, k.lead, t)) return true;
    s.swap(t);
  }
  for (int q : s) {
    int n = dfa_.NextState(q, '\n');
    if (n >= 0 && dfa_.IsFinal(n)) return true;
  }
  return false;
}

bool TByteDFA::EolMatch(int32_t s) {
  size_t r = static_cast<size_t>(s / 256);
  if (eol_[r] < 0) eol_[r] = EolMatchOf(keys_[r]) ? 1 : 0;
  return eol_[r] == 1;
}

int32_t TByteDFA::Resolve(int32_t& s, uint8_t b) {
  if (keys_.size() >= kMaxStates) {
    Key cur = keys_[static_cast<size_t>(s / 256)];
    Flush();
    s = AddState(std::move(cur));
  }
  const Key k = keys_[static_cast<size_t>(s / 256)];
  Key next;
  bool hit = false;
  if (k.after_cr && b == '\n') {
    next = start_key_;
  } else if (IsBreak(b)) {
    hit = EolMatch(s);
    next = start_key_;
    next.after_cr = b == '\r';
  } else {
    uint16_t c = b == 0 ? 0x20 : b;  // NUL reads as a space
    if (k.lead) {
      hit = Step(k.set, static_cast<uint16_t>(k.lead << 8 | c), next.set);
    } else if (IsLeadByte(b)) {
      next.set = k.set;
      next.lead = b;
    } else {
      hit = Step(k.set, c, next.set);
    }
  }
  int32_t target = hit ? kHit : AddState(std::move(next));
  table_[static_cast<size_t>(s) + b] = target;
  return target;
}

const uint8_t* TByteDFA::Run(int32_t& s, const uint8_t* p, const uint8_t* e) {
  const int32_t* t = table_.data();
  int32_t st = s;
  for (;;) {
    // Unrolled: most bytes take a known transition.
    while (e - p >= 4) {
      int32_t a = t[st + p[0]];
      if (a <= 0) break;
      int32_t b = t[a + p[1]];
      if (b <= 0) {
        st = a;
        ++p;
        break;
      }
      int32_t c = t[b + p[2]];
      if (c <= 0) {
        st = b;
        p += 2;
        break;
      }
      int32_t d = t[c + p[3]];
      if (d <= 0) {
        st = c;
        p += 3;
        break;
      }
      st = d;
      p += 4;
    }
    if (p >= e) break;
    int32_t nx = t[st + *p];
    if (nx == kUnknown) {
      nx = Resolve(st, *p);
      t = table_.data();
    }
    if (nx == kHit) {
      s = st;
      return p;
    }
    st = nx;
    ++p;
  }
  s = st;
  return e;
}

// ---------------------------------------------------------------------------------------
// Prefilter

std::string TPrefilterDfaScanner::RequiredBytes(const TRE_DFA& dfa) {
  // Candidates: codes that label a transition on their own.
  std::vector<uint16_t> codes;
  for (size_t q = 0; q < dfa.StateCount(); ++q)
    for (const auto& t : dfa.State(static_cast<int>(q)).Transitions)
      if (t.lo == t.hi) codes.push_back(t.lo);
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  auto score = [](uint16_t c) {
    if (c > 0xFF) {
      unsigned char hi = static_cast<unsigned char>(c >> 8), lo = static_cast<unsigned char>(c);
      if (!IsLeadByte(hi) || lo == 0 || IsBreak(lo)) return 0;
      return hi == 0x81 || hi == 0x82 ? 3 : 4;  // punctuation and hiragana are common
    }
    if (c == 0 || IsBreak(static_cast<uint8_t>(c)) || IsLeadByte(static_cast<unsigned char>(c)))
      return 0;
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? 2 : 1;
  };
  int best_score = 0;
  uint16_t best = 0;
  std::vector<int> stack;
  std::vector<char> seen(dfa.StateCount());
  for (uint16_t c : codes) {
    int sc = score(c);
    if (sc <= best_score) continue;
    // Is a final state still reachable without any transition that reads c?
    std::fill(seen.begin(), seen.end(), 0);
    stack.assign(1, dfa.InitialState());
    seen[0] = 1;
    bool reachable = false;
    while (!stack.empty() && !reachable) {
      int q = stack.back();
      stack.pop_back();
      for (const auto& t : dfa.State(q).Transitions) {
        if (t.lo <= c && c <= t.hi) continue;
        if (dfa.IsFinal(t.target)) {
          reachable = true;
          break;
        }
        if (!seen[static_cast<size_t>(t.target)]) {
          seen[static_cast<size_t>(t.target)] = 1;
          stack.push_back(t.target);
        }
      }
    }
    if (!reachable) {
      best_score = sc;
      best = c;
    }
  }
  if (best_score == 0) return {};
  std::string out;
  if (best > 0xFF) out.push_back(static_cast<char>(best >> 8));
  out.push_back(static_cast<char>(best & 0xFF));
  return out;
}

size_t TPrefilterDfaScanner::RunLine(const uint8_t* buf, size_t from, size_t n, bool* hit) {
  const uint8_t* e = FindBreak(buf + from, buf + n);
  size_t end = e < buf + n ? static_cast<size_t>(e - buf) + 1 : n;
  // The LF of a CR LF goes with its CR.
  if (end < n && buf[end - 1] == '\r' && buf[end] == '\n') ++end;
  const uint8_t* h = dfa_.Run(state_, buf + from, buf + end);
  *hit = h < buf + end;
  return *hit ? static_cast<size_t>(h - buf) : end;
}

size_t TPrefilterDfaScanner::Find(const uint8_t* buf, size_t from, size_t n) {
  bool hit = false;
  if (state_ != dfa_.LineStart()) {
    // Inside a line (or just after a CR): finish it with the automaton.
    from = RunLine(buf, from, n, &hit);
    if (hit || from >= n) return from;
  }
  for (;;) {
    const uint8_t* c = FindBytes(buf + from, buf + n, required_);
    if (!c) {
      // No candidate: only the line that runs past the block needs its state carried.
      const uint8_t* f = FindBreakBack(buf + from, buf + n);
      size_t last = f ? static_cast<size_t>(f - buf) + 1 : from;
      // (A CR at the very end needs nothing more: the reader drops the LF that may follow.)
      state_ = dfa_.LineStart();
      if (last < n) return static_cast<size_t>(dfa_.Run(state_, buf + last, buf + n) - buf);
      return n;
    }
    size_t q = static_cast<size_t>(c - buf);
    const uint8_t* f = FindBreakBack(buf + from, buf + q);
    size_t ls = f ? static_cast<size_t>(f - buf) + 1 : from;
    state_ = dfa_.LineStart();
    from = RunLine(buf, ls, n, &hit);
    if (hit || from >= n) return from;
    state_ = dfa_.LineStart();
  }
}

// ---------------------------------------------------------------------------------------
// The reader

namespace {

// The file as the grep engine reads it: a failure to open or read it is EFileNotFound.
class FileHandle {
 public:
  explicit FileHandle(const std::string& path) try : file_(path) {
  } catch (const EFileError& e) {
    throw EFileNotFound(e);
  }

  // Reads up to n bytes; fewer only at the end of the file.
  size_t Read(uint8_t* p, size_t n) {
    try {
      return file_.Read(p, n);
    } catch (const EFileError& e) {
      throw EFileNotFound(e);
    }
  }

 private:
  TSequentialFile file_;
};

void NulToSpace(uint8_t* p, size_t n) {
  uint8_t* e = p + n;
  for (void* z = std::memchr(p, 0, n); z;
       z = std::memchr(z, 0, static_cast<size_t>(e - static_cast<uint8_t*>(z)))) {
    *static_cast<uint8_t*>(z) = ' ';
  }
}

void AppendCapped(std::string& head, const uint8_t* p, const uint8_t* e, size_t cap) {
  size_t room = cap + 1 > head.size() ? cap + 1 - head.size() : 0;
  size_t n = std::min(room, static_cast<size_t>(e - p));
  if (n == 0) return;
  head.append(reinterpret_cast<const char*>(p), n);
}

// Cuts a line to at most cap bytes at a character boundary.
void CapLine(std::string& text, size_t cap) {
  if (text.size() <= cap) return;
  size_t i = 0;
  while (i < cap) {
    size_t step = IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
    if (i + step > cap) break;
    i += step;
  }
  text.resize(i);
}

}  // namespace

void CheckReadable(const std::string& path) {
  FileHandle file(path);
}

void ScanFile(const std::string& path, TScanner& scanner, const TReadOptions& opt) {
  FileHandle file(path);
  const size_t block = std::max<size_t>(opt.BlockSize, 1);
  const size_t cap = opt.LineTextCap;
  std::vector<uint8_t> own;
  std::vector<uint8_t>& buf = opt.Buffer ? *opt.Buffer : own;
  uint8_t* d = nullptr;  // the buffer as the scanner sees it: carried bytes, then the block
  size_t keep = 0;
  std::string head;       // the current line's bytes in earlier blocks (capped)
  bool has_head = false;  // the current line began in an earlier block
  bool matched = false;   // the current line is a hit; its end is still to be found
  bool after_cr = false;  // the last block ended with CR
  int64_t line_no = 1;

  auto emit = [&](const uint8_t* p, const uint8_t* e) {
    if (opt.Filter && !opt.Filter(line_no)) return;
    if (opt.Poll) opt.Poll();
    if (opt.ReportView && !has_head && static_cast<size_t>(e - p) <= cap) {
      opt.ReportView(line_no, reinterpret_cast<const char*>(p), static_cast<size_t>(e - p));
      return;
    }
    std::string text;
    if (has_head) {
      text = head;
      AppendCapped(text, p, e, cap);
    } else {
      text.assign(reinterpret_cast<const char*>(p), std::min(static_cast<size_t>(e - p), cap + 1));
    }
    CapLine(text, cap);
    if (opt.ReportView) {
      opt.ReportView(line_no, text.data(), text.size());
    } else if (opt.Report) {
      opt.Report(line_no, std::move(text));
    }
  };

  for (;;) {
    // The block is read to a 64-byte aligned place with the carried bytes just before it.
    const size_t head_room = (keep + 63) & ~size_t{63};
    const size_t need = head_room + block + 64 + 64;
    if (buf.size() < need) {
      std::vector<uint8_t> bigger(need);
      if (keep) std::memcpy(bigger.data(), d, keep);
      buf.swap(bigger);
      d = buf.data();
    }
    uint8_t* base = buf.data();
    base += (64 - reinterpret_cast<uintptr_t>(base) % 64) % 64;
    if (keep) std::memmove(base + head_room - keep, d, keep);
    d = base + head_room - keep;
    size_t got = file.Read(d + keep, block);
    if (got == 0) break;
    if (opt.Poll) opt.Poll();
    NulToSpace(d + keep, got);
    const size_t n = keep + got;
    scanner.NewBlock(d, keep);
    size_t line_start = keep;
    if (after_cr && d[keep] == '\n') {  // the rest of a CR LF split by the block boundary
      line_start = keep + 1;
      if (!matched) scanner.LineReset();
    }
    after_cr = false;
    size_t pos = line_start;
    while (pos <= n) {
      size_t q;
      if (matched) {
        q = pos;
      } else {
        if (pos == n) break;
        q = scanner.Find(d, pos, n);
        if (q >= n) {
          pos = n;
          break;
        }
        if (q > line_start) {
          if (const uint8_t* f = FindBreakBack(d + line_start, d + q)) {
            size_t fo = static_cast<size_t>(f - d);
            line_no += CountBreaks(d + line_start, fo + 1 - line_start);
            line_start = fo + 1;
            head.clear();
            has_head = false;
          }
        }
        matched = true;
      }
      size_t eo = q < n && IsBreak(d[q])
                      ? q
                      : static_cast<size_t>(FindBreak(d + std::max(q, line_start), d + n) - d);
      if (eo >= n) {  // the line goes on in the next block
        AppendCapped(head, d + line_start, d + n, cap);
        has_head = true;
        line_start = pos = n;
        break;
      }
      emit(d + line_start, d + eo);
      size_t next = eo + 1;
      if (d[eo] == '\r') {
        if (next < n) {
          if (d[next] == '\n') ++next;
        } else {
          after_cr = true;
        }
      }
      ++line_no;
      line_start = pos = next;
      head.clear();
      has_head = false;
      matched = false;
      scanner.LineReset();
    }
    if (!matched && line_start < n) {
      if (const uint8_t* f = FindBreakBack(d + line_start, d + n)) {
        size_t fo = static_cast<size_t>(f - d);
        line_no += CountBreaks(d + line_start, fo + 1 - line_start);
        line_start = fo + 1;
        head.clear();
        has_head = false;
        if (fo == n - 1 && *f == '\r') after_cr = true;
      }
      if (line_start < n) {
        AppendCapped(head, d + line_start, d + n, cap);
        has_head = true;
      }
    }
    // Carried bytes of a line that began in an earlier block belong to it as well.
    size_t from = scanner.KeepFrom(d, line_start == keep ? 0 : line_start, n);
    keep = n - from;
    d += from;  // moved into place before the next read
  }
  if (has_head && (matched || scanner.EolMatch())) emit(nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------
// Matches that run across line breaks

namespace {

class AttemptSet {
 public:
  explicit AttemptSet(const TRE_DFA& dfa)
      : dfa_(dfa),
        head_(dfa.StateCount(), -1),
        tail_(dfa.StateCount(), -1),
        nhead_(dfa.StateCount(), -1),
        ntail_(dfa.StateCount(), -1) {}

  // Reads code c; a new attempt starts at it with the given line tag.
  void Step(uint16_t c, int64_t tag, std::vector<int64_t>& hits) {
    std::vector<int> next_active;
    auto move_list = [&](int h, int t, int to) {
      if (nhead_[static_cast<size_t>(to)] < 0) {
        nhead_[static_cast<size_t>(to)] = h;
        next_active.push_back(to);
      } else {
        nodes_[static_cast<size_t>(ntail_[static_cast<size_t>(to)])].next = h;
      }
      ntail_[static_cast<size_t>(to)] = t;
    };
    for (int q : active_) {
      int h = head_[static_cast<size_t>(q)], t = tail_[static_cast<size_t>(q)];
      head_[static_cast<size_t>(q)] = tail_[static_cast<size_t>(q)] = -1;
      int n = dfa_.NextState(q, c);
      if (n >= 0 && !dfa_.IsFinal(n)) {
        move_list(h, t, n);
        continue;
      }
      if (n >= 0) {
        for (int i = h; i >= 0; i = nodes_[static_cast<size_t>(i)].next)
          hits.push_back(nodes_[static_cast<size_t>(i)].line);
      }
      nodes_[static_cast<size_t>(t)].next = free_;
      free_ = h;
    }
    int n = dfa_.NextState(dfa_.InitialState(), c);
    if (n >= 0 && dfa_.IsFinal(n)) {
      hits.push_back(tag);
    } else if (n >= 0) {
      int t = ntail_[static_cast<size_t>(n)];
      if (t < 0 || nodes_[static_cast<size_t>(t)].line != tag) {
        int i = NewNode(tag);
        move_list(i, i, n);
      }
    }
    for (int q : next_active) {
      head_[static_cast<size_t>(q)] = nhead_[static_cast<size_t>(q)];
      tail_[static_cast<size_t>(q)] = ntail_[static_cast<size_t>(q)];
      nhead_[static_cast<size_t>(q)] = ntail_[static_cast<size_t>(q)] = -1;
    }
    active_.swap(next_active);
  }

 private:
  struct Node {
    int64_t line;
    int next;
  };
  int NewNode(int64_t line) {
    if (free_ >= 0) {
      int i = free_;
      free_ = nodes_[static_cast<size_t>(i)].next;
      nodes_[static_cast<size_t>(i)] = {line, -1};
      return i;
    }
    nodes_.push_back({line, -1});
    return static_cast<int>(nodes_.size() - 1);
  }

  const TRE_DFA& dfa_;
  std::vector<Node> nodes_;
  int free_ = -1;
  std::vector<int> head_, tail_, nhead_, ntail_;
  std::vector<int> active_;
};

}  // namespace

std::vector<int64_t> MatchingLinesAcrossBreaks(const std::string& path, const TRE_DFA& dfa,
                                               const TReadOptions& opt) {
  FileHandle file(path);
  const size_t block = std::max<size_t>(opt.BlockSize, 1);
  std::vector<uint8_t> buf(block);
  AttemptSet attempts(dfa);
  std::vector<int64_t> hits;
  int64_t line = 1;
  uint8_t lead = 0;
  bool after_cr = false;
  bool open_line = false;        // bytes after the last line break
  attempts.Step('\n', 1, hits);  // the line break before the first line
  for (;;) {
    size_t got = file.Read(buf.data(), block);
    if (got == 0) break;
    if (opt.Poll) opt.Poll();
    NulToSpace(buf.data(), got);
    for (size_t i = 0; i < got; ++i) {
      uint8_t b = buf[i];
      if (after_cr) {
        after_cr = false;
        if (b == '\n') continue;
      }
      if (IsBreak(b)) {
        if (lead) attempts.Step(lead, line, hits);
        lead = 0;
        // A start at the break belongs to the line after it.
        attempts.Step('\n', line + 1, hits);
        ++line;
        after_cr = b == '\r';
        open_line = false;
        continue;
      }
      open_line = true;
      if (lead) {
        attempts.Step(static_cast<uint16_t>(lead << 8 | b), line, hits);
        lead = 0;
      } else if (IsLeadByte(b)) {
        lead = b;
      } else {
        attempts.Step(b, line, hits);
      }
    }
  }
  int64_t lines = line - 1;
  if (open_line) {
    if (lead) attempts.Step(lead, line, hits);
    attempts.Step('\n', line + 1, hits);
    lines = line;
  }
  std::sort(hits.begin(), hits.end());
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  while (!hits.empty() && hits.back() > lines)
    hits.pop_back();
  return hits;
}

}  // namespace grep_scan
}  // namespace poro
