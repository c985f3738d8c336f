#pragma once
// The matchers behind TGrep and the block reader that drives them. Each matcher reports the
// lines that contain a match starting at some character of the line (or at the line break
// before it), exactly as a walk from every start position would, but in one pass.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_io.h"
#include "search/re_dfa.h"

namespace poro {

// The file could not be opened or read. The text is "<path>: <the system's error message>".
class EFileNotFound : public EFileError {
 public:
  EFileNotFound(const std::string& path, int error_number)
      : EFileError(path + ": " + std::strerror(error_number), path, error_number) {}
  explicit EFileNotFound(const EFileError& e) : EFileNotFound(e.Path(), e.ErrorNumber()) {}
};
// The host asked to stop.
class EGrepCancel : public std::runtime_error {
 public:
  EGrepCancel() : std::runtime_error("CancelRequest") {}
};

namespace grep_scan {

// First CR or LF in [p, e), or e.
const uint8_t* FindBreak(const uint8_t* p, const uint8_t* e);
// Last CR or LF in [b, p), or nullptr.
const uint8_t* FindBreakBack(const uint8_t* b, const uint8_t* p);
// Line breaks in [p, p + n): LF, CR LF and a lone CR each count one. A CR in the last byte
// counts one.
int64_t CountBreaks(const uint8_t* p, size_t n);
// First occurrence of the bytes of needle in [p, e), or nullptr.
const uint8_t* FindBytes(const uint8_t* p, const uint8_t* e, const std::string& needle);

// Finds hits in a buffer. A hit is a position inside the matching line, or the break byte
// that ends it.
class TScanner {
 public:
  virtual ~TScanner() = default;
  // A new block was read; the first `keep` bytes are carried over from the previous one.
  virtual void NewBlock(const uint8_t* buf, size_t keep) = 0;
  // The first hit in [from, n), or n.
  virtual size_t Find(const uint8_t* buf, size_t from, size_t n) = 0;
  // The reader has consumed a line break; the next byte starts a line.
  virtual void LineReset() = 0;
  // The data ends inside the current line: does the line match at its end?
  virtual bool EolMatch() = 0;
  // At the end of a block: the position from which bytes must be carried into the next
  // buffer (n for none). line_start is where the current line begins in this buffer.
  virtual size_t KeepFrom(const uint8_t* buf, size_t line_start, size_t n) = 0;
};

// Every line matches.
class TEveryLineScanner : public TScanner {
 public:
  void NewBlock(const uint8_t*, size_t) override {}
  size_t Find(const uint8_t*, size_t from, size_t) override { return from; }
  void LineReset() override {}
  bool EolMatch() override { return true; }
  size_t KeepFrom(const uint8_t*, size_t, size_t n) override { return n; }
};

// A fixed string whose bytes decode to the same characters wherever they stand on a
// character boundary: found with a vector byte search, then checked for alignment.
class TLiteralScanner : public TScanner {
 public:
  explicit TLiteralScanner(std::string needle);
  // True when the codes can be searched as bytes this way.
  static bool Eligible(const std::vector<uint16_t>& codes);

  void NewBlock(const uint8_t* buf, size_t keep) override;
  size_t Find(const uint8_t* buf, size_t from, size_t n) override;
  void LineReset() override {}
  bool EolMatch() override { return false; }
  size_t KeepFrom(const uint8_t* buf, size_t line_start, size_t n) override;

 private:
  bool IsBoundary(const uint8_t* buf, size_t q);
  std::string needle_;
  size_t keep_ = 0;
  int shift_ = 0;  // 1 when byte 0 of the buffer is the trail of a lead ending the last block
  size_t checked_pos_ = SIZE_MAX;
  bool checked_boundary_ = true;
};

// An unanchored automaton over bytes built lazily from the automaton over codes. A state is
// the set of live match attempts (code-automaton states other than the initial one, which is
// implied at every character), a pending lead byte, and whether a CR was just read.
class TByteDFA {
 public:
  explicit TByteDFA(const TRE_DFA& dfa);

  // True when the expression matches a lone LF: every line is reported.
  static bool MatchesEveryLine(const TRE_DFA& dfa);
  // True when an attempt can read past a line break and still go on.
  static bool CrossesLines(const TRE_DFA& dfa);

  int32_t LineStart() const { return line_start_; }
  // Runs from state s over [p, e); returns the byte that produced a hit, or e.
  const uint8_t* Run(int32_t& s, const uint8_t* p, const uint8_t* e);
  bool EolMatch(int32_t s);

