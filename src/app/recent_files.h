#pragma once
// The recent-files menu of the main window over TOpenFileHistories, stored through QSettings
// (organisation "DadUraZu", application "OFH", value "FileRireki").

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "workspace/open_file_histories.h"

class QAction;
class QSettings;

namespace poro {

class TDialogs;

// The user's own store: QSettings' native format (a private file on Linux).
class TQSettingsHistoryStore : public THistoryStore {
 public:
  TQSettingsHistoryStore();
  ~TQSettingsHistoryStore() override;
  std::string ReadValue(const std::string& name) override;
  void WriteValue(const std::string& name, const std::string& value) override;
  void DeleteValue(const std::string& name) override;

 private:
  std::unique_ptr<QSettings> settings_;
};

class TRecentFiles : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kValueName = "FileRireki";

  // `open` opens a chosen path in the editor (it records the path itself when it opens it).
  TRecentFiles(TDialogs& dialogs, std::function<void(const std::string&)> open,
               QObject* parent = nullptr, THistoryStore* store = nullptr);
  ~TRecentFiles() override;

  TOpenFileHistories& Histories() { return histories_; }
  // A file was opened (from a dialog, a drop, the command line or this menu).
  void Record(const std::string& path);
  // Writes the list back; at the close.
  void Save();
  // "履歴の削除".
  void Clear();
  // A click on an entry.
  void Choose(const std::string& path);
  // Fills the "ファイル履歴" submenu with the entries; the submenu is disabled when empty.
  void FillMenu(QMenu* menu);
  // The submenu this object keeps filled whenever the entries change.
  void AttachMenu(QMenu* menu);
  // The "履歴の削除" action: this object runs it from now on.
  void TakeClearAction(QAction* action);

 private:
  std::unique_ptr<THistoryStore> own_store_;
  TOpenFileHistories histories_;
  TDialogs& dialogs_;
  std::function<void(const std::string&)> open_;
  QPointer<QMenu> menu_;
  bool refill_pending_ = false;
};

}  // namespace poro
