// The settings store: items looked up by name and read or written through the shared filer.
#include "settings/reg_manager.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "platform/cp932_codec.h"
#include "settings/ini_file.h"
#include "settings/reg_convert.h"

namespace poro {
namespace {

// Maps capital letters to small ones by adding 0x20 within the ASCII, full-width Latin, Greek and
// Cyrillic capital ranges. U+03A2 is left out of the Greek range. U+0401 lies outside the main
// Cyrillic block and has its own mapping, since its small form is 0x50 higher.
char32_t FoldLetter(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= U'\uFF21' && c <= U'\uFF3A') return c + 0x20;                    // full-width Latin
  if (c >= U'\u0391' && c <= U'\u03A9' && c != U'\u03A2') return c + 0x20;  // Greek
  if (c >= U'\u0410' && c <= U'\u042F') return c + 0x20;                    // Cyrillic
  if (c == U'\u0401') return U'\u0451';
  return c;
}

// The first value of each ident of a section, by folded ident.
using SectionMap = std::unordered_map<std::string, std::string>;

// emplace never replaces an entry, so when folded idents repeat within a section, the first value
// stays.
SectionMap MapSection(const TIniDocument& doc, std::string_view section) {
  SectionMap map;
  for (auto& [ident, value] : doc.SectionValues(section))
    map.emplace(FoldIniName(ident), std::move(value));
  return map;
}

// ident + suffix + a decimal index in its canonical form, with the index in [from, to).
bool IsIndexedKey(std::string_view name, std::string_view stem, std::int64_t from,
                  std::int64_t to) {
  // Like the list test in the batch writer, but the index must also be below `to`, so only the
  // range between a new and an old count is matched.
  if (name.size() <= stem.size() || !SameIniName(name.substr(0, stem.size()), stem)) return false;
  std::string_view digits = name.substr(stem.size());
  if (digits.size() > 1 && digits[0] == '0') return false;
  if (digits.size() > 18) return false;
  std::int64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return v >= from && v < to;
}

std::string StoredOr(const TIniDocument& doc, std::string_view section, std::string_view ident,
                     std::string_view def) {
  std::optional<std::string> v = doc.Find(section, ident);
  return v ? *v : std::string(def);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A stream is stored as lines of this many bytes (64 hexadecimal digits), the layout stored
// files already have.
constexpr std::size_t kStreamBytesPerLine = 32;

}  // namespace

// If either name is not valid UTF-8, only byte-for-byte equality counts. Otherwise lengths are
// compared in code points and each pair is compared after FoldLetter.
bool SameItemName(std::string_view a, std::string_view b) {
  std::optional<std::u32string> ua = DecodeUtf8(a), ub = DecodeUtf8(b);
  if (!ua || !ub) return a == b;
  if (ua->size() != ub->size()) return false;
  for (std::size_t i = 0; i < ua->size(); ++i)
    if (FoldLetter((*ua)[i]) != FoldLetter((*ub)[i])) return false;
  return true;
}

std::string ListCountKey(std::string_view ident) {
  return std::string(ident) + "_ItemCount";
}
std::string ListItemKey(std::string_view ident, std::int64_t i) {
  return std::string(ident) + "_Item" + IntToStr(i);
}
std::string StreamCountKey(std::string_view ident) {
  return std::string(ident) + "_c";
}
std::string StreamLineKey(std::string_view ident, std::int64_t i) {
  return std::string(ident) + "_d" + IntToStr(i);
}

// ---- TRegItems

TRegItem& TRegItems::Add(std::string_view name, std::string_view section, std::string_view ident,
                         std::string_view default_value) {
  items_.push_back(TRegItem{std::string(name), std::string(section), std::string(ident),
                            std::string(default_value)});
  return items_.back();
}

// A linear scan. The first match wins, so an item added later under an equal name can never be
// found.
int TRegItems::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameItemName(items_[i].Name, name)) return static_cast<int>(i);
  return -1;
}

// ---- TRegManager

