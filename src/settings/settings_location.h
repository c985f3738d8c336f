#pragma once
// Where the program's INI files live.

#include <string>
#include <string_view>

namespace poro {

// The settings files of the program.
inline constexpr std::string_view kMainIniName = "PoroEditor.ini";
inline constexpr std::string_view kSearchIniName = "PoroEditorKensaku.ini";
inline constexpr std::string_view kPrintIniName = "MX_PoroEditor.ini";

// The path of the settings file FileName: beside the executable (in ExeFolder) when that
// folder is writable, else in $XDG_CONFIG_HOME/PoroEditor/ ($HOME/.config when
// XDG_CONFIG_HOME is unset, empty or not absolute). The folder is not created here; the first
// write creates it.
std::string SettingsFilePath(const std::string& exe_folder, std::string_view file_name);

}  // namespace poro
