#pragma once
// The INI engine of the settings store. It works on the file's bytes (Shift-JIS): sections are
// lines "[name]", values are lines "ident=text". Section and ident names are compared ignoring
// ASCII case only; double-byte characters are compared exactly and never split, so a trail
// byte that looks like "]" or a letter is never taken for one. Lines the engine does not
// change are kept byte for byte, comments and line ends included.
//
// How odd input reads:
// - A line whose first non-blank byte is ";" is a comment.
// - A line without "=" (and not a header or comment) is no value; it is kept as it stands.
// - A header without "]" still begins a section, named by the rest of its line, so the lines
//   below it are never taken for values of the section above.
// - A lead byte counts as a double-byte character only together with a valid trail byte
//   (0x40-0x7E, 0x80-0xFC); otherwise it is a byte of its own. Any other byte is just a byte.
// - Names and values are trimmed of blanks (space, tab, vertical tab, form feed). Quotes are
//   not removed, so every written value reads back as written apart from the outer blanks.
// - When a section name appears more than once, its parts are searched in file order, and
//   within them the first value line of the ident wins.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace poro {

// True when a and b are the same name ignoring ASCII case, walking double-byte characters
// whole.
bool SameIniName(std::string_view a, std::string_view b);
// The name with its single-byte ASCII letters in upper case: two names are the same name
// exactly when their folded forms are equal.
std::string FoldIniName(std::string_view name);

// The bytes of one INI file, parsed into lines, edited in memory and turned back into bytes.
class TIniDocument {
 public:
  TIniDocument() = default;
  explicit TIniDocument(std::string_view bytes);

  // The trimmed text of the first value of Ident in Section, or nothing when there is none
  // (or when a name is empty).
  std::optional<std::string> Find(std::string_view section, std::string_view ident) const;

  // Stores Value: the first value line of Ident in Section gets the new text; otherwise a line
  // is added after the last value of the section's first part, or a new section is added at
  // the end. A value is cut at its first CR or LF, which could not be read back otherwise.
  // False (and nothing changes) when a name is empty or cannot be stored: a section with "]"
  // or ending in a lead byte without its trail (the "]" after it would read as the trail), an
  // ident with "=", or either with a line break or starting with "[" or ";".
  bool Write(std::string_view section, std::string_view ident, std::string_view value);

  // Removes every value line of Ident in Section. True when one was removed.
  bool DeleteKey(std::string_view section, std::string_view ident);
  // Removes every value line of Section whose (trimmed) ident the predicate accepts; returns
  // how many were removed.
  std::size_t DeleteKeys(std::string_view section,
                         const std::function<bool(std::string_view ident)>& remove);

  // Every value of the section (all its parts, in file order) as ident and trimmed text;
  // an ident may appear more than once, the first one counts.
  std::vector<std::pair<std::string, std::string>> SectionValues(std::string_view section) const;

  std::string Bytes() const;

 private:
  enum class Kind { kOther, kComment, kSection, kValue };
  struct Line {
    std::string text;  // without its line end
    std::string eol;   // "\r\n", "\n", "\r" or empty for a last line without one
    Kind kind = Kind::kOther;
    std::string name;          // section or ident, trimmed
    std::size_t value_at = 0;  // for kValue: index just after "="
  };

  static Line Parse(std::string text, std::string eol);
  // Index of the first line of a value of ident in section, or npos.
  std::size_t FindLine(std::string_view section, std::string_view ident) const;
  std::string NewLineEnd() const;

  std::vector<Line> lines_;
};

// An INI file on disk. Every call reads the file anew; every change is written to a temporary
// file in the same folder, flushed to disk and renamed over the file, so the file is always
// either the old or the new version. A missing file reads as empty; the first write creates
// it (and its folder).
class TIniFile {
 public:
  explicit TIniFile(std::string path) : path_(std::move(path)) {}
  const std::string& FileName() const { return path_; }

  // The text of Ident in Section, or Default when missing, when a name is empty, or when the
  // file cannot be read.
  std::string ReadString(std::string_view section, std::string_view ident,
                         std::string_view def) const;
  bool WriteString(std::string_view section, std::string_view ident, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view ident);

  // The whole file as a document; an empty one when it is missing; nothing when it exists
  // but cannot be read (a change must then not replace it).
  std::optional<TIniDocument> Load() const;
  // Replaces the file with the document's bytes, atomically. False on any failure, in which
  // case the file is unchanged.
  bool Save(const TIniDocument& doc) const;

 private:
  std::string path_;
};

}  // namespace poro
