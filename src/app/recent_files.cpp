// The recent-files menu and its QSettings store.
#include "app/recent_files.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "platform/dialogs.h"

namespace poro {
namespace {

QString Path(const std::string& s) {
  return QFile::decodeName(QByteArray::fromStdString(s));
}

}  // namespace

TQSettingsHistoryStore::TQSettingsHistoryStore()
    : settings_(std::make_unique<QSettings>(QStringLiteral("DadUraZu"), QStringLiteral("OFH"))) {}

TQSettingsHistoryStore::~TQSettingsHistoryStore() = default;

std::string TQSettingsHistoryStore::ReadValue(const std::string& name) {
  // Paths are the file system's bytes: kept as they are, not as text.
  const QVariant v = settings_->value(QString::fromStdString(name));
  return v.toByteArray().toStdString();
}

void TQSettingsHistoryStore::WriteValue(const std::string& name, const std::string& value) {
  settings_->setValue(QString::fromStdString(name), QByteArray::fromStdString(value));
  settings_->sync();
}

void TQSettingsHistoryStore::DeleteValue(const std::string& name) {
  settings_->remove(QString::fromStdString(name));
  settings_->sync();
}

TRecentFiles::TRecentFiles(TDialogs& dialogs, std::function<void(const std::string&)> open,
                           QObject* parent, THistoryStore* store)
    : QObject(parent),
      own_store_(store ? nullptr : std::make_unique<TQSettingsHistoryStore>()),
      histories_(store ? *store : *own_store_),
      dialogs_(dialogs),
      open_(std::move(open)) {
  histories_.LoadHistory(kValueName);
}

TRecentFiles::~TRecentFiles() = default;

void TRecentFiles::Record(const std::string& path) {
  histories_.AddFile(path);
}

void TRecentFiles::Save() {
  histories_.SaveHistory(kValueName);
}

void TRecentFiles::Clear() {
  histories_.ClearHistory();
}

void TRecentFiles::Choose(const std::string& path) {
  OpenFromHistory(
      histories_, path, [](const std::string& p) { return QFileInfo(Path(p)).isFile(); }, dialogs_,
      [this](const std::string& p) {
        if (open_) open_(p);
      });
}

void TRecentFiles::FillMenu(QMenu* menu) {
  menu->clear();
  const std::vector<std::string> entries = histories_.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string path = entries[i];
    // The caption is built on the path's text; the accelerator and the doubled "&" are ASCII.
    const std::string caption = HistoryCaption(static_cast<int>(i), "");
    QAction* a = menu->addAction(QString::fromStdString(caption) +
                                 Path(path).replace(QLatin1Char('&'), QStringLiteral("&&")));
    a->setObjectName(QStringLiteral("RecentFile%1").arg(i));
    connect(a, &QAction::triggered, this, [this, path] { Choose(path); });
  }
  menu->menuAction()->setEnabled(!entries.empty());
}

void TRecentFiles::AttachMenu(QMenu* menu) {
  menu_ = menu;
  // Refilled once control is back in the event loop: a change can come from inside the
  // triggered signal of an entry, which the refill deletes.
  histories_.OnChange = [this] {
    if (refill_pending_) return;
    refill_pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          refill_pending_ = false;
          if (menu_) FillMenu(menu_);
        },
        Qt::QueuedConnection);
  };
  if (menu_) FillMenu(menu_);
}

void TRecentFiles::TakeClearAction(QAction* action) {
  if (!action) return;
  action->setEnabled(true);
  connect(action, &QAction::triggered, this, [this] { Clear(); });
}

}  // namespace poro
