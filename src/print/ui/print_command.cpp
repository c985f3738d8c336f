// The print command: stored settings, the settings window, storing after a completed print.
#include "print/ui/print_command.h"

#include <QCoreApplication>
#include <QFile>

#include "platform/cp932_codec.h"
#include "platform/qt/qt_dialogs.h"
#include "print/strings_printer.h"
#include "print/ui/form_strings_print.h"
#include "settings/settings_location.h"

namespace poro {

namespace {

// The document name as the header shows it: Shift-JIS, a character without a Shift-JIS form
// shown as "?" (it only labels the page).
std::string HeaderName(const std::string& utf8) {
  if (std::optional<std::string> s = Cp932::EncodeUtf8(utf8)) return *s;
  std::string out;
  const std::optional<std::u32string> chars = DecodeUtf8(utf8);
  if (!chars) return "?";
  for (char32_t c : *chars)
    out += Cp932::FromUnicode(c).value_or("?");
  return out;
}

}  // namespace

bool PrintDocument(const TStrings& lines, const std::string& file_name, QWidget* parent) {
  const std::string folder =
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  TQtDialogs dialogs(parent);
  return PrintDocument(lines, file_name, parent, SettingsFilePath(folder, kPrintIniName), dialogs);
}

bool PrintDocument(const TStrings& lines, const std::string& file_name, QWidget* parent,
                   const std::string& ini_path, TDialogs& dialogs) {
  TStringsPrinter printer = TStringsPrinter::MainWindowDefaults();
  std::string error;
  if (!ReadPrintSettings(ini_path, printer, &error)) {
    dialogs.ShowMessage(
        "保存されている印刷設定を読み込めません（" + error + "）。既定の設定で印刷します。",
        TMessageKind::Error);
  }
  printer.SetFileName(HeaderName(file_name));
  TFormStringsPrint window(printer, lines, dialogs, parent);
  if (window.exec() != QDialog::Accepted) return false;
  if (!WritePrintSettings(ini_path, window.Printer()))
    dialogs.ShowMessage("印刷設定を保存できません: " + ini_path, TMessageKind::Error);
  return true;
}

}  // namespace poro
