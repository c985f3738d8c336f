#pragma once
// The file-list pane: a folder tree (QTreeView on QFileSystemModel) that follows the active
// document and lists the files of the configured extensions, with its three buttons. A file
// opened from it opens in this program as text; nothing is run or handed to the desktop.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "workspace/file_list_rules.h"

class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace poro {

class TFileListPane : public QWidget {
  Q_OBJECT

 public:
  explicit TFileListPane(QWidget* parent = nullptr);

  QTreeView* mx_FolderTreeViewEx() const { return tree_; }
  QFileSystemModel* Model() const { return model_; }
  QPushButton* btn_expShow() const { return settings_button_; }
  QPushButton* Button1() const { return collapse_button_; }
  QPushButton* Button2() const { return root_button_; }

  // The extensions of "ファイルリスト表示設定" (".txt", ...); the tree shows folders and the
  // files of these extensions, every file when the list is empty.
  void SetExtensions(const std::vector<std::string>& extensions);
  QStringList NameFilters() const;
  // Selects and shows the entry of `path` (the file system's bytes); false when the tree has
  // no entry for it (outside the folder shown, no such file).
  bool SelectPath(const std::string& path);
  // The path of the selected entry; empty when none.
  std::string SelectedPath() const;
  // The folder shown at the top; empty while every folder is shown.
  QString RootFolder() const;
  bool AllFoldersShown() const { return toggle_.AllFoldersShown(); }

  // A file to open in the editor (double click, Enter).
  std::function<void(const std::string& path)> OnOpenFile;
  // "表示の設定": the settings window on the page of the pane's extensions.
  std::function<void()> OnShowSettings;

  // The buttons' handlers.
  void btn_expShowClick();
  void Button1Click();  // "全て縮小"
  void Button2Click();  // "カレントフォルダのみ表示" / "全フォルダ表示"

 private:
  void Activated(const QModelIndex& index);
  void SetRoot(const QString& folder);

  QTreeView* tree_;
  QFileSystemModel* model_;
  QPushButton* settings_button_;
  QPushButton* collapse_button_;
  QPushButton* root_button_;
  TFileListRootToggle toggle_;
};

}  // namespace poro
