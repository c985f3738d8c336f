// Message boxes, questions and file dialogs through Qt.
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace poro {
namespace {

// Displayed text is UTF-8. Paths go through the local file-name encoding instead, so that byte
// paths survive the round trip through QString and NativePath.
QString Text(const std::string& s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
QString Path(const std::string& s) {
  return QFile::decodeName(QByteArray::fromStdString(s));
}
std::string NativePath(const QString& s) {
  return QFile::encodeName(s).toStdString();
}

// Uses the application's display name, unless it is empty or the internal name, in which case the
// fixed Japanese title is used.
QString Caption() {
  const QString name = QApplication::applicationDisplayName();
  return name.isEmpty() || name == QStringLiteral("PoroEditor") ? QStringLiteral("ぽろエディタ")
                                                                : name;
}

// Information, and any value outside the listed cases, gets the information icon.
QMessageBox::Icon IconOf(TMessageKind kind) {
  switch (kind) {
    case TMessageKind::Warning:
      return QMessageBox::Warning;
    case TMessageKind::Error:
      return QMessageBox::Critical;
    case TMessageKind::Information:
      break;
  }
  return QMessageBox::Information;
}

}  // namespace

// Parts are taken in pairs and a lone trailing part is dropped. For example,
// "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*)". An empty filter gives an empty
// string.
QString TQtDialogs::QtFilter(const std::string& filter) {
  const QStringList parts = Text(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1].trimmed();
    if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt reads the patterns from the last parentheses of each filter.
    filters << parts[i].trimmed() + QStringLiteral(" (") + pattern + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

// Modal; it blocks until Ok is pressed. parent_ is a QPointer, so a deleted parent turns into null
// and the box has no owner.
void TQtDialogs::ShowMessage(const std::string& text, TMessageKind kind) {
  QMessageBox box(IconOf(kind), Caption(), Text(text), QMessageBox::Ok, parent_);
  box.exec();
}

// Enter means Yes and Escape means Cancel. Any other result, such as closing the window, is also
// treated as Cancel.
TAnswer TQtDialogs::AskYesNoCancel(const std::string& text) {
  QMessageBox box(QMessageBox::Question, Caption(), Text(text),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return TAnswer::Yes;
    case QMessageBox::No:
      return TAnswer::No;
    default:
      return TAnswer::Cancel;
  }
}

// Information shows the question icon, while Warning and Error keep their own icons. Escape maps
// to No, so closing the box returns false.
bool TQtDialogs::AskYesNo(const std::string& text, TMessageKind kind) {
  QMessageBox box(kind == TMessageKind::Information ? QMessageBox::Question : IconOf(kind),
                  Caption(), Text(text), QMessageBox::Yes | QMessageBox::No, parent_);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

// Without AllowMultiple the mode is AnyFile, which also accepts a name that does not exist yet.
// Cancelling returns an empty vector.
std::vector<std::string> TQtDialogs::OpenFileDialog(const TFileDialogOptions& options) {
  QFileDialog dialog(parent_, Text(options.Title), Path(options.InitialFolder),
                     QtFilter(options.Filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(options.AllowMultiple ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
  // Qt adds this suffix when the typed name has none.
  if (!options.DefaultExt.empty()) dialog.setDefaultSuffix(Text(options.DefaultExt));
  if (!options.FileName.empty()) dialog.selectFile(Path(options.FileName));
  std::vector<std::string> chosen;
  if (dialog.exec() != QDialog::Accepted) return chosen;
  for (const QString& f : dialog.selectedFiles())
    chosen.push_back(NativePath(f));
  return chosen;
}

std::optional<std::string> TQtDialogs::SaveFileDialog(const TFileDialogOptions& options) {
  QFileDialog dialog(parent_, Text(options.Title), Path(options.InitialFolder),
                     QtFilter(options.Filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!options.DefaultExt.empty()) dialog.setDefaultSuffix(Text(options.DefaultExt));
  if (!options.FileName.empty()) dialog.selectFile(Path(options.FileName));
  // Cancelling, or accepting with nothing selected, gives nullopt; otherwise only the first
  // selected file is returned.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return NativePath(dialog.selectedFiles().front());
}

std::optional<std::string> TQtDialogs::FolderDialog(const std::string& title,
                                                    const std::string& initial_folder) {
  // Qt returns an empty string when the dialog is cancelled.
  const QString folder =
      QFileDialog::getExistingDirectory(parent_, Text(title), Path(initial_folder));
  if (folder.isEmpty()) return std::nullopt;
  return NativePath(folder);
}

}  // namespace poro
