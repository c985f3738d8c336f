#pragma once
// Time marks for the start-up benchmarks. With PORO_STARTUP_PROBE naming a file, the program
// appends a line to it when its first editor paints ("painted NS") and when the page of a
// handed-over file is painted ("shown NS"), NS on the system's real-time clock in nanoseconds;
// with PORO_STARTUP_PROBE_EXIT=1 as well it leaves its event loop after the first paint (no
// close questions). Without the variable nothing is installed.
#include <QObject>
#include <QString>

namespace poro {

class TStartupProbe : public QObject {
 public:
  // Installs the probe on the application when the environment asks for it.
  static TStartupProbe* InstallFromEnvironment(QObject* parent);
  // The next editor paint is the page of a handed-over file.
  void HandedOver() { handed_over_ = true; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TStartupProbe(QObject* parent, QString file, bool exit_after_paint);
  void Mark(const char* what);

  QString file_;
  bool exit_after_paint_ = false;
  bool painted_ = false;
  bool handed_over_ = false;
};

}  // namespace poro
