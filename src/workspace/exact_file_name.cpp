// Absolute, normalised file names without resolving symbolic links.
#include "workspace/exact_file_name.h"

#include <unistd.h>

#include <vector>

namespace poro {

std::string ExactFileName(std::string_view name, std::string_view current_folder) {
  if (name.empty()) return std::string();
  std::string full;
  // A relative name needs an absolute folder. Without one, or with a relative one, the result is
  // empty.
  if (name[0] != '/') {
    if (current_folder.empty() || current_folder[0] != '/') return std::string();
    full.assign(current_folder);
    full.push_back('/');
  }
  full.append(name);
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  // Splits on "/" and rebuilds from the parts kept: "/a//b/./c/../d" keeps a, b and d and gives
  // "/a/b/d".
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." with nothing before it is simply dropped, so "/../x" gives "/x".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view p : parts) {
    out.push_back('/');
    out.append(p);
  }
  // No parts left, as for "/" or "/a/..", means the root.
  return out.empty() ? std::string("/") : out;
}

std::string ExactFileName(std::string_view name) {
  std::string cwd;
  if (!name.empty() && name[0] != '/') {
    std::vector<char> buf(4096);
    // Each failure doubles the buffer, starting at 4096 bytes. When a 2 MiB buffer also fails, the
    // result is empty.
    while (getcwd(buf.data(), buf.size()) == nullptr) {
      if (buf.size() > (1u << 20)) return std::string();
      buf.resize(buf.size() * 2);
    }
    cwd = buf.data();
  }
  return ExactFileName(name, cwd);
}

}  // namespace poro
