#pragma once
// The settings store: a table of named items, each naming a section, an ident and a default,
// read and written through one shared filer as Booleans, integers, strings, string lists,
// fonts and binary streams in an INI file. Callers never spell sections or idents: they write
// `Item(name)` and one operation in one statement.
//
// Item names are the program's own identifiers in UTF-8. Sections, idents, defaults and every
// text read or written are the file's Shift-JIS bytes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace poro {

struct TRegItem {
  std::string Name;          // lookup key (UTF-8)
  std::string Section;       // Shift-JIS
  std::string Ident;         // Shift-JIS
  std::string DefaultValue;  // Shift-JIS
};

// True when two item names are equal ignoring the letter case of ASCII, full-width Latin,
// Greek and Cyrillic letters (the letters with case that Shift-JIS holds).
bool SameItemName(std::string_view a, std::string_view b);

class TRegItems {
 public:
  TRegItem& Add(std::string_view name, std::string_view section, std::string_view ident,
                std::string_view default_value);
  int Count() const { return static_cast<int>(items_.size()); }
  const TRegItem& operator[](int index) const { return items_.at(static_cast<std::size_t>(index)); }
  TRegItem& operator[](int index) { return items_.at(static_cast<std::size_t>(index)); }
  // Index of the first item with that name (SameItemName), or -1.
  int IndexOf(std::string_view name) const;
  void Clear() { items_.clear(); }

 private:
  std::vector<TRegItem> items_;
};

// A font as the store keeps it: five keys after the item's ident.
struct TRegFont {
  std::string Name;  // Shift-JIS
  int Size = 9;
  std::int32_t Color = 0;  // 0x00BBGGRR or a system colour
  int Style = 0;           // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  int Charset = 1;
};

class TRegManager;

class TRegFiler {
 public:
  explicit TRegFiler(TRegManager& manager) : manager_(manager) {}
  virtual ~TRegFiler() = default;
  TRegFiler(const TRegFiler&) = delete;
  TRegFiler& operator=(const TRegFiler&) = delete;

  TRegManager& Manager() const { return manager_; }
  // The current item, or null.
  const TRegItem* CurrentItem() const;
  void SetCurrentItem(int index) { current_ = index; }

  // Direct access. The stored text, or Default when missing or when a name is empty.
  virtual std::string ReadString(std::string_view section, std::string_view ident,
                                 std::string_view def);
  // Nothing is stored when a name is empty. False when nothing could be stored.
  virtual bool WriteString(std::string_view section, std::string_view ident,
                           std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view ident);

  // Operations on the current item; with no current item reads give False, 0 or an empty
  // result and writes do nothing (and return false).
  virtual bool ReadBool();
  virtual bool WriteBool(bool value);
  virtual std::int32_t ReadInteger();
  virtual bool WriteInteger(std::int32_t value);
  virtual std::string ReadString();
  virtual bool WriteString(std::string_view value);
  // The font's current values are the defaults of its keys.
  virtual void ReadFont(TRegFont& font);
  virtual bool WriteFont(const TRegFont& font);
  virtual void ReadStrings(std::vector<std::string>& list);
  virtual bool WriteStrings(const std::vector<std::string>& list);
  virtual void ReadStream(std::string& bytes);
  virtual bool WriteStream(std::string_view bytes);

  // A stored list count above this is taken as this many: a damaged count must not make a
  // read run for hours or exhaust memory.
  static constexpr std::int32_t kMaxListItems = 100000;

 protected:
  // False (after the error box) when the manager has no INI file name.
  bool CheckStore();

 private:
  TRegManager& manager_;
  int current_ = -1;
};

class TRegManager {
 public:
  TRegManager() = default;
  virtual ~TRegManager() = default;
  TRegManager(const TRegManager&) = delete;
  TRegManager& operator=(const TRegManager&) = delete;

  // Path of the INI file (in the file system's encoding).
  const std::string& IniFileName() const { return ini_file_name_; }
  void SetIniFileName(std::string name) { ini_file_name_ = std::move(name); }

  TRegItems& RegItems() { return items_; }
  const TRegItems& RegItems() const { return items_; }

  // The shared filer positioned on the item of that name (letter case ignored). An unknown
  // name shows the error box "[' name '] is invalid." and leaves the filer on no item.
  TRegFiler& Item(std::string_view name);
  TRegFiler& Filer();

  // Shows an error box (error icon, OK button) with a UTF-8 message. Unset: nothing is shown.
  std::function<void(const std::string& message)> OnError;
  void ShowError(const std::string& message) const {
    if (OnError) OnError(message);
  }

 protected:
  // Descendants may supply another filer class.
  virtual std::unique_ptr<TRegFiler> CreateFiler() { return std::make_unique<TRegFiler>(*this); }

 private:
  std::string ini_file_name_;
  TRegItems items_;
  std::unique_ptr<TRegFiler> filer_;
};

// The keys that lists and streams derive from an item's ident.
std::string ListCountKey(std::string_view ident);                   // ident + "_ItemCount"
std::string ListItemKey(std::string_view ident, std::int64_t i);    // ident + "_Item" + i
std::string StreamCountKey(std::string_view ident);                 // ident + "_c"
std::string StreamLineKey(std::string_view ident, std::int64_t i);  // ident + "_d" + i

}  // namespace poro
