#pragma once
// The main window: the document pages of the workspace as tabs, the status bar with its eight
// panels, the title, the keys and mouse presses the window sees first, the editor events, the
// marks for tabs and full-width spaces, and file drops. What is decided without a window lives
// in TWorkspace; this class mirrors it and translates events.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/qt/qt_dialogs.h"
#include "search/search_buffer.h"
#include "settings/reg_manager.h"
#include "workspace/commands.h"
#include "workspace/search_results.h"
#include "workspace/workspace.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeView;

namespace poro {

class TEditor;
class TEditorWidget;
class TMxPanes;
class TEditorProp;
class TFormSearch;
class TReplaceDialog;
class Canvas;
class Tfm_Grep;
struct TGrepResults;
class TKeyMacro;
class TEditorMacroControl;
class Tfm_ZAD;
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
  std::string QuoteString = ">";  // "引用符の設定", Shift-JIS
  std::int64_t BreakCount = 76;   // "改行の挿入位置"
  // The window system can show a translucent window (set at start; tests may change it).
  bool TransparencySupported = false;

  // The settings store the settings window edits (null: the settings command does nothing).
  void SetSettingsStore(TRegManager* store) { settings_store_ = store; }
  // Reads the stored settings and puts them into effect on every editor and the window.
  void ApplySettings();

  // ---- the action list ----
  // The action of a command by its name ("al_SaveR"); null when there is none.
  QAction* Action(std::string_view name) const;
  // Binds what a command does (replacing what it did); an action without a handler stays
  // disabled. Other windows hang their commands on the table this way.
  void SetCommandHandler(std::string_view name, std::function<void()> handler);
  // The state the enabling and checking rules read, and the idle-time update of every action.
  TCommandState CommandState() const;
  void UpdateActions();
  QMenu* mx_PopupMenu() const { return popup_menu_; }
  QToolBar* mx_ToolBar() const { return tool_bar_; }
  // Fills the recent-files part of the file menu (the recent-files list calls it).
  std::function<void(QMenu* menu)> OnRecentFilesMenu;

  // ---- search and replace ----
  void al_SerchExecute();
  void al_F3Execute();
  void al_ReplaceExecute();
  // Searches the active editor for the last pattern with the last options; the not-found
  // message when there is no hit.
  void DoSearch();
  std::string LastPattern;  // Shift-JIS
  TSearchOptions LastOptions;
  // Shows the search window modally and gives its result (tests answer in its place).
  std::function<int(TFormSearch& form)> RunSearchForm;
  // Lists every line holding the key (Shift-JIS) in all open documents in the results pane.
  void ListAll(const std::string& key);
  TEditorWidget* ed_SerchResult() const { return results_editor_; }
  const TSearchResults& SearchResults() const { return results_; }
  // The results pane: a click selects the row, a double click jumps to the line.
  void SerchResultClick();
  void SerchResultDblClick();
  TReplaceDialog* ReplaceDialog() const { return replace_dialog_; }
  void ReplaceFind();
  void ReplaceOne();
  void ReplaceAllClick();
  // The search window's settings file, beside the main INI file.
  TRegManager& SearchStore();

  // ---- split view, transparency, panes ----
  bool IsSplit() const;
  // The split view's editor of the active page (null when not split).
  TEditorWidget* SubEditor() const;
  void SplitPage();
  void UnsplitPage();
  bool Transparent() const { return transparent_; }
  void SetTransparency();
  QWidget* FileListPane() const { return file_list_; }
  QWidget* ResultsPanel() const { return results_panel_; }

  // The file-list pane, recent files, help and About.
  TMxPanes& Panes() const { return *panes_; }
  // The page the settings window opens on once (5: the file-list pane's extensions).
  int SettingsStartPage = 0;

