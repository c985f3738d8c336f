// The program's start: one instance per user, then the main window.
#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/mx_form.h"
#include "app/program_data.h"
#include "app/splash_window.h"
#include "app/startup_probe.h"
#include "editor/ui/editor_widget.h"
#include "platform/hand_over_client.h"
#include "platform/qt/single_instance.h"
#include "settings/main_reg_items.h"
#include "settings/reg_manager.h"
#include "settings/settings_location.h"
#include "settings/ui/apply_settings.h"
#include "workspace/exact_file_name.h"
#include "workspace/hand_over_message.h"

int main(int argc, char** argv) {
  // Read before QApplication, so --help and --version work without a display.
  const poro::TCommandLine command_line =
      poro::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (command_line.Action != poro::TCommandLine::TAction::kRun)
    return poro::AnswerCommandLine(command_line);

  // Every file argument, absolute and normalised as the user named it (links not resolved).
  std::vector<std::string> names;
  for (const std::string& arg : command_line.Files) {
    std::string name = poro::ExactFileName(arg);
    if (!name.empty()) names.push_back(std::move(name));
  }

  // A start that only hands its files to the running instance ends here, before the window
  // system is touched: that is most of a second start's time.
  std::string quick_problem;
  {
    std::string error;
    const std::string folder = poro::SingleInstanceFolder(error);
    poro::THandOverMessage message;
    message.Files = names;
    if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN")) message.ActivationToken = token;
    const std::string frame = folder.empty() ? std::string() : poro::EncodeHandOver(message);
    if (!frame.empty() && poro::TryHandOver(folder, "PoroEditor", frame, poro::kHandOverAck, 5000,
                                            quick_problem) == poro::THandOverTry::kHandedOver)
      return 0;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("PoroEditor"));
  QGuiApplication::setDesktopFileName(QStringLiteral("poroeditor"));
  QApplication::setWindowIcon(poro::ProgramIcon());
  // Qt's own buttons and dialogs (はい, いいえ, キャンセル, the file dialog) in Japanese, the
  // program's only language; without the translations package they stay in English.
  QTranslator qt_japanese;
  if (qt_japanese.load(QStringLiteral("qtbase_ja"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qt_japanese);
  QStringList files;
  for (const std::string& name : names)
    files << QFile::decodeName(QByteArray::fromStdString(name));

  poro::TSingleInstance instance;
  // A message that went out without an answer is not sent again: this start keeps its files.
  const poro::TSingleInstance::TRole role =
      quick_problem.empty() ? instance.Start(files) : poro::TSingleInstance::TRole::kAlone;
  const QString problem =
      quick_problem.empty() ? instance.Problem() : QString::fromStdString(quick_problem);
  switch (role) {
    case poro::TSingleInstance::TRole::kHandedOver:
      return 0;
    case poro::TSingleInstance::TRole::kAlone:
      // The user's request is never dropped: the files open in a window of this start.
      std::fprintf(stderr, "ぽろエディタ: %s。このウィンドウで開きます。\n",
                   problem.toLocal8Bit().constData());
      break;
    case poro::TSingleInstance::TRole::kFirst:
      break;
  }

  // Only the start that keeps a window shows the splash; it closes itself once the window is up.
  QPointer<poro::TSplashWindow> splash = new poro::TSplashWindow;
  splash->show();
  QApplication::processEvents();

  poro::TStartupProbe* probe = poro::TStartupProbe::InstallFromEnvironment(&app);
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
                   [&form, probe](const QStringList& handed, const QString& token) {
                     if (probe) probe->HandedOver();
                     form.HandOver(handed);
                     poro::RaiseWindow(&form, token);
                   });
  form.show();
  form.OpenCommandLine(files);
  if (splash) splash->Finish();
  const int status = QApplication::exec();
  delete splash;
  return status;
}
