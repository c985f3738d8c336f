#pragma once
// The program's data (icons, help pages) found from the executable's own folder, so an install
// to any prefix and the build tree both work.

#include <string>
#include <string_view>
#include <vector>

namespace poro {

// The program's icon name in the icon theme, also the base name of its icon files.
inline constexpr std::string_view kProgramIconName = "poroeditor";

// The "share" folder that holds the program's data: PREFIX/share for an executable in
// PREFIX/bin, or the "share" folder inside the build folder beside a built executable. A
// candidate counts only when it holds the program's scalable icon; empty when none does.
std::string ProgramShareFolder(const std::string& exe_folder);

// The program's icon files under share (PNG at each size, then the SVG), smallest first.
std::vector<std::string> ProgramIconFiles(const std::string& share);

// The folder of the help pages under share.
std::string HelpFolder(const std::string& share);

// The help page with the base name given ("PoroEditor" for PoroEditor.html), or an empty
// string when there is none. A base name that could reach outside the help folder (a path
// separator, "." or "..", NUL) finds nothing.
std::string HelpPagePath(const std::string& share, std::string_view base_name);

}  // namespace poro
