// The settings window's OK with every page changed, on the offscreen platform: validation, the
// one INI write and the settings applied to the main window and every open editor (20 pages).
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/mx_form.h"
#include "bench_util.h"
#include "platform/scripted_dialogs.h"
#include "settings/main_reg_items.h"
#include "settings/reg_manager.h"
#include "settings/ui/tools_form.h"

using namespace poro;

namespace {

using poro::bench::ThreadCpu;
using poro::bench::Wall;

// Changes every control of every page: each check box flips, each spin box moves within its
// range, the radio group and the font change, and an extension list gains or loses an entry.
void ChangeEverything(TfmTools& w, int round) {
  for (QCheckBox* box : w.findChildren<QCheckBox*>())
    if (box->isEnabled()) box->setChecked(!box->isChecked());
  for (QSpinBox* spin : w.findChildren<QSpinBox*>())
    spin->setValue(round % 2 ? spin->minimum() + 1 : spin->maximum() - 1);
  if (QAbstractButton* b = w.mx_RadioButtons->button(round % 2)) b->click();
  w.ChooseFont = [round](QString& name, int& size) {
    name = QStringLiteral("IPAGothic");
    size = 10 + round % 4;
    return true;
  };
  w.Button5Click();
  if (round % 2) {
    w.lb_ExpSfix->addItem(QStringLiteral(".md"));
  } else if (w.lb_ExpSfix->count() > 0) {
    delete w.lb_ExpSfix->takeItem(w.lb_ExpSfix->count() - 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  TRegManager store;
  store.SetIniFileName(
      QFile::encodeName(dir.filePath(QStringLiteral("PoroEditor.ini"))).toStdString());
  AddMainRegItems(store.RegItems());
  TScriptedDialogs dialogs;
  Tmx_form form(nullptr, &dialogs);
  form.SetSettingsStore(&store);
  form.resize(1000, 700);
  form.show();
  // Twenty open documents of about 120 KB each.
  const auto rows = bench::MixedRows(2000, 60, 7);
  std::string text;
  for (const auto& r : rows)
    text += r + "\r\n";
  for (int i = 0; i < 20; ++i) {
    const std::string name =
        QFile::encodeName(dir.filePath(QStringLiteral("doc_%1.txt").arg(i))).toStdString();
    std::ofstream(name, std::ios::binary) << text;
    form.Workspace().OpenDocument(name);
  }
  QApplication::processEvents();

  std::vector<double> wall, cpu;
  int messages = 0;
  for (int round = 0; round < 11; ++round) {
    TfmTools w(store, &form);
    w.ShowMessage = [&messages](const QString&) { ++messages; };
    w.OnApplySettings = [&form] { form.ApplySettings(); };
    w.FormShow();
    ChangeEverything(w, round);
    const double a = Wall(), c = ThreadCpu();
    const bool ok = w.Button1Click();
    QApplication::processEvents();  // the repaints the new settings asked for
    wall.push_back(Wall() - a);
    cpu.push_back(ThreadCpu() - c);
    if (!ok) {
      std::printf("settings OK refused in round %d\n", round);
      return 1;
    }
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf(
      "settings OK with every page changed, 20 open documents: median %.1f ms wall, %.1f ms "
      "processor time (limit 150), worst %.1f ms wall; messages shown %d\n",
      wall[wall.size() / 2] * 1e3, cpu[cpu.size() / 2] * 1e3, wall.back() * 1e3, messages);
  return 0;
}
