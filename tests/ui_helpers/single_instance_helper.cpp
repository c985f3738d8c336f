// A stand-in for the editor's start in the single-instance tests: it starts the way the program
// does and writes to a log what it receives as the running instance.
//
//   single_instance_helper LOG [--modal] [--timeout-ms N] FILE...
//
// As the running instance it logs "ready", then each handed-over file on a line of its own.
// With --modal it opens a modal window first (logging "modal-open") and closes it when the file
// LOG.close appears (logging "modal-closed"). A start that hands over exits 0; one that finds no
// instance to answer logs "alone" plus its files and exits 3.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/qt/single_instance.h"
#include "workspace/exact_file_name.h"

namespace {

std::string g_log;

void Log(const QString& line) {
  QByteArray bytes = QFile::encodeName(line) + '\n';
  int fd = open(g_log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // One write per line: lines of several processes never mix.
  if (write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) < 0) std::perror("log");
  close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The modal window is its only window: closing it must not end the program.
  QApplication::setQuitOnLastWindowClosed(false);
  if (argc < 2) return 2;
  g_log = argv[1];
  bool modal = false;
  int timeout_ms = 5000;
  QStringList files;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--modal") == 0) {
      modal = true;
    } else if (std::strcmp(argv[i], "--timeout-ms") == 0 && i + 1 < argc) {
      timeout_ms = std::atoi(argv[++i]);
    } else {
      files << QFile::decodeName(QByteArray::fromStdString(poro::ExactFileName(argv[i])));
    }
  }
  poro::TSingleInstance instance;
  switch (instance.Start(files, timeout_ms)) {
    case poro::TSingleInstance::TRole::kHandedOver:
      return 0;
    case poro::TSingleInstance::TRole::kAlone:
      std::fprintf(stderr, "%s\n", instance.Problem().toLocal8Bit().constData());
      Log(QStringLiteral("alone ") + files.join(QLatin1Char(' ')));
      return 3;
    case poro::TSingleInstance::TRole::kFirst:
      break;
  }
  QObject::connect(&instance, &poro::TSingleInstance::FilesHandedOver,
                   [](const QStringList& handed, const QString&) {
                     for (const QString& f : handed)
                       Log(f);
                   });
  Log(QStringLiteral("ready"));
  if (modal) {
    QTimer::singleShot(0, [] {
      QDialog dialog;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, &dialog, [&dialog] {
        if (QFile::exists(QFile::decodeName(QByteArray::fromStdString(g_log + ".close"))))
          dialog.accept();
      });
      poll.start(20);
      QTimer::singleShot(0, [] { Log(QStringLiteral("modal-open")); });
      dialog.exec();
      Log(QStringLiteral("modal-closed"));
    });
  }
  return QApplication::exec();
}
