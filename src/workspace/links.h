#pragma once
// What a double click on an address or a mail address hands to the desktop: only http, https,
// ftp and mailto addresses, never anything that could start a program or open a local file.

#include <optional>
#include <string>
#include <string_view>

namespace poro {

// The address to open for a token of kind URL (`mail` false) or mail address (`mail` true),
// or nothing when it must not be opened. "www." gets "http://" in front; a mail address gets
// "mailto:". Only printable ASCII passes.
std::optional<std::string> LinkTarget(std::string_view token, bool mail);

}  // namespace poro
