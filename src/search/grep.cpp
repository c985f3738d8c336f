// Grep: file masks, the choice of matcher for an expression, one file and a folder tree.
#include "search/grep.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/dir_walk.h"

namespace poro {

namespace {

// Folds ASCII letters only; any other byte, including the bytes of a multibyte character, must
// match exactly.
char Fold(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Length of the UTF-8 character at s[i] (1 for a stray byte).
size_t CharLen(std::string_view s, size_t i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length: 0xE3 gives 3. It is clamped to the bytes left, so a cut-off
  // sequence at the end of the name cannot step past it.
  size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  return std::min(n, s.size() - i);
}

// Greedy match that backtracks only to the most recent '*'. For "ab.txt" against "*.txt", the star
// first takes nothing, then 'a', then "ab", and at n = 2 ".txt" matches.
bool Wildcard(std::string_view name, std::string_view mask) {
  size_t n = 0, m = 0;
  size_t star_m = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      star_m = m++;
      star_n = n;
    } else if (m < mask.size() && mask[m] == '?') {
      ++m;
      n += CharLen(name, n);
    } else if (m < mask.size() && Fold(mask[m]) == Fold(name[n])) {
      ++m;
      ++n;
    } else if (star_m != std::string_view::npos) {
      // Backtrack: the last '*' takes one more whole character of name, and matching resumes just
      // after that star.
      m = star_m + 1;
      star_n += CharLen(name, star_n);
      n = star_n;
    } else {
      return false;
    }
  }
  // Stars left in the mask once the name is used up match the empty rest.
  while (m < mask.size() && mask[m] == '*')
    ++m;
  return m == mask.size();
}

}  // namespace

bool MatchesFileMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*" || mask == "*") return true;
  if (Wildcard(name, mask)) return true;
  // Only names without any dot reach this. "Makefile" fails "Make*.*" above, then matches "Make*".
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return Wildcard(name, mask.substr(0, mask.size() - 2));
  return false;
}

TGrep::TGrep() {
  ChooseMatcher();
}

TGrep::~TGrep() = default;

// Whether or not compiling succeeds, the matcher is chosen again from the DFA now current. This
// keeps matcher_ and byte_dfa_ in step with CurrentDFA() before the exception goes on.
void TGrep::SetRegExp(std::string_view expression) {
  try {
    TRegularExpression::SetRegExp(expression);
  } catch (...) {
    ChooseMatcher();
    throw;
  }
  ChooseMatcher();
}

// byte_dfa_ is dropped first so only Automaton and Prefiltered keep one. AcrossLines is tested
// before any byte automaton is built, because that automaton starts again at every line break.
void TGrep::ChooseMatcher() {
  const TRE_DFA& dfa = CurrentDFA();
  byte_dfa_.reset();
  if (dfa.State(dfa.InitialState()).Transitions.empty()) {
    matcher_ = TMatcher::Never;  // the empty expression, or nothing can follow the start
  } else if (grep_scan::TByteDFA::MatchesEveryLine(dfa)) {
    matcher_ = TMatcher::EveryLine;
  } else if (dfa.IsSimpleString && grep_scan::TLiteralScanner::Eligible(dfa.SimpleCodes)) {
    matcher_ = TMatcher::Literal;
  } else if (grep_scan::TByteDFA::CrossesLines(dfa)) {
    matcher_ = TMatcher::AcrossLines;
  } else {
    byte_dfa_ = std::make_unique<grep_scan::TByteDFA>(dfa);
    required_ = grep_scan::TPrefilterDfaScanner::RequiredBytes(dfa);
    // An empty required_ means no single code is found in every match, so there is nothing to
    // prefilter on.
    matcher_ = required_.empty() ? TMatcher::Automaton : TMatcher::Prefiltered;
  }
}

// OnPoll runs first, so a Cancel the host sets inside it takes effect at this same check point.
void TGrep::Poll() {
  if (OnPoll) OnPoll();
  if (Cancel) throw EGrepCancel();
}

