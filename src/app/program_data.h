#pragma once
// The program's own data for the windows: its icon and its help pages, found relative to the
// executable.

#include <QIcon>
#include <QString>

namespace poro {

// The program's data folder ("share"), or an empty string when the executable has none beside
// it.
QString ProgramShareFolder();

// The program's icon: the desktop theme's when it has one, else our own files.
QIcon ProgramIcon();

// The help page with the base name given, or an empty string when it is not installed.
QString HelpPage(const QString& base_name);

}  // namespace poro
