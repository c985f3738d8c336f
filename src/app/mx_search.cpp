// The main window's find, find next, replace and list-all commands, and the results pane.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/editor_page.h"
#include "app/mx_form.h"
#include "editor/editor.h"
#include "editor/ui/editor_widget.h"
#include "platform/cp932_codec.h"
#include "search/ui/replace_dialog.h"
#include "search/ui/search_form.h"
#include "settings/settings_location.h"
#include "workspace/search_state.h"

namespace poro {
namespace {

std::string NotFoundText(const std::string& sjis_pattern) {
  // Patterns are kept as CP932 bytes and are decoded to UTF-8 only for the message.
  return "検索文字列  ' " + Cp932::DecodeToUtf8(sjis_pattern) + " '\r\nは見つかりませんでした。";
}

}  // namespace

// Built once on first use. The search settings file goes beside the settings store's file when
// there is one; an ini name with no folder gives the bare kSearchIniName. Otherwise the path comes
// from the executable's folder. The items are registered before the store is returned.
TRegManager& Tmx_form::SearchStore() {
  if (!search_store_) {
    search_store_ = std::make_unique<TRegManager>();
    std::string path;
    if (settings_store_ && !settings_store_->IniFileName().empty()) {
      const std::string dir = ExtractFileDir(settings_store_->IniFileName());
      path = (dir.empty() ? std::string() : dir + "/") + std::string(kSearchIniName);
    } else {
      path = SettingsFilePath(
          QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(), kSearchIniName);
    }
    search_store_->SetIniFileName(path);
    AddSearchRegItems(search_store_->RegItems());
  }
  return *search_store_;
}

void Tmx_form::CreateResultsPane() {
  auto* layout = new QVBoxLayout(results_panel_);
  layout->setContentsMargins(0, 0, 0, 0);
  results_editor_ = new TEditorWidget(results_panel_);
  results_editor_->setObjectName(QStringLiteral("ed_SerchResult"));
  layout->addWidget(results_editor_);
  TEditor& e = results_editor_->Editor();
  ApplyDefaults(e);
  e.SetReadOnly(true);
  e.SetHitStyle(hsSelect);
  e.SetWordWrap(false);
  e.PopupMenuShortcuts = false;
  results_editor_->viewport()->setCursor(Qt::ArrowCursor);
  results_panel_->setMinimumHeight(60);
  results_menu_ = new QMenu(this);
  results_menu_->setObjectName(QStringLiteral("mx_SerchPop"));
  if (QAction* close = Action("al_CloseKensaku")) results_menu_->addAction(close);
  results_editor_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(results_editor_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { results_menu_->popup(results_editor_->mapToGlobal(at)); });
  // Key events arrive at the editor widget and mouse events at its viewport, so both are watched;
  // ResultsPaneEvent uses `watched` to tell them apart.
  results_editor_->installEventFilter(this);
  results_editor_->viewport()->installEventFilter(this);
}

// Key and input-method events are all swallowed, so the pane's caret cannot be moved from the
// keyboard. A left release on the viewport first runs the main window's own filter, then selects
// the clicked row; by then the press has already moved the caret. It returns false, so the editor
// still sees the release. A left double-click on the viewport is consumed, so the editor's own
// double-click handling never runs.
bool Tmx_form::ResultsPaneEvent(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
      return true;  // every key pressed in the pane is discarded
    case QEvent::MouseButtonRelease:
      if (watched != results_editor_) {
        QMainWindow::eventFilter(watched, event);
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) SerchResultClick();
      }
      return false;
    case QEvent::MouseButtonDblClick:
      if (watched != results_editor_ &&
          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        SerchResultDblClick();
        return true;
      }
      return false;
    default:
      return false;
  }
}

// ---- find ----

void Tmx_form::al_SerchExecute() {
  // The page is unsplit and the result count on panel 6 is cleared. RunSearchForm, when set, runs
  // the form instead of exec. A cancel or an empty pattern leaves LastPattern and LastOptions
  // unchanged.
  if (IsSplit()) UnsplitPage();
  panels_[6]->clear();
  TEditor* e = ActiveEditor();
  const std::string suggested = e ? e->WordAtCaret() : std::string();
  TFormSearch form(SearchStore(), suggested, this);
  form.ShowMessage = [this](const std::string& text) {
    dialogs_->ShowMessage(text, TMessageKind::Warning);
  };
  form.OnListAll = [this](const std::string& key) { ListAll(key); };
  const int result = RunSearchForm ? RunSearchForm(form) : form.exec();
  if (result != QDialog::Accepted || form.ChosenPattern().empty()) return;
  LastPattern = form.ChosenPattern();
  LastOptions = form.Options();
  DoSearch();
}

void Tmx_form::DoSearch() {
  TEditor* e = ActiveEditor();
  if (!e || LastPattern.empty()) return;
  if (!e->Search(LastPattern, LastOptions))
    dialogs_->ShowMessage(NotFoundText(LastPattern), TMessageKind::Information);
}

void Tmx_form::al_F3Execute() {
  if (LastPattern.empty()) return;
  // Only the downward bit is forced on; the other saved options are kept.
  LastOptions |= soDown;
  DoSearch();
}

// ---- list every line ----

