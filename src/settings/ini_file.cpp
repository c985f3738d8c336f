// The INI engine: parsing, editing and byte-exact writing, through the settings store's file rules.

#include "settings/ini_file.h"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/file_io.h"

namespace poro {

namespace {

// The store's file access in its own terms (nothing or false instead of an exception), with its
// rules: a file that exists but cannot be read is never replaced, a file without a write bit is
// refused, and missing folders are created.
std::optional<std::string> ReadSettingsBytes(const std::string& path, bool* missing) {
  // Cleared first, so a caller that checks the flag after a successful read never sees a stale
  // true.
  if (missing) *missing = false;
  try {
    TReadWholeOptions options;
    options.RegularOnly = true;
    const TByteBlock bytes = ReadWholeFile(path, options);
    return std::string(bytes.View());
  } catch (const EFileError& e) {
    // Only ENOENT (no such file) and ENOTDIR (a path part is not a folder) count as missing. Any
    // other failure, such as a permission error, leaves the flag false, so Load gives nothing and
    // no change replaces the file.
    if (missing && (e.ErrorNumber() == ENOENT || e.ErrorNumber() == ENOTDIR)) *missing = true;
    return std::nullopt;
  }
}

// Turns a failed replacement into false instead of an exception; the three options carry out the
// read-only, missing-folder and unreadable-file rules above.
bool ReplaceSettingsBytes(const std::string& path, std::string_view bytes) {
  TReplaceOptions options;
  options.RefuseReadOnly = true;
  options.CreateFolders = true;
  options.RefuseUnreadable = true;
  try {
    ReplaceFileAtomically(path, bytes, options);
    return true;
  } catch (const EFileError&) {
    return false;
  }
}

}  // namespace

namespace {

constexpr bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The single-byte half-width katakana 0xA1-0xDF lie outside both lead ranges, so they are always
// read as one-byte characters.
constexpr bool IsLead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool IsTrail(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Length of the character at s[i]: 2 for a lead byte with a valid trail byte after it.
std::size_t CharLen(std::string_view s, std::size_t i) {
  // Example: "\x83]" gives 2, because 0x83 is a lead byte and "]" (0x5D) lies in 0x40-0x7E, so
  // that "]" is never seen on its own.
  if (i + 1 < s.size() && IsLead(static_cast<unsigned char>(s[i])) &&
      IsTrail(static_cast<unsigned char>(s[i + 1])))
    return 2;
  return 1;
}

std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b]))
    ++b;
  // A blank is never a trail byte, so trimming from the right cannot cut a character.
  while (e > b && IsBlank(s[e - 1]))
    --e;
  return s.substr(b, e - b);
}

// Index of the first c in s that is a character of its own (not a trail byte), or npos.
std::size_t FindChar(std::string_view s, char c, std::size_t from = 0) {
  // Stepping by CharLen keeps i on character starts. In "\x83==" the first "=" is skipped as a
  // trail byte and index 2 is returned.
  for (std::size_t i = from; i < s.size(); i += CharLen(s, i))
    if (s[i] == c) return i;
  return std::string_view::npos;
}

constexpr char FoldAscii(char c) {
  // Subtracting 32 maps 'a' (0x61) to 'A' (0x41); no byte outside a-z changes.
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// A lead byte without its trail at the end of s: written before "]" it would take the "]" as
// its trail byte.
bool EndsInLoneLeadByte(std::string_view s) {
  // Walks character by character to find where the last character starts. "A\x83" gives last = 1,
  // a lone lead byte, so true; "\x83\x40" gives last = 0 with length 2, so false.
  std::size_t i = 0, last = 0;
  for (; i < s.size(); i += CharLen(s, i))
    last = i;
  return !s.empty() && CharLen(s, last) == 1 && IsLead(static_cast<unsigned char>(s[last]));
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

bool SameIniName(std::string_view a, std::string_view b) {
  // Folding never changes a length, so names of different byte counts never match, and b can be
  // indexed at a's positions.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    // The length is taken from a. The check on b in the single-byte branch rejects a case where b
    // has a double-byte character at the same place.
    std::size_t n = CharLen(a, i);
    if (n == 2) {
      // Both sides agree on the lead byte, so they agree on the length once the trail matches.
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i]) || CharLen(b, i) != 1) {
      return false;
    }
    i += n;
  }
  return true;
}

