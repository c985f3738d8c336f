// The INI engine's byte round trip: a document reads back as the bytes it was made from, and
// after any writes and deletes every value written reads back as written (trimmed, cut at a
// line break), from the document and from its bytes parsed anew; refused names change nothing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "fuzz_input.h"
#include "settings/ini_file.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using poro::fuzz::Broken;
  poro::fuzz::TFuzzInput in(data, size);
  const std::string_view file = in.Until('\0');
  poro::TIniDocument doc(file);
  if (doc.Bytes() != file) Broken("a document does not give back its bytes");

  // (section, ident) as written -> the value expected, keyed by the folded names.
  std::map<std::pair<std::string, std::string>,
           std::pair<std::pair<std::string, std::string>, std::optional<std::string>>>
      model;
  while (!in.Empty()) {
    const std::uint8_t op = in.Byte();
    const std::string section(in.Until('\0')), ident(in.Until('\0'));
    const auto key =
        std::make_pair(poro::FoldIniName(Trim(section)), poro::FoldIniName(Trim(ident)));
    if (op & 1) {
      std::string value(in.Until('\0'));
      const std::string before = doc.Bytes();
      if (doc.Write(section, ident, value)) {
        if (std::size_t cut = value.find_first_of("\r\n"); cut != std::string::npos)
          value.resize(cut);
        model[key] = {{section, ident}, Trim(value)};
      } else if (doc.Bytes() != before) {
        Broken("a refused write changed the document");
      }
    } else {
      doc.DeleteKey(section, ident);
      if (!Trim(section).empty() && !Trim(ident).empty())
        model[key] = {{section, ident}, std::nullopt};
    }
    const std::string bytes = doc.Bytes();
    const poro::TIniDocument reread(bytes);
    if (reread.Bytes() != bytes) Broken("written bytes do not read back as themselves");
    for (const auto& [k, entry] : model) {
      const auto& [names, want] = entry;
      if (doc.Find(names.first, names.second) != want) Broken("a value does not read back");
      if (reread.Find(names.first, names.second) != want)
        Broken("a value does not read back from the bytes");
    }
  }
  return 0;
}