void Tmx_form::ListAll(const std::string& key) {
  BusyCursor(true);
  results_ = ListLinesContaining(*ws_, key);
  TEditor& pane = results_editor_->Editor();
  // Read-only is lifted only while the text is set. The undo buffer is emptied so the old results
  // cannot come back.
  pane.SetReadOnly(false);
  pane.WmSetText(results_.Text);
  pane.EmEmptyUndoBuffer();
  pane.SetReadOnly(true);
  pane.ReserveWordList().Clear();
  pane.ReserveWordList().Add(key);
  pane.SetRowCol(0, 0);
  BusyCursor(false);
  // With no hits, the pane's visibility is left as it was, and only the message is shown.
  if (!results_.Items.empty()) {
    results_panel_->show();
    panels_[6]->setText(QStringLiteral("検索結果：%1").arg(results_.Items.size()));
  } else {
    dialogs_->ShowMessage(NotFoundText(key), TMessageKind::Information);
  }
  UpdateActions();
}

// Selects the whole clicked row: it starts at EmLineIndex(row) and spans the row's text length.
void Tmx_form::SerchResultClick() {
  if (results_.Items.empty()) return;
  TEditor& pane = results_editor_->Editor();
  const std::int64_t row = pane.Row();
  if (row < 0 || row >= pane.RowCount()) return;
  pane.SetSelStart(pane.EmLineIndex(row));
  pane.SetSelLength(static_cast<std::int64_t>(pane.GetRowView(row).size()));
}

// Pane row n is taken as results_.Items[n], which holds because the pane does not wrap. The page
// is looked up again, since it may have been closed.
void Tmx_form::SerchResultDblClick() {
  TEditor& pane = results_editor_->Editor();
  const std::int64_t item = pane.Row();
  if (item < 0 || item >= static_cast<std::int64_t>(results_.Items.size())) return;
  const TResultLine& r = results_.Items[static_cast<std::size_t>(item)];
  const int index = ws_->IndexOf(r.Page);
  if (index < 0) {
    dialogs_->ShowMessage("この検索結果の文書は既に閉じられています。", TMessageKind::Information);
    return;
  }
  ws_->SetActivePage(index);
  TEditor* e = ActiveEditor();
  if (!e) return;
  // The line is looked up again in the current text and may be gone.
  const std::int64_t row = RowOfLine(e->List(), r.Line);
  if (row < 0) {
    dialogs_->ShowMessage("この検索結果の行はもうありません。", TMessageKind::Information);
    return;
  }
  std::int64_t length = 0;
  // Each row is added first, and the loop stops after the first row not marked raWrapped, so a
  // wrapped line is selected whole. Rows of 80, 80 and 12 with the first two wrapped give 172.
  for (std::int64_t x = row; x < e->RowCount(); ++x) {
    length += static_cast<std::int64_t>(e->GetRowView(x).size());
    if (e->GetRowAttribute(x) != raWrapped) break;
  }
  e->ClearSelection();
  e->SetRowCol(row, 0);
  e->SetSelLength(length);
  e->SetTopRow(row);
  pane.SetCol(0);
  ActiveEditorWidget()->viewport()->update();
}

// ---- replace ----

void Tmx_form::al_ReplaceExecute() {
  TEditor* e = ActiveEditor();
  if (!replace_dialog_) {
    // The dialog is built once and reused; its callbacks act on whichever editor is active when
    // they run.
    replace_dialog_ = new TReplaceDialog(this);
    replace_dialog_->OnFind = [this] { ReplaceFind(); };
    replace_dialog_->OnReplace = [this] { ReplaceOne(); };
    replace_dialog_->OnReplaceAll = [this] { ReplaceAllClick(); };
    // The main window stays usable: the pages can be read while the dialog is open.
    replace_dialog_->OnClosed = [this] { UpdateActions(); };
  }
  replace_dialog_->SetFindText(e ? e->WordAtCaret() : std::string());
  if (IsSplit()) UnsplitPage();
  replace_dialog_->show();
  replace_dialog_->raise();
  replace_dialog_->activateWindow();
}

void Tmx_form::ReplaceFind() {
  TEditor* e = ActiveEditor();
  std::string find;
  if (!e || !replace_dialog_ || !replace_dialog_->FindText(find) || find.empty()) return;
  // Without a selection the search starts at the top; a hit shown moves it on.
  if (!e->HasSelectionOrHit()) e->SetRowCol(0, 0);
  e->Search(find, soDown);
}

void Tmx_form::ReplaceOne() {
  TEditor* e = ActiveEditor();
  std::string find, replacement;
  if (!e || !replace_dialog_ || !replace_dialog_->FindText(find) ||
      !replace_dialog_->ReplaceText(replacement) || find.empty() || replacement.empty())
    return;
  // The hit Find showed is replaced by the same rule that found it.
  if (e->SelectionIsHit(find, soDown)) {
    e->HitToSelection();
    e->SetSelTextBuf(replacement);
  } else if (!e->HasSelectionOrHit()) {
    e->SetRowCol(0, 0);
  }
  e->Search(find, soDown);
}

void Tmx_form::ReplaceAllClick() {
  TEditor* e = ActiveEditor();
  std::string find, replacement;
  if (!e || !replace_dialog_ || !replace_dialog_->FindText(find) ||
      !replace_dialog_->ReplaceText(replacement) || find.empty() || replacement.empty())
    return;
  BusyCursor(true);
  // The count returned is the one reported in the message.
  const std::int64_t count = e->ReplaceAll(find, replacement, soDown);
  BusyCursor(false);
  dialogs_->ShowMessage("置換を完了しました（" + std::to_string(count) + "件）",
                        TMessageKind::Information);
}

}  // namespace poro