void TGrep::GrepFile(const std::string& path) {
  if (!OnMatch) return;
  grep_scan::TReadOptions opt;
  opt.BlockSize = BlockSize;
  opt.LineTextCap = LineTextCap;
  opt.Buffer = &buffer_;
  opt.Poll = [this] { Poll(); };
  // Declared outside the callback so Line keeps its capacity from one reported line to the next.
  RE_LineInfo_t formatted;  // for every line of the file: its text keeps its memory
  if (LineFormat) {
    opt.ReportView = [this, &formatted](int64_t line_no, const char* text, size_t size) {
      formatted.Line.clear();
      LineFormat(text, size, formatted.Line);
      formatted.LineNo = line_no;
      OnMatch(*this, formatted);
    };
  } else {
    opt.Report = [this](int64_t line_no, std::string&& text) {
      RE_LineInfo_t info;
      info.Line = std::move(text);
      info.LineNo = line_no;
      OnMatch(*this, info);
    };
  }
  ScanWith(matcher_, CurrentDFA(), byte_dfa_.get(), required_, path, opt);
}

// Static so each searcher thread can pass its own byte automaton and read options.
void TGrep::ScanWith(TMatcher matcher, const TRE_DFA& dfa, grep_scan::TByteDFA* byte_dfa,
                     const std::string& required, const std::string& path,
                     grep_scan::TReadOptions& opt) {
  switch (matcher) {
    case TMatcher::Never:
      grep_scan::CheckReadable(path);  // nothing can match; an unreadable file is still reported
      break;
    case TMatcher::EveryLine: {
      grep_scan::TEveryLineScanner s;
      grep_scan::ScanFile(path, s, opt);
      break;
    }
    case TMatcher::Literal: {
      grep_scan::TLiteralScanner s(dfa.SimpleString);
      grep_scan::ScanFile(path, s, opt);
      break;
    }
    case TMatcher::Automaton: {
      grep_scan::TDfaScanner s(*byte_dfa);
      grep_scan::ScanFile(path, s, opt);
      break;
    }
    case TMatcher::Prefiltered: {
      grep_scan::TPrefilterDfaScanner s(*byte_dfa, required);
      grep_scan::ScanFile(path, s, opt);
      break;
    }
    case TMatcher::AcrossLines: {
      // Two passes. The first pass gathers the sorted, unique line numbers of the hits. The second
      // pass reads the file again and reports only those lines.
      std::vector<int64_t> lines = grep_scan::MatchingLinesAcrossBreaks(path, dfa, opt);
      if (lines.empty()) break;
      size_t next = 0;
      // next only moves forward, so lines must be asked in increasing order. With lines {3, 7}: 1
      // gives false, 3 true, 5 false, 7 true.
      opt.Filter = [&](int64_t line_no) {
        while (next < lines.size() && lines[next] < line_no)
          ++next;
        return next < lines.size() && lines[next] == line_no;
      };
      grep_scan::TEveryLineScanner s;
      grep_scan::ScanFile(path, s, opt);
      break;
    }
  }
}

unsigned TGrep::HardwareThreads() {
  // hardware_concurrency() may return 0 when the count is unknown, and that becomes 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

TGrep::TWalkResult TGrep::GrepFolder(
    const std::string& folder, const std::string& mask,
    const std::function<void(const std::string&)>& on_file,
    const std::function<void(const std::string&, const std::string&)>& on_warning) {
  // Cleared at every call, so a cancel left from an earlier run does not stop this one.
  Cancel = false;
  const unsigned threads = Threads == 0 ? HardwareThreads() : Threads;
  // Without OnMatch no file is read, so there is nothing to share out.
  if (threads > 1 && OnMatch) return GrepFolderThreaded(folder, mask, threads, on_file, on_warning);
  TWalkResult result;
  TDirWalkHandlers walk;
  walk.Wanted = [&](std::string_view name) { return MatchesFileMask(name, mask); };
  walk.OnFile = [&](const std::string& path) {
    Poll();
    if (on_file) on_file(path);
    try {
      GrepFile(path);
      // Only files read without EFileNotFound are counted. An unreadable file goes to on_warning
      // and the walk goes on.
      ++result.Files;
    } catch (const EFileNotFound& e) {
      if (on_warning) on_warning(path, e.what());
    }
  };
  walk.OnFolderError = [&](const EFileError& e) {
    if (on_warning) on_warning(e.Path(), e.Reason());
  };
  try {
    try {
      WalkFolderTree(folder, walk);
    } catch (const EFileNotFound&) {
      throw;
    } catch (const EFileError& e) {
      throw EFileNotFound(e);  // the folder itself cannot be read
    }
    // Gives a cancel raised while the last file was handled one more check point.
    Poll();
  } catch (const EGrepCancel&) {
    result.Cancelled = true;
  }
  return result;
}

}  // namespace poro
