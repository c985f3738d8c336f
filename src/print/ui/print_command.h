#pragma once
// The print command of the main window: one call from the menu command prints the active
// document.
//
//   PrintDocument(editor_lines, editor_file_name, this);
//
// It reads the stored print settings (section "プリンタ", key "設定内容" of "MX_PoroEditor.ini"
// beside the other settings files; a stored value that cannot be read is reported and the
// defaults are used), names the document for the header and footer macros "%f" and "%F",
// shows the print settings window modally on `parent`, and stores the settings again only when
// the window closed after a print that completed.

#include <string>

class QWidget;

namespace poro {

class TDialogs;
class TStrings;

// lines: the document's logical lines (the editor's Lines), read while the window is open.
// file_name: the document's full path or its untitled name, in UTF-8.
// True when a print completed.
bool PrintDocument(const TStrings& lines, const std::string& file_name, QWidget* parent);

// The same with the print INI file and the dialogs named (tests script them).
bool PrintDocument(const TStrings& lines, const std::string& file_name, QWidget* parent,
                   const std::string& ini_path, TDialogs& dialogs);

}  // namespace poro