std::string FoldIniName(std::string_view name) {
  std::string out(name);
  // Only single-byte characters are folded, so a trail byte such as 0x61 stays as it is, matching
  // the comparison in SameIniName.
  for (std::size_t i = 0; i < out.size();) {
    std::size_t n = CharLen(out, i);
    if (n == 1) out[i] = FoldAscii(out[i]);
    i += n;
  }
  return out;
}

TIniDocument::TIniDocument(std::string_view bytes) {
  // Empty input gives no lines. Each line keeps its own line end, so Bytes gives back the input
  // unchanged.
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines_.push_back(Parse(std::string(bytes.substr(start)), std::string()));
      break;
    }
    // "a\r\nb\rc" gives three lines with the ends "\r\n", "\r" and "" (none). A file that ends in
    // a line break gets no empty last line.
    std::size_t eol_len =
        (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
    lines_.push_back(Parse(std::string(bytes.substr(start, end - start)),
                           std::string(bytes.substr(end, eol_len))));
    start = end + eol_len;
  }
}

TIniDocument::Line TIniDocument::Parse(std::string text, std::string eol) {
  Line line;
  line.text = std::move(text);
  line.eol = std::move(eol);
  std::string_view t = line.text;
  std::size_t first = 0;
  while (first < t.size() && IsBlank(t[first]))
    ++first;
  // An empty or all-blank line stays kOther with no name.
  if (first == t.size()) return line;
  if (t[first] == ';') {
    line.kind = Kind::kComment;
  } else if (t[first] == '[') {
    line.kind = Kind::kSection;
    std::string_view rest = t.substr(first + 1);
    // When close is npos, substr(0, npos) takes the rest of the line; this is how a header without
    // "]" is named. Text after "]" is ignored.
    std::size_t close = FindChar(rest, ']');
    line.name = std::string(Trim(rest.substr(0, close)));
  } else if (std::size_t eq = FindChar(t, '=', first); eq != std::string_view::npos) {
    line.kind = Kind::kValue;
    line.name = std::string(Trim(t.substr(first, eq - first)));
    // Example: in "  key = v" the "=" is at 6, so the name is "key", value_at is 7, and Find trims
    // " v" to "v".
    line.value_at = eq + 1;
  }
  return line;
}

std::size_t TIniDocument::FindLine(std::string_view section, std::string_view ident) const {
  section = Trim(section);
  ident = Trim(ident);
  // Empty names never match, so no line is found.
  if (section.empty() || ident.empty()) return std::string::npos;
  bool in_section = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    // Each header sets in_section anew. Another section's header ends the match, and a later part
    // with the same name takes it up again.
    if (l.kind == Kind::kSection)
      in_section = SameIniName(l.name, section);
    else if (in_section && l.kind == Kind::kValue && SameIniName(l.name, ident))
      return i;
  }
  return std::string::npos;
}

std::optional<std::string> TIniDocument::Find(std::string_view section,
                                              std::string_view ident) const {
  std::size_t i = FindLine(section, ident);
  if (i == std::string::npos) return std::nullopt;
  const Line& l = lines_[i];
  return std::string(Trim(std::string_view(l.text).substr(l.value_at)));
}

std::vector<std::pair<std::string, std::string>> TIniDocument::SectionValues(
    std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  section = Trim(section);
  if (section.empty()) return out;
  bool in_section = false;
  for (const Line& l : lines_) {
    if (l.kind == Kind::kSection)
      in_section = SameIniName(l.name, section);
    else if (in_section && l.kind == Kind::kValue)
      out.emplace_back(l.name, std::string(Trim(std::string_view(l.text).substr(l.value_at))));
  }
  return out;
}

// New lines copy the first line end found in the file, so an LF-only file stays LF-only. "\r\n" is
// used only when no line has an end.
std::string TIniDocument::NewLineEnd() const {
  for (const Line& l : lines_)
    if (!l.eol.empty()) return l.eol;
  return "\r\n";
}

