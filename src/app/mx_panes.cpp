// The main window's file-list pane, recent files, help and About window.
#include "app/mx_panes.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

#include "app/file_list_pane.h"
#include "app/help_window.h"
#include "app/mx_form.h"
#include "app/recent_files.h"
#include "app/version_form.h"
#include "platform/dialogs.h"
#include "workspace/workspace.h"

namespace poro {

// The TRecentFiles is owned by recent_ and has no Qt parent. The About window is parented to the
// main window, so Qt deletes it. An entry opened from the recent-files menu also moves the pane's
// selection.
TMxPanes::TMxPanes(QWidget* window, TFileListPane* pane, TWorkspace& workspace, TDialogs& dialogs,
                   THistoryStore* store)
    : QObject(window),
      window_(window),
      ws_(workspace),
      dialogs_(dialogs),
      recent_(std::make_unique<TRecentFiles>(
          dialogs,
          [this](const std::string& path) {
            ws_.OpenDocument(path);
            FollowActiveDocument();
          },
          nullptr, store)),
      file_list_(pane),
      version_(new Tmx_fm_Version(window)) {
  // Opening from the pane only opens the document; it does not call FollowActiveDocument.
  file_list_->OnOpenFile = [this](const std::string& path) { ws_.OpenDocument(path); };
}

bool TMxPanes::FileListShown() const {
  // file_list_ can be null, and then the pane counts as hidden.
  return file_list_ && !file_list_->isHidden();
}

TMxPanes::~TMxPanes() = default;

void TMxPanes::FileOpened(const std::string& path) {
  recent_->Record(path);
  FollowActiveDocument();
}

void TMxPanes::FollowActiveDocument() {
  if (!FileListShown()) return;
  TPage* page = ws_.ActivePage();
  // Grep pages, unnamed documents and names that are no longer regular files are skipped, so
  // SelectPath only gets existing file paths.
  if (!page || page->IsGrep()) return;
  const std::string& name = page->FileName();
  if (name.empty() || !QFileInfo(QFile::decodeName(QByteArray::fromStdString(name))).isFile())
    return;
  file_list_->SelectPath(name);
}

void TMxPanes::SaveHistory() {
  recent_->Save();
}

void TMxPanes::SetFileListExtensions(const std::vector<std::string>& extensions) {
  file_list_->SetExtensions(extensions);
}

void TMxPanes::AttachRecentMenu(QMenu* menu, QAction* clear) {
  // With no menu, nothing is refilled, but the clear action is still taken; TakeClearAction
  // ignores a null action.
  if (menu) recent_->AttachMenu(menu);
  recent_->TakeClearAction(clear);
}

void TMxPanes::al_PoroHelpExecute() {
  ShowHelp(window_, QStringLiteral("PORO.html"), dialogs_);
}

void TMxPanes::al_ZADHelpExecute() {
  ShowHelp(window_, QStringLiteral("ZAD.html"), dialogs_);
}

void TMxPanes::al_PoroZADHelpExecute() {
  ShowHelp(window_, QStringLiteral("PORO_ZAD.html"), dialogs_);
}

void TMxPanes::al_VersionExecute() {
  version_->exec();
}

// The window's side: the commands, menu entries and the pane's settings button this part runs.
void Tmx_form::BindPanes() {
  SetCommandHandler("al_PoroHelp", [this] { panes_->al_PoroHelpExecute(); });
  SetCommandHandler("al_Version", [this] { panes_->al_VersionExecute(); });
  panes_->AttachRecentMenu(findChild<QMenu*>(QStringLiteral("mx_RecentFiles")),
                           findChild<QAction*>(QStringLiteral("ClearRecent")));
  // The help action is enabled and connected only when the window has it.
  if (QAction* zad_help = findChild<QAction*>(QStringLiteral("MacroHelp"))) {
    zad_help->setEnabled(true);
    connect(zad_help, &QAction::triggered, this, [this] { panes_->al_ZADHelpExecute(); });
  }
  panes_->FileList()->OnShowSettings = [this] {
    // The pane's settings button opens the configuration dialog on page 5.
    SettingsStartPage = 5;
    al_ConfigExecute();
  };
}

}  // namespace poro
