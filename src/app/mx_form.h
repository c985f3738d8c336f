#pragma once
// The main window: the document pages of the workspace as tabs, the status bar with its eight
// panels, the title, the keys and mouse presses the window sees first, the editor events, the
// marks for tabs and full-width spaces, and file drops. What is decided without a window lives
// in TWorkspace; this class mirrors it and translates events.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "platform/qt/qt_dialogs.h"
#include "workspace/workspace.h"

class QLabel;
class QTabWidget;

namespace poro {

class TEditor;
class TEditorWidget;
class TEditorProp;
class Canvas;
struct TCanvasRect;

class Tmx_form : public QMainWindow, public TWorkspaceHost {
  Q_OBJECT

 public:
  // `dialogs` answers the questions (tests script them); null: Qt's own message boxes.
  explicit Tmx_form(QWidget* parent = nullptr, TDialogs* dialogs = nullptr);
  ~Tmx_form() override;

  TWorkspace& Workspace() { return *ws_; }
  QTabWidget* mx_PageControl() const { return page_control_; }
  QLabel* Panel(int index) const { return panels_.at(static_cast<std::size_t>(index)); }
  // The primary editor of the active page, and of any page.
  TEditorWidget* ActiveEditorWidget() const;
  TEditor* ActiveEditor() const;
  TEditorWidget* EditorWidgetOf(int page) const;
  // The primary editor of the page whose tab is `index` (kept for the viewer's callers).
  TEditorWidget* mx_Editor() const { return ActiveEditorWidget(); }

  // Files named on the command line: each existing one opened, the first taking the place of
  // the unchanged "無題(1)"; names of no existing file are skipped.
  void OpenCommandLine(const QStringList& files);
  // Files a later start handed over: each existing one in a page of its own (or the page that
  // already shows it brought forward).
  void HandOver(const QStringList& files);

  // Settings in effect (the settings window sets them).
  bool ShowSpecialChars = true;  // "特殊文字の設定"
  bool ConfirmExit = false;

  // ---- commands ----
  void al_NewExecute() { ws_->al_NewExecute(); }
  void al_OpenExecute() { ws_->al_OpenExecute(); }
  void al_SaveRExecute() { ws_->al_SaveRExecute(); }
  void al_SaveAsExecute() { ws_->al_SaveAsExecute(); }
  void al_SaveALLExecute() { ws_->al_SaveALLExecute(); }
  void al_TabCloseExecute() { ws_->al_TabCloseExecute(); }
  void al_TabAllCloseExecute() { ws_->al_TabAllCloseExecute(); }

  // ---- TWorkspaceHost ----
  std::unique_ptr<TPageEditor> CreatePageEditor(TPageEditor* settings_from) override;
  void PageAdded(TPage& page, int index) override;
  void PageRemoving(TPage& page, int index) override;
  void PageMoved(int from, int to) override;
  void ActivePageChanged(int index) override;
  void CaptionChanged(TPage& page, int index) override;
  void SetTitle(const std::string& title) override;
  void SetPanel(int panel, const std::string& text) override;
  void BusyCursor(bool busy) override;
  void ProcessPendingEvents() override;
  void RestoreIfMinimised() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateActions();
  void HookEditor(TEditorWidget* widget);
  TEditorWidget* WidgetOfEditor(const TEditor* editor) const;
  // FormKeyDown: true when the key is consumed.
  bool FormKeyDown(QKeyEvent* event);
  void EditorCaretMoved(TEditor& sender);
  void EditorChange(TEditor& sender);
  void EditorDrawLine(TEditor& sender, Canvas& canvas, std::int64_t row, int y,
                      const TCanvasRect& rect, int selected);
  // The token kind and text under a point of an editor's viewport (kind 0 when none).
  std::uint8_t TokenAt(TEditorWidget* widget, std::int64_t row, std::int64_t col,
                       std::string* text) const;
  bool EditorDblClick(TEditorWidget* widget);
  void EditorMouseMove(TEditorWidget* widget, const QPoint& pos);
  void ApplyDefaults(TEditor& editor);

  TQtDialogs qt_dialogs_;
  TDialogs* dialogs_;  // qt_dialogs_ unless the creator gave its own
  std::unique_ptr<TWorkspace> ws_;
  QTabWidget* page_control_;
  std::array<QLabel*, 8> panels_{};
  std::unique_ptr<TEditorProp> mx_EditorProp;
  bool syncing_ = false;  // the window is mirroring the workspace: tab signals are not news
  bool link_cursor_ = false;
};

}  // namespace poro