TRegFiler& TRegManager::Filer() {
  // Created on first use, so the CreateFiler override of a descendant is the one called. The same
  // filer is returned every time afterwards.
  if (!filer_) filer_ = CreateFiler();
  return *filer_;
}

// Every Item call repositions the one shared filer, so the returned reference should be used at
// once. A reference kept across another Item call follows that later item.
TRegFiler& TRegManager::Item(std::string_view name) {
  int index = items_.IndexOf(name);
  if (index < 0) ShowError("[' " + std::string(name) + " '] is invalid.");
  TRegFiler& filer = Filer();
  // An unknown name sets index -1, so the following operation finds no current item and returns
  // its empty result.
  filer.SetCurrentItem(index);
  return filer;
}

// ---- TRegFiler

const TRegItem* TRegFiler::CurrentItem() const {
  const TRegItems& items = manager_.RegItems();
  // Checked on every use, since the item table can be cleared or shrunk after the filer was
  // positioned.
  if (current_ < 0 || current_ >= items.Count()) return nullptr;
  return &items[current_];
}

// Shows the error box again on each failing call, so one operation can show it more than once.
bool TRegFiler::CheckStore() {
  if (!manager_.IniFileName().empty()) return true;
  manager_.ShowError("can not create Inifile object.");
  return false;
}

// Opens the file afresh through a new TIniFile on each call, so nothing is cached between reads.
std::string TRegFiler::ReadString(std::string_view section, std::string_view ident,
                                  std::string_view def) {
  if (!CheckStore()) return std::string(def);
  return TIniFile(manager_.IniFileName()).ReadString(section, ident, def);
}

bool TRegFiler::WriteString(std::string_view section, std::string_view ident,
                            std::string_view value) {
  if (!CheckStore()) return false;
  return TIniFile(manager_.IniFileName()).WriteString(section, ident, value);
}

bool TRegFiler::DeleteKey(std::string_view section, std::string_view ident) {
  if (!CheckStore()) return false;
  return TIniFile(manager_.IniFileName()).DeleteKey(section, ident);
}