bool TIniDocument::Write(std::string_view section, std::string_view ident, std::string_view value) {
  section = Trim(section);
  ident = Trim(ident);
  if (section.empty() || ident.empty()) return false;
  if (HasLineBreak(section) || FindChar(section, ']') != std::string_view::npos ||
      EndsInLoneLeadByte(section))
    return false;
  // An ident beginning with "[" or ";" would read back as a header or a comment.
  if (HasLineBreak(ident) || FindChar(ident, '=') != std::string_view::npos || ident[0] == '[' ||
      ident[0] == ';')
    return false;
  if (std::size_t cut = value.find_first_of("\r\n"); cut != std::string_view::npos)
    value = value.substr(0, cut);

  if (std::size_t i = FindLine(section, ident); i != std::string::npos) {
    Line& l = lines_[i];
    // Keeps the line up to and including "=", spelling and blanks as they stand. "Key = old"
    // written with "new" becomes "Key =new".
    l.text.resize(l.value_at);
    l.text.append(value);
    return true;
  }

  std::string text;
  text.reserve(ident.size() + 1 + value.size());
  text.append(ident).append("=").append(value);
  const std::string eol = NewLineEnd();

  // The first part of the section: insert after its last value, or right after its header.
  std::size_t insert_at = std::string::npos;
  // Only the first part of a repeated section is used; the break stops at it.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::kSection || !SameIniName(lines_[i].name, section)) continue;
    insert_at = i + 1;
    // The inner scan stops at the next header. Comments or blank lines after the section's last
    // value stay below the new line.
    for (std::size_t j = i + 1; j < lines_.size() && lines_[j].kind != Kind::kSection; ++j)
      if (lines_[j].kind == Kind::kValue) insert_at = j + 1;
    break;
  }
  if (insert_at != std::string::npos) {
    // A section whose last line has no line end gets one before the new line.
    if (lines_[insert_at - 1].eol.empty()) lines_[insert_at - 1].eol = eol;
    // Parse sets the kind, name and value_at, so later lookups in the same document find the new
    // line.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), Parse(text, eol));
    return true;
  }
  // The same joining is avoided when a new section is added after a last line without a line end.
  if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = eol;
  std::string header;
  header.append("[").append(section).append("]");
  lines_.push_back(Parse(header, eol));
  lines_.push_back(Parse(text, eol));
  return true;
}

bool TIniDocument::DeleteKey(std::string_view section, std::string_view ident) {
  ident = Trim(ident);
  if (ident.empty()) return false;
  // The ident is trimmed here and the section in DeleteKeys, so both match the trimmed stored
  // names.
  return DeleteKeys(section, [ident](std::string_view name) { return SameIniName(name, ident); }) >
         0;
}

std::size_t TIniDocument::DeleteKeys(std::string_view section,
                                     const std::function<bool(std::string_view ident)>& remove) {
  section = Trim(section);
  if (section.empty()) return 0;
  bool in_section = false;
  std::size_t removed = 0;
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  // Builds a new list instead of erasing in place. Headers and all other lines are moved over in
  // order; only matching value lines are dropped.
  for (Line& l : lines_) {
    if (l.kind == Kind::kSection) in_section = SameIniName(l.name, section);
    if (in_section && l.kind == Kind::kValue && remove(l.name)) {
      ++removed;
      continue;
    }
    kept.push_back(std::move(l));
  }
  lines_ = std::move(kept);
  return removed;
}

std::string TIniDocument::Bytes() const {
  // Sums the sizes first so the output is allocated once.
  std::size_t n = 0;
  for (const Line& l : lines_)
    n += l.text.size() + l.eol.size();
  std::string out;
  out.reserve(n);
  for (const Line& l : lines_)
    out.append(l.text).append(l.eol);
  return out;
}

std::optional<TIniDocument> TIniFile::Load() const {
  bool missing = false;
  std::optional<std::string> bytes = ReadSettingsBytes(path_, &missing);
  if (!bytes) {
    // A missing file reads as an empty document, so the first write creates it.
    if (missing) return TIniDocument();
    // A file that exists but cannot be read gives nothing, and every change stops without saving
    // over it.
    return std::nullopt;
  }
  return TIniDocument(*bytes);
}

bool TIniFile::Save(const TIniDocument& doc) const {
  return ReplaceSettingsBytes(path_, doc.Bytes());
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident,
                                 std::string_view def) const {
  // Empty names return the default without reading the file.
  if (Trim(section).empty() || Trim(ident).empty()) return std::string(def);
  std::optional<TIniDocument> doc = Load();
  if (!doc) return std::string(def);
  std::optional<std::string> v = doc->Find(section, ident);
  return v ? *v : std::string(def);
}

bool TIniFile::WriteString(std::string_view section, std::string_view ident,
                           std::string_view value) {
  std::optional<TIniDocument> doc = Load();
  // A refused name returns false before Save, so the file is not rewritten.
  if (!doc || !doc->Write(section, ident, value)) return false;
  return Save(*doc);
}

bool TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  std::optional<TIniDocument> doc = Load();
  if (!doc) return false;
  // Nothing to remove leaves the file untouched.
  if (!doc->DeleteKey(section, ident)) return true;
  // Reached only when a line was removed, so the file is rewritten only on a real change.
  return Save(*doc);
}

}  // namespace poro
