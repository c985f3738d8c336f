#pragma once
// Many settings written as one change of the INI file: the values are collected by item name
// and stored together in one atomic replacement, so a window that confirms thirty settings
// writes the file once and another program never sees half of them.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace poro {

class TRegManager;

class TRegBatch {
 public:
  explicit TRegBatch(TRegManager& manager) : manager_(manager) {}

  // The same formats as the store's own writes (Booleans "1"/"0", decimal integers, texts as
  // they are, string lists under "_ItemCount" and "_Item<n>"). Texts are Shift-JIS.
  void WriteBool(std::string_view name, bool value);
  void WriteInteger(std::string_view name, std::int32_t value);
  void WriteString(std::string_view name, std::string_view value);
  void WriteStrings(std::string_view name, const std::vector<std::string>& list);

  int Count() const { return static_cast<int>(values_.size()); }

  // Writes everything collected in one replacement of the file. An unknown item name shows the
  // store's error box and is skipped. False (and the file unchanged) when the file cannot be
  // read or written or a value cannot be stored.
  bool Commit();

 private:
  using Value = std::variant<std::string, std::vector<std::string>>;
  TRegManager& manager_;
  std::vector<std::pair<std::string, Value>> values_;
};

}  // namespace poro