  // ---- commands ----
  void al_NewExecute() { ws_->al_NewExecute(); }
  void al_OpenExecute() { ws_->al_OpenExecute(); }
  void al_SaveRExecute() { ws_->al_SaveRExecute(); }
  void al_SaveAsExecute() { ws_->al_SaveAsExecute(); }
  void al_SaveALLExecute() { ws_->al_SaveALLExecute(); }
  void al_TabCloseExecute() { ws_->al_TabCloseExecute(); }
  void al_TabAllCloseExecute() { ws_->al_TabAllCloseExecute(); }
  void al_CloseExecute() { close(); }
  void al_PrintExecute();
  void al_UndoExecute();
  void al_RedoExecute();
  void al_CutExecute();
  void al_CopyExecute();
  void al_CopyExExecute();
  void al_PasteExecute();
  void al_KaiExecute();
  void al_UpperExecute();
  void al_LowerExecute();
  void al_IndentPlusExecute();
  void al_IndentMinusExecute();
  void al_lineOrikaeshiExecute();
  void al_BoxSelectExecute();
  void al_SelectAllExecute();
  void al_WindowPExecute();
  void al_AlphBExecute();
  void al_numberExecute();
  void al_ULineExecute();
  void al_ExploerExecute();
  void al_ConfigExecute();
  void al_CloseKensakuExecute();
  // Grep: the results page and the grep window; the jump to the hit under the caret.
  void al_GrepExecute();
  void al_GrepJumpExecute();
  Tfm_Grep* fm_Grep() const { return fm_grep_; }
  const TGrepResults& GrepResults() const { return *grep_results_; }
  // Key macros: record start/stop, play, save and load; the macro follows the focused editor.
  void al_Macro_RecExecute();
  void al_Macro_ExcecExecute();
  void al_Macro_saveExecute();
  void al_Macro_LoadExecute();
  TKeyMacro& mx_KeyMacro() const { return *key_macro_; }
  // The folder of the ".pma" files: "PMacro" beside the settings file.
  static std::string MacroFolder();
  // The macro window (made on first use).
  void al_ZADExecute();
  Tfm_ZAD* fm_ZAD();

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
  void EndSplit(TPage& page) override;
  void CloseSearchPane() override;
  void FileOpened(const std::string& path) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateActions();
  void BindPanes();
  void CreateMenus();
  void CreateResultsPane();
  // Keys, clicks and double clicks of the results pane; true when consumed.
  bool ResultsPaneEvent(QObject* watched, QEvent* event);
  void BindCommands();
  // Replaces the active editor's selection by `text` as one programmatic update.
  void ReplaceSelectionText(TEditor& editor, const std::string& text);
  void CopyToolToggles(TEditor& from, TEditor& to);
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
  TRegManager* settings_store_ = nullptr;
  std::map<std::string, QAction*, std::less<>> actions_;
  std::map<std::string, std::function<void()>, std::less<>> handlers_;
  QMenu* popup_menu_ = nullptr;
  QToolBar* tool_bar_ = nullptr;
  QSplitter* outer_splitter_ = nullptr;  // the file list beside the pages and the results
  QSplitter* inner_splitter_ = nullptr;  // the pages above the results pane
  QWidget* file_list_ = nullptr;         // a QTreeView
  QWidget* results_panel_ = nullptr;
  TEditorWidget* results_editor_ = nullptr;
  QMenu* results_menu_ = nullptr;
  TSearchResults results_;
  TReplaceDialog* replace_dialog_ = nullptr;
  std::unique_ptr<TRegManager> search_store_;
  bool transparent_ = false;
  std::unique_ptr<TMxPanes> panes_;
  bool syncing_ = false;  // the window is mirroring the workspace: tab signals are not news
  bool link_cursor_ = false;
  std::unique_ptr<TGrepResults> grep_results_;
  Tfm_Grep* fm_grep_ = nullptr;
  void CreateGrep();
  std::unique_ptr<TKeyMacro> key_macro_;
  std::unique_ptr<TEditorMacroControl> macro_control_;
  void CreateKeyMacro();
  void MacroFollowFocus(TEditorWidget* widget);
  void MacroForget(TEditorWidget* widget);
  bool MacroInputMethod(QEvent* event);
  Tfm_ZAD* fm_zad_ = nullptr;
};

}  // namespace poro