bool TRegFiler::ReadBool() {
  const TRegItem* item = CurrentItem();
  if (!item) return false;
  std::string def = item->DefaultValue;
  std::transform(def.begin(), def.end(), def.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
  // The item's default is normalised to "1" or "0": "true", "Yes" and "1" give "1", and anything
  // else, such as "2", gives "0".
  def = (def == "1" || def == "TRUE" || def == "YES") ? "1" : "0";
  // Only the lowest 8 bits count: "256" is False.
  return (StrToIntDef(ReadString(item->Section, item->Ident, def), 0) & 0xFF) != 0;
}

bool TRegFiler::WriteBool(bool value) {
  const TRegItem* item = CurrentItem();
  if (!item) return false;
  return WriteString(item->Section, item->Ident, value ? "1" : "0");
}

// Stored text that does not parse, and a default that does not parse, both read as 0.
std::int32_t TRegFiler::ReadInteger() {
  const TRegItem* item = CurrentItem();
  if (!item) return 0;
  return StrToIntDef(ReadString(item->Section, item->Ident, item->DefaultValue), 0);
}

bool TRegFiler::WriteInteger(std::int32_t value) {
  const TRegItem* item = CurrentItem();
  if (!item) return false;
  return WriteString(item->Section, item->Ident, IntToStr(value));
}

std::string TRegFiler::ReadString() {
  const TRegItem* item = CurrentItem();
  if (!item) return std::string();
  return ReadString(item->Section, item->Ident, item->DefaultValue);
}

bool TRegFiler::WriteString(std::string_view value) {
  const TRegItem* item = CurrentItem();
  if (!item) return false;
  return WriteString(item->Section, item->Ident, value);
}

void TRegFiler::ReadFont(TRegFont& font) {
  const TRegItem* item = CurrentItem();
  if (!item || !CheckStore()) return;
  // An unreadable file reads as an empty one: every key keeps the font's value.
  TIniDocument doc = TIniFile(manager_.IniFileName()).Load().value_or(TIniDocument());
  const std::string& s = item->Section;
  const std::string& i = item->Ident;
  // Each key falls back to the font's current value, so a partly stored font changes only the keys
  // present.
  font.Name = StoredOr(doc, s, i + "_FontName", font.Name);
  font.Size = StrToIntDef(StoredOr(doc, s, i + "_FontSize", IntToStr(font.Size)), font.Size);
  // Colour text that cannot be parsed leaves font.Color as it was.
  if (auto color = TryStringToColor(StoredOr(doc, s, i + "_FontColor", ColorToString(font.Color))))
    font.Color = *color;
  // A missing key keeps the font's style through StoredOr. A stored but unparsable value gives 0,
  // since 0 is the parse default here. Only the four style bits are kept; Charset below behaves
  // the same way with eight bits.
  font.Style = StrToIntDef(StoredOr(doc, s, i + "_FontStyle", IntToStr(font.Style)), 0) & 0x0F;
  font.Charset =
      StrToIntDef(StoredOr(doc, s, i + "_FontCharset", IntToStr(font.Charset)), 0) & 0xFF;
}

bool TRegFiler::WriteFont(const TRegFont& font) {
  const TRegItem* item = CurrentItem();
  if (!item || !CheckStore()) return false;
  TIniFile file(manager_.IniFileName());
  std::optional<TIniDocument> doc = file.Load();
  if (!doc) return false;
  const std::string& s = item->Section;
  const std::string& i = item->Ident;
  // All five keys go into one document and one save. The && chain stops at the first failed Write,
  // and then Save is never called, so the file stays unchanged.
  bool ok = doc->Write(s, i + "_FontName", font.Name) &&
            doc->Write(s, i + "_FontSize", IntToStr(font.Size)) &&
            doc->Write(s, i + "_FontColor", ColorToString(font.Color)) &&
            doc->Write(s, i + "_FontStyle", IntToStr(font.Style & 0x0F)) &&
            doc->Write(s, i + "_FontCharset", IntToStr(font.Charset & 0xFF));
  return ok && file.Save(*doc);
}

void TRegFiler::ReadStrings(std::vector<std::string>& list) {
  list.clear();
  const TRegItem* item = CurrentItem();
  if (!item || !CheckStore()) return;
  std::optional<TIniDocument> doc = TIniFile(manager_.IniFileName()).Load();
  if (!doc) return;
  const std::string& s = item->Section;
  // A missing or unparsable count reads as 0, and a negative one is raised to 0 by the clamp.
  std::int32_t count = StrToIntDef(StoredOr(*doc, s, ListCountKey(item->Ident), "0"), 0);
  count = std::clamp<std::int32_t>(count, 0, kMaxListItems);
  // The section is mapped once, so each index costs a hash lookup instead of a search of the
  // document.
  SectionMap values = MapSection(*doc, s);
  list.reserve(static_cast<std::size_t>(count));
  for (std::int32_t k = 0; k < count; ++k) {
    auto it = values.find(FoldIniName(ListItemKey(item->Ident, k)));
    // A missing item reads as an empty string, so the list always has exactly the stored count of
    // entries.
    list.push_back(it == values.end() ? std::string() : it->second);
  }
}

namespace {

// Writes `n` indexed values of an item (a list or a stream) as one replacement: the count key,
// then value_of(k) under key_of(k); a shorter list deletes the surplus keys, and an empty one
// its count key as well.
template <typename KeyOf, typename ValueOf>
bool WriteIndexed(TIniFile& file, TIniDocument& doc, const std::string& section,
                  const std::string& count_key, const std::string& stem, std::int64_t n,
                  KeyOf key_of, ValueOf value_of) {
  // Only keys between the new count and the stored count are deleted. With a stored count of 5 and
  // n of 2, _Item2 to _Item4 go, and a stray key above the old count stays.
  const std::int32_t old = StrToIntDef(StoredOr(doc, section, count_key, "0"), 0);
  bool changed = false;
  if (n < old) {
    changed = doc.DeleteKeys(section, [&](std::string_view key) {
      return IsIndexedKey(key, stem, n, old);
    }) > 0;
  }
  if (n == 0) {
    // changed records whether anything was removed, so an item that is already empty does not
    // rewrite the file.
    changed = doc.DeleteKey(section, count_key) || changed;
    return changed ? file.Save(doc) : true;
  }
  // A failed Write returns before Save, so the file is left unchanged.
  if (!doc.Write(section, count_key, IntToStr(n))) return false;
  for (std::int64_t k = 0; k < n; ++k) {
    if (!doc.Write(section, key_of(k), value_of(k))) return false;
  }
  return file.Save(doc);
}

}  // namespace

bool TRegFiler::WriteStrings(const std::vector<std::string>& list) {
  const TRegItem* item = CurrentItem();
  if (!item || !CheckStore()) return false;
  TIniFile file(manager_.IniFileName());
  std::optional<TIniDocument> doc = file.Load();
  if (!doc) return false;
  const std::string& ident = item->Ident;
  return WriteIndexed(
      file, *doc, item->Section, ListCountKey(ident), ident + "_Item",
      static_cast<std::int64_t>(list.size()), [&](std::int64_t k) { return ListItemKey(ident, k); },
      [&](std::int64_t k) { return list[static_cast<std::size_t>(k)]; });
}

void TRegFiler::ReadStream(std::string& bytes) {
  bytes.clear();
  const TRegItem* item = CurrentItem();
  if (!item || !CheckStore()) return;
  std::optional<TIniDocument> doc = TIniFile(manager_.IniFileName()).Load();
  if (!doc) return;
  const std::string& s = item->Section;
  // The line count is not clamped. The loop ends at the first missing line, so a damaged count
  // stops reading as soon as a line key is absent.
  std::int32_t lines = StrToIntDef(StoredOr(*doc, s, StreamCountKey(item->Ident), "0"), 0);
  SectionMap values = MapSection(*doc, s);
  // A damaged value ends the data: at a missing line or a pair that is not two hex digits.
  for (std::int32_t k = 0; k < lines; ++k) {
    auto it = values.find(FoldIniName(StreamLineKey(item->Ident, k)));
    if (it == values.end()) return;
    const std::string& hex = it->second;
    for (std::size_t p = 0; p < hex.size(); p += 2) {
      int hi = HexValue(hex[p]);
      // A line of odd length ends the data at its unpaired last digit. The bytes of earlier pairs
      // are kept.
      int lo = p + 1 < hex.size() ? HexValue(hex[p + 1]) : -1;
      if (hi < 0 || lo < 0) return;
      bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
  }
}

bool TRegFiler::WriteStream(std::string_view bytes) {
  const TRegItem* item = CurrentItem();
  if (!item || !CheckStore()) return false;
  TIniFile file(manager_.IniFileName());
  std::optional<TIniDocument> doc = file.Load();
  if (!doc) return false;
  const std::string& ident = item->Ident;
  // Rounds up: 70 bytes give 3 lines of 32, 32 and 6 bytes, that is 64, 64 and 12 digits. An empty
  // stream gives 0, which deletes the count key.
  const std::int64_t n =
      static_cast<std::int64_t>((bytes.size() + kStreamBytesPerLine - 1) / kStreamBytesPerLine);
  static constexpr char kHex[] = "0123456789ABCDEF";
  return WriteIndexed(
      file, *doc, item->Section, StreamCountKey(ident), ident + "_d", n,
      [&](std::int64_t k) { return StreamLineKey(ident, k); },
      [&](std::int64_t k) {
        // substr stops at the end of the data, so the last line may be shorter than 32 bytes.
        std::string_view part =
            bytes.substr(static_cast<std::size_t>(k) * kStreamBytesPerLine, kStreamBytesPerLine);
        std::string hex;
        hex.reserve(part.size() * 2);
        for (unsigned char b : part) {
          // Digits are written in upper case. ReadStream accepts either case.
          hex.push_back(kHex[b >> 4]);
          hex.push_back(kHex[b & 0x0F]);
        }
        return hex;
      });
}

}  // namespace poro
