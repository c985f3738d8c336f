#pragma once
// The main window's smaller pieces around the pages: the file-list pane following the active
// document, the recent-files menu, the help command and the About window.

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace poro {

class TDialogs;
class TFileListPane;
class THistoryStore;
class TRecentFiles;
class TWorkspace;
class Tmx_fm_Version;

class TMxPanes : public QObject {
  Q_OBJECT

 public:
  // `pane` is the window's file-list pane (placed by the window, hidden at start); `store`
  // replaces the user's QSettings store (tests).
  TMxPanes(QWidget* window, TFileListPane* pane, TWorkspace& workspace, TDialogs& dialogs,
           THistoryStore* store = nullptr);
  ~TMxPanes() override;

  TFileListPane* FileList() const { return file_list_; }
  bool FileListShown() const;
  TRecentFiles& Recent() const { return *recent_; }
  Tmx_fm_Version* mx_fm_Version() const { return version_; }

  // A file was opened: it goes on the recent-files list and the pane shows it.
  void FileOpened(const std::string& path);
  // The pane selects the active document's file when the pane is shown and the file exists
  // (after a page change, an open, a click in an editor).
  void FollowActiveDocument();
  // The recent-files list back into the store; at the close.
  void SaveHistory();
  // "ファイルリスト表示設定".
  void SetFileListExtensions(const std::vector<std::string>& extensions);
  // The "ファイル履歴" submenu and the "履歴の削除" item of the file menu.
  void AttachRecentMenu(QMenu* menu, QAction* clear);

  void al_PoroHelpExecute();
  void al_VersionExecute();
  // "ZADのヘルプ(&H)" and "ZADのヘルプ(ぽろエディタ用)(&H)".
  void al_ZADHelpExecute();
  void al_PoroZADHelpExecute();

 private:
  QWidget* window_;
  TWorkspace& ws_;
  TDialogs& dialogs_;
  std::unique_ptr<TRecentFiles> recent_;
  TFileListPane* file_list_;
  Tmx_fm_Version* version_;
};

}  // namespace poro
