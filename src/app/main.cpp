// The program's start: one instance per user, then the main window.
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/mx_form.h"
#include "app/program_data.h"
#include "editor/ui/editor_widget.h"
#include "platform/qt/single_instance.h"
#include "settings/main_reg_items.h"
#include "settings/reg_manager.h"
#include "settings/settings_location.h"
#include "settings/ui/apply_settings.h"
#include "workspace/exact_file_name.h"

int main(int argc, char** argv) {
  // Read before QApplication, so --help and --version work without a display.
  const poro::TCommandLine command_line =
      poro::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (command_line.Action != poro::TCommandLine::TAction::kRun)
    return poro::AnswerCommandLine(command_line);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("PoroEditor"));
  QGuiApplication::setDesktopFileName(QStringLiteral("poroeditor"));
  QApplication::setWindowIcon(poro::ProgramIcon());

  // Every file argument, absolute and normalised as the user named it (links not resolved).
  QStringList files;
  for (const std::string& arg : command_line.Files) {
    std::string name = poro::ExactFileName(arg);
    if (!name.empty()) files << QFile::decodeName(QByteArray::fromStdString(name));
  }

  poro::TSingleInstance instance;
  switch (instance.Start(files)) {
    case poro::TSingleInstance::TRole::kHandedOver:
      return 0;
    case poro::TSingleInstance::TRole::kAlone:
      // The user's request is never dropped: the files open in a window of this start.
      std::fprintf(stderr, "ぽろエディタ: %s。このウィンドウで開きます。\n",
                   instance.Problem().toLocal8Bit().constData());
      break;
    case poro::TSingleInstance::TRole::kFirst:
      break;
  }

  // The stored settings on the editor and the window's size and position. The store outlives
  // the window, which keeps it for the settings window.
  poro::TRegManager store;
  store.SetIniFileName(poro::SettingsFilePath(
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(), poro::kMainIniName));
  poro::AddMainRegItems(store.RegItems());
  const poro::TSettingsInEffect settings = poro::ReadSettingsInEffect(store);
  poro::Tmx_form form;
  form.SetSettingsStore(&store);
  form.ApplySettings();
  form.resize(settings.Width, settings.Height);
  form.move(settings.Left, settings.Top);
  QObject::connect(&instance, &poro::TSingleInstance::FilesHandedOver, &form,
                   [&form](const QStringList& handed, const QString& token) {
                     form.HandOver(handed);
                     poro::RaiseWindow(&form, token);
                   });
  form.show();
  form.OpenCommandLine(files);
  return QApplication::exec();
}
