// The program's icon and help pages, found relative to the executable.
#include "app/program_data.h"

#include <QCoreApplication>
#include <QFile>

#include "platform/program_folders.h"

namespace poro {
namespace {

std::string Native(const QString& path) {
  // encodeName and decodeName are inverse conversions, so paths cross between the std::string and
  // QString APIs without changing.
  return QFile::encodeName(path).toStdString();
}

QString FromNative(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

}  // namespace

QString ProgramShareFolder() {
  return FromNative(poro::ProgramShareFolder(Native(QCoreApplication::applicationDirPath())));
}

QIcon ProgramIcon() {
  QIcon own;
  for (const std::string& file : ProgramIconFiles(Native(ProgramShareFolder())))
    own.addFile(FromNative(file));
  // The theme icon takes priority. If the theme has none, the files found in the share folder are
  // used; if there are none of those either, the icon is empty.
  return QIcon::fromTheme(
      QString::fromUtf8(kProgramIconName.data(), static_cast<qsizetype>(kProgramIconName.size())),
      own);
}

QString HelpPage(const QString& base_name) {
  return FromNative(HelpPagePath(Native(ProgramShareFolder()), Native(base_name)));
}

}  // namespace poro
