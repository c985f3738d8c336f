// The addresses a double click may hand to the desktop.
#include "workspace/links.h"

#include <array>
#include <cctype>

namespace poro {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  // The prefix must be given in lower case, since only s is lowered.
  return s.size() >= prefix.size() && Lower(s.substr(0, prefix.size())) == prefix;
}

}  // namespace

std::optional<std::string> LinkTarget(std::string_view token, bool mail) {
  if (token.empty()) return std::nullopt;
  // Any space, control byte, DEL or non-ASCII byte refuses the whole token.
  for (const char c : token) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F) return std::nullopt;
  }
  std::string url;
  if (mail) {
    // With mail set, "a@b" becomes "mailto:a@b", while a token already starting "MAILTO:" in any
    // case is kept as typed.
    url = StartsWithNoCase(token, "mailto:") ? std::string(token) : "mailto:" + std::string(token);
  } else if (StartsWithNoCase(token, "www.")) {
    url = "http://" + std::string(token);
  } else {
    url = std::string(token);
  }
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string scheme = Lower(std::string_view(url).substr(0, colon));
  static constexpr std::array<std::string_view, 4> kAllowed = {"http", "https", "ftp", "mailto"};
  for (std::string_view allowed : kAllowed) {
    if (scheme != allowed) continue;
    const std::string_view rest = std::string_view(url).substr(colon + 1);
    // A web address must name a host; a mail address must hold an "@".
    if (scheme == "mailto") {
      if (rest.find('@') == std::string_view::npos) return std::nullopt;
    } else if (rest.substr(0, 2) != "//" || rest.size() <= 2) {
      return std::nullopt;
    }
    return url;
  }
  // A scheme outside the four, such as "file", gives nothing.
  return std::nullopt;
}

}  // namespace poro
