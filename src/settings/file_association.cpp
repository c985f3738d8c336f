// Registering the program as the opener of file extensions: desktop file, shared-mime-info
// packages, mimeapps.list and the refresh commands.
#include "settings/file_association.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

#include "platform/cp932_codec.h"
#include "platform/file_io.h"
#include "platform/process.h"
#include "platform/program_folders.h"

namespace poro {
namespace fs = std::filesystem;

namespace {

// The desktop-file key that records the associated extensions without dots. AssociatedExtensions
// reads it back as the list of what this program set up.
constexpr std::string_view kExtensionsKey = "X-PoroEditor-Extensions";
// Matched against whole trimmed lines, so a header written with other spacing or case is not taken
// as this section.
constexpr std::string_view kDefaultSection = "[Default Applications]";
constexpr std::string_view kBlanks = " \t\r\n\v\f";

// Example: "  a b \n" becomes "a b". A string of blanks only gives an empty view.
std::string_view Trim(std::string_view s) {
  std::size_t b = s.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Compares ASCII letters only, ignoring case. Other bytes must match exactly.
bool SameAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// Empty and blank entries are dropped. Example: "a; ;b;" gives ["a","b"].
std::vector<std::string> SplitList(std::string_view s) {
  std::vector<std::string> parts;
  while (!s.empty()) {
    std::size_t semi = s.find(';');
    std::string_view part = Trim(s.substr(0, semi));
    if (!part.empty()) parts.emplace_back(part);
    if (semi == std::string_view::npos) break;
    s.remove_prefix(semi + 1);
  }
  return parts;
}

// A ';' follows every item, including the last. ["a","b"] gives "a;b;", and an empty list gives
// "".
std::string JoinList(const std::vector<std::string>& parts) {
  std::string s;
  for (const std::string& p : parts)
    s += p + ";";
  return s;
}

// Unset or relative values give an empty string, so the caller falls back to its default folder.
std::string EnvFolder(const char* name) {
  const char* v = std::getenv(name);
  if (v == nullptr || v[0] != '/') return std::string();
  return v;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// The file's bytes; nothing when it is missing. Throws EFileError when it exists but cannot be
// read, so that a change never replaces a file we could not read.
std::optional<std::string> ReadIfExists(const std::string& path) {
  std::error_code ec;
  // symlink_status counts a dangling link as existing. The read that follows then throws instead
  // of treating the file as missing.
  if (!fs::exists(fs::symlink_status(path, ec))) return std::nullopt;
  return std::string(ReadWholeFile(path).View());
}

// Writes bytes unless the file holds them already. True when written. Throws EFileError.
bool WriteIfDifferent(const std::string& path, std::string_view bytes) {
  std::optional<std::string> old = ReadIfExists(path);
  // Equal content returns false without writing, so callers record no change and run no refresh
  // command.
  if (old && *old == bytes) return false;
  std::error_code ec;
  // Parent folders are created first. A failure is rethrown as EFileError carrying the error's
  // value.
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) throw EFileError(path + ": " + ec.message(), ec.value());
  TAtomicFileWriter writer(path);
  writer.Write(bytes);
  writer.Commit();
  return true;
}

// Removes a file. True when it existed. Throws EFileError when it cannot be removed.
bool RemoveIfExists(const std::string& path) {
  std::error_code ec;
  // fs::remove returns false without an error when the file is missing, so a missing file is not a
  // failure.
  bool removed = fs::remove(path, ec);
  if (ec) throw EFileError(path + ": " + ec.message(), ec.value());
  return removed;
}

// Used for the display name inside the package's comment element.
std::string XmlEscape(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// The program path as one argument of a desktop file's Exec line: quoted, with the characters
// a quoted argument must escape, then escaped once more as a desktop string value; "%" is
// doubled so no byte of the path reads as a field code.
std::string ExecArgument(std::string_view path) {
  // Example: /opt/x$y becomes "/opt/x\$y" after the first pass. The second pass doubles the
  // backslash, giving "/opt/x\\$y". The path /a%b becomes "/a%%b".
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  std::string out;
  for (char c : quoted) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '%') {
      out += "%%";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Why the program path cannot go into a desktop file, or empty when it can.
std::string ProgramPathProblem(const std::string& path) {
  // Checks run in order: absolute path, then no control bytes, then valid UTF-8. The first
  // failure's message is returned.
  if (path.empty() || path[0] != '/') return "プログラムのパスが絶対パスではありません: " + path;
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7F) return "プログラムのパスに制御文字が含まれています";
  if (!DecodeUtf8(path)) return "プログラムのパスが UTF-8 ではありません";
  return std::string();
}

// A literal "*.ext" glob's extension (lower case), or empty.
std::string GlobExtension(std::string_view glob) {
  // Examples: "*.TXT" gives "txt". "*.tar.gz", "*.[ch]" and "*." give an empty string, because
  // only a single literal extension counts.
  if (glob.size() < 3 || glob[0] != '*' || glob[1] != '.') return std::string();
  std::string ext(glob.substr(2));
  for (char& c : ext) {
    if (c == '*' || c == '?' || c == '[' || c == '.') return std::string();
    c = LowerAscii(c);
  }
  return ext;
}

}  // namespace

// Forbidden characters are dropped and letters are lower-cased. Then only the part from the first
// dot is kept. Examples: " .TXT " gives ".txt", "file.txt" gives ".txt", "*.c" gives ".c", and
// "md" gives ".md". "Foo.Tar.Gz" gives "" because of the inner dot, and "" gives "".
std::string NormalizeAssociationExt(std::string_view ext) {
  std::string s;
  for (char c : ext) {
    if (std::string_view("\\/:,;*?\"<>|").find(c) != std::string_view::npos) continue;
    s.push_back(LowerAscii(c));
  }
  s = std::string(Trim(s));
  std::size_t dot = s.find('.');
  if (dot != std::string::npos && dot > 0) s.erase(0, dot);
  if (s.empty() || s[0] != '.') s.insert(s.begin(), '.');
  if (s.size() < 2) return std::string();
  for (std::size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '_' || c == '-';
    if (!ok) return std::string();
  }
  return s;
}

// An unset or empty XDG_DATA_DIRS uses the two standard folders. Relative or empty entries are
// skipped, and the order of the list is kept.
TXdgFolders TXdgFolders::FromEnvironment() {
  TXdgFolders f;
  f.DataHome = EnvFolder("XDG_DATA_HOME");
  if (f.DataHome.empty()) f.DataHome = HomeFolder() + "/.local/share";
  f.ConfigHome = EnvFolder("XDG_CONFIG_HOME");
  if (f.ConfigHome.empty()) f.ConfigHome = HomeFolder() + "/.config";
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // An unset PATH falls back to "/usr/bin:/bin". An empty entry stands for the current folder. A
  // name counts as found only when it is a regular file with execute permission.
  std::string_view list = (dirs && *dirs) ? dirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    std::size_t colon = list.find(':');
    std::string_view d = list.substr(0, colon);
    if (!d.empty() && d[0] == '/') f.DataDirs.emplace_back(d);
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return f;
}

bool TAssociationReport::AllOk() const {
  if (!Errors.empty()) return false;
  return std::all_of(Extensions.begin(), Extensions.end(),
                     [](const TExtensionOutcome& o) { return o.Ok; });
}

namespace {

bool SearchPath(const std::string& name) {
  const char* p = std::getenv("PATH");
  std::string_view path = p ? p : "/usr/bin:/bin";
  while (true) {
    std::size_t colon = path.find(':');
    std::string dir(path.substr(0, colon));
    if (dir.empty()) dir = ".";
    std::string full = dir + "/" + name;
    std::error_code ec;
    if (fs::is_regular_file(full, ec) && access(full.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    path.remove_prefix(colon + 1);
  }
}

// Polls every 5 ms for up to 60 seconds. It returns -1 when spawning fails, -2 on timeout (after
// handing the process to ReapInBackground), and otherwise the exit code.
int SpawnAndWait(const std::vector<std::string>& argv) {
  pid_t pid = SpawnProcess(argv);
  if (pid < 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int code = -1;
  while (!TryWaitProcess(pid, code)) {
    if (std::chrono::steady_clock::now() > deadline) {
      ReapInBackground(pid);
      return -2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return code;
}

// The mimeapps.list lines, edited in place: unrelated lines stay as they are.
class TMimeAppsList {
 public:
  // Splits on '\n' only, so a '\r' stays part of its line. A final newline adds no empty line.
  // Bytes() ends every line with '\n', so "a\nb" comes back as "a\nb\n".
  explicit TMimeAppsList(std::string_view bytes) {
    while (!bytes.empty()) {
      std::size_t nl = bytes.find('\n');
      lines_.emplace_back(bytes.substr(0, nl));
      if (nl == std::string_view::npos) break;
      bytes.remove_prefix(nl + 1);
    }
  }

  std::string Bytes() const {
    std::string out;
    for (const std::string& l : lines_)
      out += l + "\n";
    return out;
  }

  // Puts the desktop id first in the type's list. True when the list changed.
  bool MakeDefault(const std::string& type, std::string_view id) {
    std::size_t at = FindKey(type);
    // A missing key goes after the last non-blank line of the section, so trailing blank lines
    // stay before the next header. With no section, one is appended, preceded by a blank line when
    // the file's last line is not blank.
    if (at == kNone) {
      std::size_t section = FindSection();
      if (section == kNone) {
        if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
        lines_.emplace_back(kDefaultSection);
        section = lines_.size() - 1;
      }
      std::size_t insert = section + 1;
      for (std::size_t i = section + 1; i < lines_.size() && !IsHeader(lines_[i]); ++i)
        if (!Trim(lines_[i]).empty()) insert = i + 1;
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert),
                    type + "=" + std::string(id) + ";");
      return true;
    }
    std::vector<std::string> ids = Ids(at);
    // Already first means no change, so the file is not rewritten.
    if (!ids.empty() && ids[0] == id) return false;
    // Drops every other copy of the id, then puts it in front. Example: "a;ours;b;" becomes
    // "ours;a;b;".
    ids.erase(std::remove(ids.begin(), ids.end(), std::string(id)), ids.end());
    ids.insert(ids.begin(), std::string(id));
    lines_[at] = type + "=" + JoinList(ids);
    return true;
  }

  // Takes the desktop id out of the type's list; an emptied list loses its line.
  bool RemoveDefault(const std::string& type, std::string_view id) {
    std::size_t at = FindKey(type);
    if (at == kNone) return false;
    std::vector<std::string> ids = Ids(at);
    auto end = std::remove(ids.begin(), ids.end(), std::string(id));
    // False when the id was not in the list; the line stays untouched.
    if (end == ids.end()) return false;
    ids.erase(end, ids.end());
    if (ids.empty()) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      lines_[at] = type + "=" + JoinList(ids);
    }
    return true;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  static bool IsHeader(std::string_view line) {
    line = Trim(line);
    return !line.empty() && line[0] == '[';
  }

  std::size_t FindSection() const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
      if (Trim(lines_[i]) == kDefaultSection) return i;
    return kNone;
  }

  // Only keys inside a "[Default Applications]" section count, in any number of such sections. The
  // first key whose name matches the type, ignoring case, is returned.
  std::size_t FindKey(const std::string& type) const {
    bool inside = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      std::string_view line = Trim(lines_[i]);
      if (IsHeader(line)) {
        inside = line == kDefaultSection;
        continue;
      }
      if (!inside) continue;
      std::size_t eq = line.find('=');
      if (eq != std::string_view::npos && SameAsciiNoCase(Trim(line.substr(0, eq)), type)) return i;
    }
    return kNone;
  }

  std::vector<std::string> Ids(std::size_t at) const {
    std::string_view line = lines_[at];
    // FindKey returns only lines that contain '=', so find cannot fail here.
    return SplitList(line.substr(line.find('=') + 1));
  }

  std::vector<std::string> lines_;
};

}  // namespace

TFileExtLink::TFileExtLink(TXdgFolders folders, std::string program_path)
    : folders_(std::move(folders)), program_(std::move(program_path)) {
  std::error_code ec;
  // canonical resolves links and relative parts. On failure the given path is kept, and
  // ProgramPathProblem may later reject it.
  fs::path real = fs::canonical(program_, ec);
  if (!ec) program_ = real.string();
  RunCommand = SpawnAndWait;
  HasProgram = SearchPath;
}

std::string TFileExtLink::DesktopFilePath() const {
  return folders_.DataHome + "/applications/" + std::string(kDesktopId);
}

std::string TFileExtLink::MimeAppsPath() const {
  return folders_.ConfigHome + "/mimeapps.list";
}

std::string TFileExtLink::PackagePath(std::string_view ext) const {
  // Expects a normalized extension with its dot. For ".txt" it gives DataHome +
  // "/mime/packages/poroeditor-txt.xml".
  return folders_.DataHome + "/mime/packages/poroeditor-" + std::string(ext.substr(1)) + ".xml";
}

std::vector<std::string> TFileExtLink::AssociatedExtensions() const {
  std::vector<std::string> exts;
  std::optional<std::string> bytes;
  // A missing or unreadable desktop file means no recorded extensions.
  try {
    bytes = ReadIfExists(DesktopFilePath());
  } catch (const EFileError&) {
    return exts;
  }
  if (!bytes) return exts;
  std::string_view rest = *bytes;
  while (!rest.empty()) {
    std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    std::size_t eq = line.find('=');
    if (eq != std::string_view::npos && Trim(line.substr(0, eq)) == kExtensionsKey) {
      // The stored names lack the dot, which normalization adds back. Duplicates are skipped, and
      // the first order is kept.
      for (const std::string& e : SplitList(line.substr(eq + 1))) {
        std::string n = NormalizeAssociationExt(e);
        if (!n.empty() && std::find(exts.begin(), exts.end(), n) == exts.end()) exts.push_back(n);
      }
    }
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  return exts;
}

namespace {

// The type the shared-mime-info database gives "*.ext" (ext without dot), ignoring types of
// our own making, which may be left in a database that was not rebuilt after a removal.
std::string LookupSystemType(const TXdgFolders& folders, const std::string& ext) {
  // DataHome is searched before the system folders. The highest weight wins, and on equal weight
  // the first match found is kept.
  std::vector<std::string> roots{folders.DataHome};
  roots.insert(roots.end(), folders.DataDirs.begin(), folders.DataDirs.end());
  std::string best;
  int best_weight = -1;
  for (const std::string& root : roots) {
    std::optional<std::string> bytes;
    try {
      bytes = ReadIfExists(root + "/mime/globs2");
    } catch (const EFileError&) {
      continue;
    }
    if (!bytes) continue;
    std::string_view rest = *bytes;
    while (!rest.empty()) {
      std::size_t nl = rest.find('\n');
      std::string_view line = rest.substr(0, nl);
      rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
      if (line.empty() || line[0] == '#') continue;
      // weight:type:glob[:flags]
      std::size_t c1 = line.find(':');
      std::size_t c2 = c1 == std::string_view::npos ? c1 : line.find(':', c1 + 1);
      if (c2 == std::string_view::npos) continue;
      std::string_view type = line.substr(c1 + 1, c2 - c1 - 1);
      std::string_view glob = line.substr(c2 + 1);
      std::size_t c3 = glob.find(':');
      bool case_sensitive = false;
      if (c3 != std::string_view::npos) {
        case_sensitive = glob.substr(c3 + 1).find("cs") != std::string_view::npos;
        glob = glob.substr(0, c3);
      }
      if (type.substr(0, TFileExtLink::kOwnTypePrefix.size()) == TFileExtLink::kOwnTypePrefix)
        continue;
      // With the "cs" flag the glob must equal "*." + ext exactly, so "*.C" does not match ext
      // "c". Without it, the glob's extension is compared in lower case.
      if (case_sensitive ? glob != "*." + ext : GlobExtension(glob) != ext) continue;
      // atoi gives 0 for a weight that is not a number.
      int weight = std::atoi(std::string(line.substr(0, c1)).c_str());
      if (weight > best_weight) {
        best_weight = weight;
        best = type;
      }
    }
  }
  return best;
}

}  // namespace

TAssociationReport TFileExtLink::Associate(const std::vector<std::string>& exts) {
  return Change(exts, {});
}

TAssociationReport TFileExtLink::Remove(const std::vector<std::string>& exts) {
  return Change({}, exts);
}

TAssociationReport TFileExtLink::Synchronize(const std::vector<std::string>& exts) {
  // Example: recorded {.txt,.md} with exts ["md","log"] removes .txt and adds md and log.
  std::set<std::string> wanted;
  for (const std::string& e : exts)
    wanted.insert(NormalizeAssociationExt(e));
  std::vector<std::string> stale;
  for (const std::string& e : AssociatedExtensions())
    if (!wanted.count(e)) stale.push_back(e);
  return Change(exts, stale);
}

TAssociationReport TFileExtLink::Change(const std::vector<std::string>& add,
                                        const std::vector<std::string>& remove) {
  TAssociationReport report;
  // Gives every added and then every removed extension a failed outcome with the same reason.
  auto fail_all = [&](const std::string& why) {
    for (const std::string& e : add)
      report.Extensions.push_back({e, false, "", why});
    for (const std::string& e : remove)
      report.Extensions.push_back({e, false, "", why});
  };
  // With an unusable program path nothing is touched. The report only lists the failures.
  if (std::string problem = ProgramPathProblem(program_); !problem.empty()) {
    report.Errors.push_back(problem);
    fail_all(problem);
    return report;
  }

  // The type of an extension: ours when our package for it exists or when the database has
  // none, else the database's.
  auto type_of = [&](const std::string& ext, bool& own) {
    // own is set when our package file exists. An extension that the database does not know also
    // gets our type, made from kOwnTypePrefix and the extension.
    std::error_code ec;
    own = fs::exists(PackagePath(ext), ec);
    std::string type = own ? std::string() : LookupSystemType(folders_, ext.substr(1));
    if (type.empty()) {
      own = true;
      type = std::string(kOwnTypePrefix) + ext.substr(1);
    }
    return type;
  };

  std::vector<std::string> recorded = AssociatedExtensions();
  // Starts from what the desktop file records. Removals and additions edit this set, and the
  // result becomes the new recorded list, in sorted order.
  std::set<std::string> final_exts(recorded.begin(), recorded.end());
  bool mime_changed = false;
  std::vector<std::string> removed_types;
  std::vector<std::string> default_types;

  for (const std::string& given : remove) {
    TExtensionOutcome out{given, false, "", ""};
    std::string ext = NormalizeAssociationExt(given);
    if (ext.empty()) {
      out.Message = "拡張子「" + Cp932::DecodeToUtf8(given) +
                    "」は使えません（a-z、0-9、+、_、- だけからなる名前にしてください）";
      report.Extensions.push_back(out);
      continue;
    }
    bool own = false;
    out.MimeType = type_of(ext, own);
    try {
      // Only our own package is deleted. A database type is still noted as removed so its default
      // can be withdrawn from mimeapps.list.
      if (own && RemoveIfExists(PackagePath(ext))) {
        report.FilesChanged.push_back(PackagePath(ext));
        mime_changed = true;
      }
      final_exts.erase(ext);
      removed_types.push_back(out.MimeType);
      out.Ok = true;
    } catch (const EFileError& e) {
      out.Message = e.what();
    }
    report.Extensions.push_back(out);
  }

  for (const std::string& given : add) {
    TExtensionOutcome out{given, false, "", ""};
    std::string ext = NormalizeAssociationExt(given);
    if (ext.empty()) {
      out.Message = "拡張子「" + Cp932::DecodeToUtf8(given) +
                    "」は使えません（a-z、0-9、+、_、- だけからなる名前にしてください）";
      report.Extensions.push_back(out);
      continue;
    }
    bool own = false;
    out.MimeType = type_of(ext, own);
    try {
      // A database type needs no package; it is only made the default below.
      if (own) {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"" +
            out.MimeType +
            "\">\n"
            "    <sub-class-of type=\"text/plain\"/>\n"
            "    <comment>" +
            XmlEscape(DisplayName) + " (" + ext +
            ")</comment>\n"
            "    <glob pattern=\"*" +
            ext +
            "\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n";
        if (WriteIfDifferent(PackagePath(ext), xml)) {
          report.FilesChanged.push_back(PackagePath(ext));
          mime_changed = true;
        }
      }
      final_exts.insert(ext);
      default_types.push_back(out.MimeType);
      out.Ok = true;
    } catch (const EFileError& e) {
      out.Message = e.what();
    }
    report.Extensions.push_back(out);
  }

  // Types still needed by an extension that stays are not withdrawn.
  std::vector<std::string> types;
  // type_of runs again here, after the package files changed, so an extension given our package
  // just now gets our type.
  for (const std::string& ext : final_exts) {
    bool own = false;
    std::string t = type_of(ext, own);
    if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
  }
  // A removed type that a staying extension still uses keeps its default. Each withdrawn type is
  // listed once.
  std::vector<std::string> withdrawn;
  for (const std::string& t : removed_types)
    if (std::find(types.begin(), types.end(), t) == types.end() &&
        std::find(withdrawn.begin(), withdrawn.end(), t) == withdrawn.end())
      withdrawn.push_back(t);

  // A failure of the shared files touches every extension of this call.
  auto fail_shared = [&](const std::string& why) {
    // Errors accumulate, so both shared steps can report a failure. Outcomes that already failed
    // keep their own message.
    report.Errors.push_back(why);
    for (TExtensionOutcome& o : report.Extensions) {
      if (!o.Ok) continue;
      o.Ok = false;
      o.Message = why;
    }
  };

  bool desktop_changed = false;
  try {
    // With no extension left, the desktop file is removed rather than written with empty lists.
    if (final_exts.empty()) {
      desktop_changed = RemoveIfExists(DesktopFilePath());
    } else {
      std::vector<std::string> ext_names;
      for (const std::string& e : final_exts)
        ext_names.push_back(e.substr(1));
      // MimeType lists the types of every staying extension. The extensions key records their
      // names without dots.
      std::string desktop =
          "[Desktop Entry]\n"
          "Type=Application\n"
          "Name=ぽろエディタ\n"
          "GenericName=テキストエディタ\n"
          "Comment=Shift-JIS のテキストファイルを編集します\n"
          "Exec=" +
          ExecArgument(program_) +
          " %F\n"
          "Icon=" +
          std::string(kProgramIconName) +
          "\n"
          "Terminal=false\n"
          "Categories=Utility;TextEditor;\n"
          "MimeType=" +
          JoinList(types) + "\n" + std::string(kExtensionsKey) + "=" + JoinList(ext_names) + "\n";
      desktop_changed = WriteIfDifferent(DesktopFilePath(), desktop);
    }
    if (desktop_changed) report.FilesChanged.push_back(DesktopFilePath());
  } catch (const EFileError& e) {
    fail_shared(e.what());
  }

  try {
    // A missing mimeapps.list counts as empty. A read failure skips the whole edit, so the file is
    // never replaced unread.
    std::optional<std::string> old = ReadIfExists(MimeAppsPath());
    TMimeAppsList list(old.value_or(std::string()));
    bool changed = false;
    for (const std::string& t : withdrawn)
      changed = list.RemoveDefault(t, kDesktopId) || changed;
    for (const std::string& t : default_types)
      changed = list.MakeDefault(t, kDesktopId) || changed;
    if (changed && WriteIfDifferent(MimeAppsPath(), list.Bytes()))
      report.FilesChanged.push_back(MimeAppsPath());
  } catch (const EFileError& e) {
    fail_shared(e.what());
  }

  auto refresh = [&](const std::string& program, const std::string& folder) {
    // A missing program or a nonzero exit only adds a note; the outcomes stay as they are. The
    // code is -1 when spawning failed and -2 on timeout.
    if (!HasProgram(program)) {
      report.Notes.push_back(program + " が見つからないため実行しませんでした");
      return;
    }
    std::vector<std::string> argv{program, folder};
    report.CommandsRun.push_back(argv);
    int code = RunCommand(argv);
    if (code != 0)
      report.Notes.push_back(program + " が失敗しました（終了コード " + std::to_string(code) +
                             "）");
  };
  // Each database is refreshed only when its own files changed in this call.
  if (mime_changed) refresh("update-mime-database", folders_.DataHome + "/mime");
  if (desktop_changed) refresh("update-desktop-database", folders_.DataHome + "/applications");
  return report;
}

}  // namespace poro
