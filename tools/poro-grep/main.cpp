// poro-grep [--sjis] [--threads N] PATTERN FOLDER [MASK]
// Prints every line of the files under FOLDER whose names match MASK (default "*.txt") that
// contains a match of PATTERN, as PATH:LINENO:LINE. PATTERN is UTF-8 and is searched as CP932.
// N files are searched at once (default: one per hardware thread); the output is the same for
// every N. Exit status: 0 something matched, 1 nothing matched, 2 error.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>

#include "platform/cp932_codec.h"
#include "search/grep.h"
#include "text/dbcs.h"

namespace {

constexpr const char* kUsage = "usage: poro-grep [--sjis] [--threads N] PATTERN FOLDER [MASK]\n";

void Usage() {
  std::fputs(kUsage, stderr);
}

void Help() {
  std::fputs(kUsage, stdout);
  std::fputs(
      "Prints every line of the Shift-JIS files under FOLDER whose names match MASK\n"
      "(default *.txt) that contains a match of the regular expression PATTERN (UTF-8),\n"
      "as PATH:LINENO:LINE, the line converted to UTF-8 and never shortened.\n"
      "\n"
      "  --sjis        print the lines as Shift-JIS bytes, as they are in the files\n"
      "  --threads N   search N files at once (default: one per hardware thread);\n"
      "                1 searches on one thread; the output is the same for every N\n"
      "  --help        show this text\n"
      "\n"
      "Exit status: 0 a line matched, 1 no line matched, 2 an error.\n",
      stdout);
}

// A thread count: a whole number from 1 to 1024.
bool ParseThreads(const std::string& text, unsigned& out) {
  unsigned n = 0;
  const char* e = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), e, n);
  if (ec != std::errc() || p != e || n < 1 || n > 1024) return false;
  out = n;
  return true;
}

// CP932 to UTF-8 through a table of every code's UTF-8 bytes: the output of frequent hits is
// mostly conversion. A byte that forms no character becomes U+FFFD, one per byte.
class Utf8Table {
 public:
  Utf8Table() : single_(256), pair_(65536) {
    for (unsigned b = 0; b < 256; ++b) {
      std::string s(1, static_cast<char>(b));
      single_[b] = Pack(poro::Cp932::DecodeToUtf8(s));
    }
    for (unsigned c = 0x8100; c < 0x10000; ++c) {
      if (!poro::IsLeadByte(static_cast<unsigned char>(c >> 8))) continue;
      auto u = poro::Cp932::ToUnicode(static_cast<uint16_t>(c));
      if (!u) continue;
      std::string s;
      poro::AppendUtf8(s, *u);
      pair_[c] = Pack(s);
    }
  }
  // Appends the UTF-8 form of text to out. Called on several threads at once.
  void Append(const char* text, size_t size, std::string& out) const {
    thread_local std::vector<char> scratch;  // grown once, so not cleared for every line
    if (scratch.size() < size * 3 + 4) scratch.resize(size * 3 + 4);
    const char* end = Write(scratch.data(), text, size);
    out.append(scratch.data(), static_cast<size_t>(end - scratch.data()));
  }
  // Writes the UTF-8 form of the text at o (room for 3 bytes per input byte and one spare
  // byte) and returns the end.
  char* Write(char* o, const char* text, size_t size) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* e = p + size;
    while (p < e) {
      uint32_t v = 0;
      if (poro::IsLeadByte(*p) && p + 1 < e) v = pair_[static_cast<size_t>(p[0] << 8 | p[1])];
      if (v) {
        p += 2;
      } else {
        v = single_[*p++];
      }
      std::memcpy(o, &v, 4);  // the buffer keeps a spare byte at the end
      o += v >> 24;
    }
    return o;
  }

 private:
  static uint32_t Pack(const std::string& s) {
    uint32_t v = 0;
    std::memcpy(&v, s.data(), std::min<size_t>(s.size(), 3));
    return v | static_cast<uint32_t>(s.size()) << 24;
  }
  std::vector<uint32_t> single_;
  std::vector<uint32_t> pair_;
};

}  // namespace

