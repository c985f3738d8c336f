// The main window's grep commands: the results page with the grep window, and the jump from a
// result row to its file and line.
#include <QFile>
#include <QFileInfo>

#include "app/mx_form.h"
#include "editor/editor.h"
#include "editor/ui/editor_widget.h"
#include "search/ui/fm_grep.h"

namespace poro {

void Tmx_form::CreateGrep() {
  grep_results_ = std::make_unique<TGrepResults>();
  fm_grep_ = new Tfm_Grep(*ws_, *grep_results_, *dialogs_, this);
  SetCommandHandler("al_Grep", [this] { al_GrepExecute(); });
  SetCommandHandler("al_GrepJump", [this] { al_GrepJumpExecute(); });
  fm_grep_->OnPreparePage = [this](TPage& page, const std::string& expression) {
    TEditorWidget* w = EditorWidgetOf(ws_->IndexOf(&page));
    if (!w) return;
    TEditor& e = w->Editor();
    // The expression's text is painted as a reserved word in the results.
    e.ReserveWordList().Clear();
    if (!expression.empty()) e.ReserveWordList().Add(expression);
    e.Caret().SelMove = false;
    if (e.WordWrap()) e.SetWordWrap(false);
  };
}

void Tmx_form::al_GrepExecute() {
  TPage& page = ws_->ActivateGrepPage();
  if (TEditorWidget* w = EditorWidgetOf(ws_->IndexOf(&page))) {
    w->Editor().Caret().SelMove = false;
    if (w->Editor().WordWrap()) w->Editor().SetWordWrap(false);
  }
  ws_->UpdateFileCountPanel();
  // Modal to the main window, without a nested event loop: the run's batches and the
  // キャンセル button are served by the main loop.
  fm_grep_->setWindowModality(Qt::WindowModal);
  fm_grep_->show();
  fm_grep_->raise();
  fm_grep_->activateWindow();
}

void Tmx_form::al_GrepJumpExecute() {
  TPage* page = ws_->ActivePage();
  TEditor* grep_editor = ActiveEditor();
  if (!page || !page->IsGrep() || !grep_editor) return;
  const std::int64_t row = grep_editor->Row();
  if (row < 0 || row >= static_cast<std::int64_t>(grep_results_->Count())) return;
  const std::string path = grep_results_->GrepFileList[static_cast<std::size_t>(row)];
  std::int64_t line = grep_results_->GrepLineList[static_cast<std::size_t>(row)];
  const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(path)));
  if (!info.exists() || info.isDir()) {
    dialogs_->ShowMessage("ファイルが見つかりません\r\n" + info.filePath().toStdString(),
                          TMessageKind::Error);
    return;
  }
  if (ws_->CheckNotOpen(path) && ws_->OpenDocument(path) == TOpenResult::Failed) return;
  TEditorWidget* w = ActiveEditorWidget();
  if (!w) return;
  TEditor& e = w->Editor();
  const std::int64_t lines = e.Lines().Count();
  if (lines == 0) return;
  if (line >= lines) line = lines - 1;  // the file got shorter since the grep
  const std::int64_t start = e.EmLineIndex(e.Lines().LineToRow(line));
  e.SetSelStart(start);
  e.SetSelLength(static_cast<std::int64_t>(e.Lines().Get(line).size()));
  w->setFocus();
  w->viewport()->update();
}

}  // namespace poro
