#pragma once
// Grep: the regular expression component with a file matcher, and the walk over a folder tree.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "search/grep_scan.h"
#include "search/regular_expression.h"

namespace poro {

// One reported line: its text without the line break (NUL read as a space, cut at a character
// boundary after TGrep::LineTextCap bytes) and its 1-based number.
struct RE_LineInfo_t {
  std::string Line;
  int64_t LineNo = 0;
};

class TGrep;
using TGrepOnMatch = std::function<void(TGrep& sender, const RE_LineInfo_t& line_info)>;

// Windows-style file mask: "*" any run, "?" one character, ASCII case ignored; "*.*" matches
// every name, and a mask ending in ".*" also matches the name without an extension.
bool MatchesFileMask(std::string_view name, std::string_view mask);

class TGrep : public TRegularExpression {
 public:
  TGrep();
  ~TGrep() override;

  // Compiles and picks the matcher for the expression.
  void SetRegExp(std::string_view expression) override;

  // OnMatch, OnPoll and the callbacks of GrepFolder are always called on the thread that
  // called GrepFile or GrepFolder, whatever the number of searchers.
  TGrepOnMatch OnMatch;
  // Called after each block read, before each reported line and between files; the host
  // processes its events here and may set Cancel. While a threaded GrepFolder waits for its
  // searchers it is called at least every 10 ms.
  std::function<void()> OnPoll;
  bool Cancel = false;

  // Optional: turns a reported line's bytes into the Line that OnMatch receives, appending it to
  // out (empty on entry). It runs on the searcher threads, so a host can spread work such as
  // converting the text over them; it must touch nothing but its arguments and constant data.
  std::function<void(const char* text, size_t size, std::string& out)> LineFormat;

  // Searcher threads of GrepFolder: 0 one per hardware thread, 1 the whole walk on the
  // calling thread. The hits, their order and the warnings are the same for every count.
  unsigned Threads = 0;
  // The count that Threads = 0 stands for on this machine (at least 1).
  static unsigned HardwareThreads();

  // Bytes read per block. The host is polled once per block, so this also bounds how much is
  // scanned between a cancel and the stop (well under a millisecond at the benchmark's rates).
  size_t BlockSize = 102400;
  // A reported line's text is cut here, so one huge line (a minified file, a binary) cannot
  // flood the result list; its hit is still reported.
  size_t LineTextCap = 65536;

  // Greps one file: OnMatch for each matching line in order. Does nothing without OnMatch.
  // Raises EFileNotFound when the file cannot be read and EGrepCancel when Cancel is set at a
  // check point.
  void GrepFile(const std::string& path);

  struct TWalkResult {
    int64_t Files = 0;  // files grepped
    bool Cancelled = false;
  };
  // Greps every regular file under folder whose name matches mask: the files of a folder in
  // name order, then its subfolders in name order. Symbolic links to folders are not followed.
  // OnFile is told each path before its hits are reported, OnWarning each file or folder that
  // could not be read (the walk goes on). Raises EFileNotFound when folder is not a readable
  // folder. With more than one searcher the walk runs ahead on a thread of its own and several
  // files are searched at once; the hits wait, within a bounded memory, until every earlier
  // file's hits are reported, so the callbacks come in the same order as on one thread.
  TWalkResult GrepFolder(
      const std::string& folder, const std::string& mask,
      const std::function<void(const std::string& path)>& on_file,
      const std::function<void(const std::string& path, const std::string& message)>& on_warning);

  enum class TMatcher { Never, EveryLine, Literal, Automaton, Prefiltered, AcrossLines };
  TMatcher Matcher() const { return matcher_; }

 protected:
  uint16_t LineHeadChar() const override { return 10; }
  uint16_t LineTailChar() const override { return 10; }

 private:
  void ChooseMatcher();
  void Poll();
  // Runs one matcher over a file. The byte automaton (Automaton, Prefiltered) belongs to the
  // caller: it grows while it runs, so every searcher thread has its own.
  static void ScanWith(TMatcher matcher, const TRE_DFA& dfa, grep_scan::TByteDFA* byte_dfa,
                       const std::string& required, const std::string& path,
                       grep_scan::TReadOptions& opt);
  TWalkResult GrepFolderThreaded(
      const std::string& folder, const std::string& mask, unsigned threads,
      const std::function<void(const std::string& path)>& on_file,
      const std::function<void(const std::string& path, const std::string& message)>& on_warning);

  TMatcher matcher_ = TMatcher::Never;
  std::unique_ptr<grep_scan::TByteDFA> byte_dfa_;
  std::string required_;         // bytes of a code every match holds (Prefiltered)
  std::vector<uint8_t> buffer_;  // the read buffer, kept from file to file
};

}  // namespace poro