int main(int argc, char** argv) {
  bool sjis = false;
  unsigned threads = 0;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    // Options come before the pattern, so a pattern may begin with "--".
    if (args.empty() && std::strcmp(argv[i], "--sjis") == 0) {
      sjis = true;
    } else if (args.empty() && std::strcmp(argv[i], "--help") == 0) {
      Help();
      return 0;
    } else if (args.empty() && std::strcmp(argv[i], "--threads") == 0) {
      if (i + 1 >= argc || !ParseThreads(argv[i + 1], threads)) {
        std::fputs("poro-grep: --threads needs a whole number from 1 to 1024\n", stderr);
        Usage();
        return 2;
      }
      ++i;
    } else if (args.empty() && std::strncmp(argv[i], "--threads=", 10) == 0) {
      if (!ParseThreads(argv[i] + 10, threads)) {
        std::fputs("poro-grep: --threads needs a whole number from 1 to 1024\n", stderr);
        Usage();
        return 2;
      }
    } else {
      args.emplace_back(argv[i]);
    }
  }
  if (args.size() < 2 || args.size() > 3) {
    Usage();
    return 2;
  }
  const std::string folder = args[1];
  const std::string mask = args.size() == 3 ? args[2] : "*.txt";
  auto pattern = poro::Cp932::EncodeUtf8(args[0]);
  if (!pattern) {
    std::fputs("poro-grep: パターンにShift-JISで表せない文字があります\n", stderr);
    return 2;
  }

  poro::TGrep grep;
  grep.Threads = threads;  // 0: one per hardware thread
  // Every matching line is printed whole, however long; only the grep page cuts long lines.
  grep.LineTextCap = SIZE_MAX / 2;
  try {
    grep.SetRegExp(*pattern);
  } catch (const poro::ERegExpParser& e) {
    std::fprintf(stderr, "poro-grep: %s (位置 %d)\n", e.what(), e.ErrorPos);
    return 2;
  }

  const Utf8Table utf8;
  bool any = false;
  bool write_failed = false;
  std::string prefix;
  // Our own output buffer, written with write(2) in large pieces.
  std::vector<char> out(1 << 21);
  size_t used = 0;
  auto flush = [&] {
    size_t done = 0;
    while (done < used && !write_failed) {
      ssize_t r = ::write(1, out.data() + done, used - done);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        write_failed = true;
        break;
      }
      done += static_cast<size_t>(r);
    }
    used = 0;
  };
  // The text is converted on the searcher threads; here it is only copied out in order.
  if (!sjis) {
    grep.LineFormat = [&utf8](const char* text, size_t size, std::string& line) {
      utf8.Append(text, size, line);
    };
  }
  grep.OnMatch = [&](poro::TGrep&, const poro::RE_LineInfo_t& info) {
    any = true;
    size_t need = prefix.size() + 24 + info.Line.size() + 8;
    if (used + need > out.size()) {
      flush();
      if (need > out.size()) out.resize(need);
    }
    char* o = out.data() + used;
    o = std::copy(prefix.begin(), prefix.end(), o);
    o = std::to_chars(o, o + 24, info.LineNo).ptr;
    *o++ = ':';
    o = std::copy(info.Line.begin(), info.Line.end(), o);
    *o++ = '\n';
    used = static_cast<size_t>(o - out.data());
  };
  try {
    grep.GrepFolder(
        folder, mask, [&](const std::string& path) { prefix = path + ":"; },
        [&](const std::string& path, const std::string& message) {
          flush();
          std::fprintf(stderr, "poro-grep: %s: %s\n", path.c_str(), message.c_str());
        });
  } catch (const std::exception& e) {
    flush();
    std::fprintf(stderr, "poro-grep: %s\n", e.what());
    return 2;
  }
  flush();
  if (write_failed) {
    std::fputs("poro-grep: 出力に書き込めません\n", stderr);
    return 2;
  }
  return any ? 0 : 1;
}