  // States are built as the text needs them; past this many the table is flushed and rebuilt
  // from the current state. 4096 states of 256 four-byte entries make a 4 MB table, which stays
  // in the last-level cache.
  static constexpr size_t kMaxStates = 4096;

 private:
  struct Key {
    std::vector<int> set;  // sorted
    uint8_t lead = 0;
    bool after_cr = false;
    std::string Bytes() const;
  };
  static constexpr int32_t kUnknown = 0;
  static constexpr int32_t kHit = -1;

  int32_t AddState(Key&& k);
  int32_t Resolve(int32_t& s, uint8_t b);
  // Steps every live attempt and a fresh one by code c; true on a match.
  bool Step(const std::vector<int>& set, uint16_t c, std::vector<int>& out) const;
  bool EolMatchOf(const Key& k) const;
  void Flush();

  const TRE_DFA& dfa_;
  std::vector<int32_t> table_;  // 256 entries per state; entries are row offsets
  std::vector<Key> keys_;
  std::vector<int8_t> eol_;  // -1 unknown, 0, 1
  std::unordered_map<std::string, int32_t> index_;
  Key start_key_;
  int32_t line_start_ = 0;
};

class TDfaScanner : public TScanner {
 public:
  // The automaton is shared: the states it has built stay for the next file.
  explicit TDfaScanner(TByteDFA& dfa) : dfa_(dfa), state_(dfa_.LineStart()) {}
  void NewBlock(const uint8_t*, size_t) override {}
  size_t Find(const uint8_t* buf, size_t from, size_t n) override {
    return static_cast<size_t>(dfa_.Run(state_, buf + from, buf + n) - buf);
  }
  void LineReset() override { state_ = dfa_.LineStart(); }
  bool EolMatch() override { return dfa_.EolMatch(state_); }
  size_t KeepFrom(const uint8_t*, size_t, size_t n) override { return n; }

 private:
  TByteDFA& dfa_;
  int32_t state_;
};

// The automaton behind a prefilter: lines without the bytes of a code every match must hold
// are skipped with a vector search; the automaton runs only on the lines that have them (and
// on the line that runs past the end of a block, so its state carries over).
class TPrefilterDfaScanner : public TScanner {
 public:
  TPrefilterDfaScanner(TByteDFA& dfa, std::string required)
      : dfa_(dfa), required_(std::move(required)), state_(dfa_.LineStart()) {}
  // A code every match holds, worth searching for first, as CP932 bytes; empty when none.
  static std::string RequiredBytes(const TRE_DFA& dfa);

  void NewBlock(const uint8_t*, size_t) override {}
  size_t Find(const uint8_t* buf, size_t from, size_t n) override;
  void LineReset() override { state_ = dfa_.LineStart(); }
  bool EolMatch() override { return dfa_.EolMatch(state_); }
  size_t KeepFrom(const uint8_t*, size_t, size_t n) override { return n; }

 private:
  // Runs the automaton over one line from `from` through its break; returns the hit or the
  // position after the line (n when the line runs past the block).
  size_t RunLine(const uint8_t* buf, size_t from, size_t n, bool* hit);

  TByteDFA& dfa_;
  std::string required_;
  int32_t state_;
};

// Reads a file in blocks and reports the lines the scanner hits.
struct TReadOptions {
  size_t BlockSize = 102400;
  size_t LineTextCap = 65536;
  std::function<void()> Poll;                          // after each block and before each line
  std::function<bool(int64_t line_no)> Filter;         // report only these lines (optional)
  std::function<void(int64_t, std::string&&)> Report;  // line number (1-based) and text
  // Instead of Report: the line's bytes, valid during the call only, so that a line that lies
  // whole in the buffer needs no string of its own.
  std::function<void(int64_t line_no, const char* text, size_t size)> ReportView;
  // A buffer kept from file to file (optional): no allocation and no fresh pages per file.
  std::vector<uint8_t>* Buffer = nullptr;
};

// Throws EFileNotFound when the file cannot be opened.
void CheckReadable(const std::string& path);

// Throws EFileNotFound when the file cannot be opened or read.
void ScanFile(const std::string& path, TScanner& scanner, const TReadOptions& options);

// Lines holding the start of a match, for expressions whose matches may run across line
// breaks: a simulation of every live attempt over codes. Returns sorted line numbers.
std::vector<int64_t> MatchingLinesAcrossBreaks(const std::string& path, const TRE_DFA& dfa,
                                               const TReadOptions& options);

}  // namespace grep_scan
}  // namespace poro
