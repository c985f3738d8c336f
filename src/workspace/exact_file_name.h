#pragma once
// The name a page shows for a file named on the command line or handed over.

#include <string>
#include <string_view>

namespace poro {

// The absolute, normalised form of `name`: relative names are taken from `current_folder`
// (itself absolute), "." parts and repeated slashes are dropped and ".." takes away the part
// before it (never beyond the root). Symbolic links are not resolved, so the page shows the
// name the user opened. An empty name gives an empty result.
std::string ExactFileName(std::string_view name, std::string_view current_folder);

// The same, relative to the process's current folder.
std::string ExactFileName(std::string_view name);

}  // namespace poro
