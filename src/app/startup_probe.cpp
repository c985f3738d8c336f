// Time marks for the start-up benchmarks, written when editors paint.
#include "app/startup_probe.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <ctime>
#include <utility>

#include "editor/ui/editor_widget.h"

namespace poro {

// Returns null and installs nothing when PORO_STARTUP_PROBE is unset or empty. Otherwise the probe
// filters every event of the whole application, so it sees paints of widgets it never created.
// Only the exact value "1" of PORO_STARTUP_PROBE_EXIT turns the exit on.
TStartupProbe* TStartupProbe::InstallFromEnvironment(QObject* parent) {
  const QString file = qEnvironmentVariable("PORO_STARTUP_PROBE");
  if (file.isEmpty()) return nullptr;
  auto* probe =
      new TStartupProbe(parent, file, qEnvironmentVariable("PORO_STARTUP_PROBE_EXIT") == "1");
  qApp->installEventFilter(probe);
  return probe;
}

TStartupProbe::TStartupProbe(QObject* parent, QString file, bool exit_after_paint)
    : QObject(parent), file_(std::move(file)), exit_after_paint_(exit_after_paint) {}

bool TStartupProbe::eventFilter(QObject* watched, QEvent* event) {
  // Never consumes an event: every path returns false. After the first paint, later paints are
  // skipped until HandedOver sets handed_over_, and each hand-over yields one mark because the
  // flag is cleared below.
  if (event->type() != QEvent::Paint || (painted_ && !handed_over_)) return false;
  // The paint arrives at the editor's viewport, whose parent is the TEditorWidget, so only that
  // viewport passes.
  auto* editor = watched->parent() ? qobject_cast<TEditorWidget*>(watched->parent()) : nullptr;
  if (!editor || watched != editor->viewport()) return false;
  // Marked once the paint has been handled: the event loop's next turn.
  const bool first = !painted_;
  painted_ = true;
  handed_over_ = false;
  // A zero-delay single shot runs after this paint has been handled. The exit comes only after the
  // "painted" line is written.
  QTimer::singleShot(0, this, [this, first] {
    Mark(first ? "painted" : "shown");
    if (first && exit_after_paint_) QCoreApplication::exit(0);
  });
  return false;
}

void TStartupProbe::Mark(const char* what) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  QFile f(file_);
  // When the file cannot be opened, the mark is dropped without a report.
  if (!f.open(QIODevice::Append)) return;
  // Example: 2 s and 5 ns give 2000000005.
  const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  f.write(QByteArray(what) + ' ' + QByteArray::number(ns) + '\n');
}

}  // namespace poro
