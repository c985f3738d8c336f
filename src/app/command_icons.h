#pragma once
// The images of the main window's commands: the desktop icon theme's image where a standard
// name fits, else (and where the theme lacks it) an image of our own drawn as SVG.

#include <QIcon>
#include <string_view>

namespace poro {

// Our own image by name (see commands.cpp); a null icon for an unknown name or where the
// platform cannot read SVG.
QIcon OwnCommandIcon(std::string_view name);
// The theme's image for `theme_name` when the theme has it, else our own.
QIcon CommandIcon(std::string_view theme_name, std::string_view own_name);

}  // namespace poro
