#pragma once
// Registering the program as the opener of file extensions, the freedesktop way: a .desktop
// file, a shared-mime-info package for each extension that has no type yet and the default
// application in mimeapps.list, then the desktop's caches are refreshed.
//
// Every file is compared before it is written, so registering twice writes and runs nothing
// the second time. The extensions the desktop file serves are recorded in it, which makes
// removal exact: a type is withdrawn only when no remaining extension needs it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace poro {

// The extension in its normal form (".txt"), or an empty string when it cannot be used: lower
// case, the characters a path or a command cannot take removed, blanks trimmed, anything
// before an inner "." dropped and a "." put in front; what follows the dot must then be made
// only of a-z, 0-9, "+", "_" and "-", so it can reach into no glob, XML file or desktop line.
std::string NormalizeAssociationExt(std::string_view ext);

// The folders the association files go to.
struct TXdgFolders {
  std::string DataHome;               // $XDG_DATA_HOME, else $HOME/.local/share
  std::string ConfigHome;             // $XDG_CONFIG_HOME, else $HOME/.config
  std::vector<std::string> DataDirs;  // $XDG_DATA_DIRS, else /usr/local/share, /usr/share
  static TXdgFolders FromEnvironment();
};

// How one extension fared.
struct TExtensionOutcome {
  std::string Ext;  // as given
  bool Ok = false;
  std::string MimeType;  // the type the extension was tied to or withdrawn from
  std::string Message;   // why it failed (UTF-8)
};

struct TAssociationReport {
  std::vector<TExtensionOutcome> Extensions;
  std::vector<std::string> FilesChanged;  // written or removed
  std::vector<std::vector<std::string>> CommandsRun;
  std::vector<std::string> Notes;   // a refresh command skipped or failed (UTF-8)
  std::vector<std::string> Errors;  // failures not tied to one extension (UTF-8)
  bool AllOk() const;
};

class TFileExtLink {
 public:
  // The desktop file's name (its desktop id).
  static constexpr std::string_view kDesktopId = "poroeditor.desktop";
  // The type made for an extension that has none: kOwnTypePrefix + the extension without dot.
  static constexpr std::string_view kOwnTypePrefix = "text/x-poroeditor-";

  TFileExtLink(TXdgFolders folders, std::string program_path);

  // The display name of the program's file class (UTF-8).
  std::string DisplayName = "ぽろエディタファイル";

  // Runs a refresh command and gives its exit code, or -1 when it could not be started.
  // By default the program is spawned (never through a shell) and waited for.
  std::function<int(const std::vector<std::string>& argv)> RunCommand;
  // Whether a program can be found in PATH. By default PATH is searched.
  std::function<bool(const std::string& name)> HasProgram;

  // Makes the program the default opener of every extension given.
  TAssociationReport Associate(const std::vector<std::string>& exts);
  // Withdraws the program from the extensions given.
  TAssociationReport Remove(const std::vector<std::string>& exts);
  // Makes the associated extensions exactly those given: the others recorded earlier are
  // removed.
  TAssociationReport Synchronize(const std::vector<std::string>& exts);

  // The extensions (normal form) the desktop file records as associated.
  std::vector<std::string> AssociatedExtensions() const;

  std::string DesktopFilePath() const;
  std::string MimeAppsPath() const;
  std::string PackagePath(std::string_view ext) const;  // ext in normal form

 private:
  TAssociationReport Change(const std::vector<std::string>& add,
                            const std::vector<std::string>& remove);

  TXdgFolders folders_;
  std::string program_;
};

}  // namespace poro
