// The main window's action list: one action per row of the command table, the main menu, the
// editor's context menu and the tool bar, the idle-time enabling and checking, and the text,
// view and window commands (the byte rules live in workspace/text_commands).
#include <QAction>
#include <QApplication>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

#include "app/command_icons.h"
#include "app/editor_page.h"
#include "app/mx_form.h"
#include "app/mx_panes.h"
#include "editor/editor.h"
#include "editor/editor_prop.h"
#include "editor/ui/editor_widget.h"
#include "macro/key_macro.h"
#include "print/ui/print_command.h"
#include "settings/reg_manager.h"
#include "settings/ui/apply_settings.h"
#include "settings/ui/tools_form.h"
#include "workspace/text_commands.h"

namespace poro {
namespace {

// Takes the view's length explicitly, so views that are not null-terminated convert correctly.
QString U(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The idle-time update: Qt has no idle event, so the states follow a short timer and every
// command, caret move and selection change.
constexpr int kUpdateIntervalMs = 150;
// The window's alpha while translucent: 160 of 255.
constexpr double kTranslucentOpacity = 160.0 / 255.0;

}  // namespace

// ---- the action list ----

void Tmx_form::CreateActions() {
  // Each command table row gets one action that starts disabled. It is enabled only once
  // UpdateActions finds a non-empty handler for its name and CommandEnabled agrees with the
  // current state.
  for (const TCommandInfo& c : CommandTable()) {
    auto* action = new QAction(U(c.Caption), this);
    action->setObjectName(U(c.Name));
    if (!c.Shortcut.empty()) {
      // Shortcut text is read in the portable form, so the table holds the same strings on every
      // platform.
      action->setShortcut(QKeySequence::fromString(U(c.Shortcut), QKeySequence::PortableText));
      // WindowShortcut lets a shortcut fire while any widget in the main window has the focus. The
      // action is added to the window below, so this holds even for commands that appear in no
      // menu or tool bar.
      action->setShortcutContext(Qt::WindowShortcut);
    }
    const QString hint = U(CommandHint(c));
    action->setToolTip(hint.isEmpty() ? QString() : hint);
    action->setStatusTip(hint);
    action->setIcon(CommandIcon(c.ThemeIcon, c.OwnIcon));
    action->setIconVisibleInMenu(true);
    action->setCheckable(c.Check != TCheckRule::None);
    action->setEnabled(false);
    const std::string name(c.Name);
    // The lambda keeps the command name, not the handler. A handler swapped later through
    // SetCommandHandler therefore takes effect at once. After a command runs, UpdateActions
    // refreshes every state without waiting for the timer.
    connect(action, &QAction::triggered, this, [this, name] {
      const auto it = handlers_.find(name);
      if (it != handlers_.end() && it->second) it->second();
      UpdateActions();
    });
    addAction(action);
    actions_.emplace(name, action);
  }
  // The order matters: BindCommands and CreateMenus both look actions up by name, so every action
  // must already exist. The timer starts last, when there is something to update.
  BindCommands();
  CreateMenus();
  auto* timer = new QTimer(this);
  timer->setObjectName(QStringLiteral("mx_ActionUpdate"));
  // The timer runs UpdateActions every 150 ms, so states follow caret moves and clipboard changes
  // that raise no command.
  connect(timer, &QTimer::timeout, this, [this] { UpdateActions(); });
  timer->start(kUpdateIntervalMs);
}

void Tmx_form::BindCommands() {
  struct Binding {
    std::string_view name;
    void (Tmx_form::*command)();
  };
  // Pairs command names with member functions. A name missing here stays disabled unless another
  // part registers a handler for it through SetCommandHandler.
  static constexpr Binding kBindings[] = {
      {"al_New", &Tmx_form::al_NewExecute},
      {"al_Open", &Tmx_form::al_OpenExecute},
      {"al_SaveR", &Tmx_form::al_SaveRExecute},
      {"al_SaveALL", &Tmx_form::al_SaveALLExecute},
      {"al_SaveAs", &Tmx_form::al_SaveAsExecute},
      {"al_Print", &Tmx_form::al_PrintExecute},
      {"al_TabClose", &Tmx_form::al_TabCloseExecute},
      {"al_TabAllClose", &Tmx_form::al_TabAllCloseExecute},
      {"al_Close", &Tmx_form::al_CloseExecute},
      {"al_Undo", &Tmx_form::al_UndoExecute},
      {"al_Redo", &Tmx_form::al_RedoExecute},
      {"al_Cut", &Tmx_form::al_CutExecute},
      {"al_Copy", &Tmx_form::al_CopyExecute},
      {"al_CopyEx", &Tmx_form::al_CopyExExecute},
      {"al_Paste", &Tmx_form::al_PasteExecute},
      {"al_Kai", &Tmx_form::al_KaiExecute},
      {"al_Upper", &Tmx_form::al_UpperExecute},
      {"al_Lower", &Tmx_form::al_LowerExecute},
      {"al_IndentPlus", &Tmx_form::al_IndentPlusExecute},
      {"al_IndentMinus", &Tmx_form::al_IndentMinusExecute},
      {"al_lineOrikaeshi", &Tmx_form::al_lineOrikaeshiExecute},
      {"al_BoxSelect", &Tmx_form::al_BoxSelectExecute},
      {"al_SelectAll", &Tmx_form::al_SelectAllExecute},
      {"al_WindowP", &Tmx_form::al_WindowPExecute},
      {"al_AlphB", &Tmx_form::al_AlphBExecute},
      {"al_number", &Tmx_form::al_numberExecute},
      {"al_ULine", &Tmx_form::al_ULineExecute},
      {"al_Exploer", &Tmx_form::al_ExploerExecute},
      {"al_Config", &Tmx_form::al_ConfigExecute},
      {"al_CloseKensaku", &Tmx_form::al_CloseKensakuExecute},
      {"al_Serch", &Tmx_form::al_SerchExecute},
      {"al_F3", &Tmx_form::al_F3Execute},
      {"al_Replace", &Tmx_form::al_ReplaceExecute},
  };
  for (const Binding& b : kBindings) {
    // The member pointer is copied into the lambda, so the handler does not depend on the static
    // table entry.
    const auto command = b.command;
    SetCommandHandler(b.name, [this, command] { (this->*command)(); });
  }
}

void Tmx_form::CreateMenus() {
  // Items are separators, action names, or "#" placeholders. A name that matches no action and
  // does not start with "#" adds nothing to the menu.
  auto add_items = [this](QMenu* menu, const std::vector<std::string_view>& items) {
    for (std::string_view item : items) {
      if (item == kSeparator) {
        menu->addSeparator();
      } else if (QAction* a = Action(item)) {
        menu->addAction(a);
      } else if (item == "#RecentFiles") {
        // Filled by the recent-files list each time it opens.
        QMenu* recent = menu->addMenu(QStringLiteral("ファイル履歴"));
        recent->setObjectName(QStringLiteral("mx_RecentFiles"));
        // The submenu starts empty. OnRecentFilesMenu fills it just before it opens, and only when
        // that callback has been set.
        connect(recent, &QMenu::aboutToShow, this, [this, recent] {
          if (OnRecentFilesMenu) OnRecentFilesMenu(recent);
        });
      } else if (item.starts_with("#")) {
        // Entries the recent-files list and the macro window take over; disabled until then.
        QAction* a = menu->addAction(item == "#ClearRecent" ? QStringLiteral("履歴の削除")
                                                            : QStringLiteral("ZADのヘルプ"));
        // The object name is the item without its "#", for example "ClearRecent", so the code that
        // takes the entry over can find it by that name.
        a->setObjectName(U(item.substr(1)));
        a->setEnabled(false);
      }
    }
  };
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("mx_MainMenu"));
  for (const TMenuLayout& m : MainMenuLayout()) {
    QMenu* menu = bar->addMenu(U(m.Caption));
    // Each menu refreshes states as it opens, so it never shows states up to one timer interval
    // old.
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
    add_items(menu, m.Items);
  }
  popup_menu_ = new QMenu(this);
  popup_menu_->setObjectName(QStringLiteral("mx_PopupMenu"));
  connect(popup_menu_, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  add_items(popup_menu_, EditorContextMenuLayout());

  tool_bar_ = addToolBar(QStringLiteral("ツールバー"));
  tool_bar_->setObjectName(QStringLiteral("mx_ToolBar"));
  tool_bar_->setMovable(false);
  tool_bar_->setIconSize(QSize(16, 16));
  tool_bar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // The tool bar takes only separators and known actions; "#" placeholders and unknown names are
  // skipped here.
  for (std::string_view item : ToolBarLayout()) {
    if (item == kSeparator)
      tool_bar_->addSeparator();
    else if (QAction* a = Action(item))
      tool_bar_->addAction(a);
  }
}

// Returns nullptr for a name that has no action.
QAction* Tmx_form::Action(std::string_view name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

// Storing an empty function unbinds the command: UpdateActions treats an empty handler the same as
// a missing one and disables the action.
void Tmx_form::SetCommandHandler(std::string_view name, std::function<void()> handler) {
  handlers_[std::string(name)] = std::move(handler);
  UpdateActions();
}

// Takes a snapshot of the state that CommandEnabled and CommandChecked read. With no active
// editor, the editor fields keep TCommandState's defaults. Recording counts both recording and
// playing back a key macro.
TCommandState Tmx_form::CommandState() const {
  TCommandState s;
  TEditor* e = ActiveEditor();
  TPage* page = ws_ ? ws_->ActivePage() : nullptr;
  s.HasEditor = e != nullptr;
  if (e) {
    s.Selection = e->HasSelectedText();
    s.CanUndo = e->CanUndo();
    s.CanRedo = e->CanRedo();
    s.WordWrap = e->WordWrap();
    s.BoxSelect = e->SelectionMode() == smBox;
    s.LineNumbers = e->Leftbar().Visible();
    s.Underline = e->Marks().Underline().Visible();
  }
  s.GrepActive = page && page->IsGrep();
  s.Recording = key_macro_ && (key_macro_->State() == TKeyMacroState::Recording ||
                               key_macro_->State() == TKeyMacroState::Playing);
  s.Split = IsSplit();
  s.Transparent = transparent_;
  s.TransparencySupported = TransparencySupported;
  s.FileList = file_list_ && !file_list_->isHidden();
  s.ResultsPane = results_panel_ && !results_panel_->isHidden();
  return s;
}

void Tmx_form::UpdateActions() {
  // Does nothing until CreateActions has filled the list, so calls made earlier in construction
  // are harmless.
  if (actions_.empty()) return;
  const TCommandState state = CommandState();
  for (const TCommandInfo& c : CommandTable()) {
    // Every table row got an action in CreateActions, so `a` is never null here.
    QAction* a = Action(c.Name);
    const auto h = handlers_.find(c.Name);
    const bool bound = h != handlers_.end() && h->second;
    a->setEnabled(bound && CommandEnabled(c, state));
    // Only rows with a check rule are checkable, so only they get a checked state.
    if (a->isCheckable()) a->setChecked(CommandChecked(c, state));
  }
  // The box-selection state shows in status panel 3.
  panels_[3]->setText(state.BoxSelect ? QStringLiteral("矩形選択") : QString());
}

// ---- edit commands ----

void Tmx_form::al_PrintExecute() {
  TEditor* e = ActiveEditor();
  if (!e) return;
  // Prints the active editor's lines under its file name; with no editor nothing happens.
  PrintDocument(e->Lines(), e->FileName, this);
}

void Tmx_form::al_UndoExecute() {
  if (TEditor* e = ActiveEditor()) e->Undo();
}

void Tmx_form::al_RedoExecute() {
  if (TEditor* e = ActiveEditor()) e->Redo();
}

void Tmx_form::al_CutExecute() {
  if (TEditor* e = ActiveEditor()) e->CutToClipboard();
}

void Tmx_form::al_CopyExecute() {
  if (TEditor* e = ActiveEditor()) e->CopyToClipboard();
}

void Tmx_form::al_SelectAllExecute() {
  if (TEditor* e = ActiveEditor()) e->SelectAll();
}

void Tmx_form::al_CopyExExecute() {
  TEditor* e = ActiveEditor();
  if (!e || !e->GetClipboard() || !e->HasSelectedText()) return;
  // The quoted selection goes on the clipboard whatever the clipboard held before.
  TClipboardText text;
  // Each line of the selection is quoted with QuoteString, which ApplySettings takes from the
  // stored settings.
  text.Bytes = QuoteText(e->SelText(), QuoteString);
  e->GetClipboard()->SetText(std::move(text));
}

void Tmx_form::al_PasteExecute() {
  TEditor* e = ActiveEditor();
  if (!e) return;
  // The caret column is noted before the paste. In box mode the caret returns to that column one
  // row lower, so the next box paste lands right below this one.
  const std::int64_t col = e->Col();
  e->PasteFromClipboard();
  if (e->SelectionMode() == smBox) {
    e->SetCol(col);
    e->SetRow(e->Row() + 1);
  }
}

void Tmx_form::ReplaceSelectionText(TEditor& e, const std::string& text) {
  // The bracket is held for the whole replacement and is released when the function returns.
  TUpdateBracket bracket(e.Lines());
  e.SetSelTextBuf(text);
}

void Tmx_form::al_KaiExecute() {
  TEditor* e = ActiveEditor();
  // Nothing happens without a selection or in a read-only editor; the same guard applies to upper
  // and lower case.
  if (!e || !e->HasSelectedText() || e->ReadOnly()) return;
  // BreakCount comes from EffectiveBreakCount in ApplySettings.
  ReplaceSelectionText(*e, InsertBreaks(e->SelText(), BreakCount));
}

void Tmx_form::al_UpperExecute() {
  TEditor* e = ActiveEditor();
  if (!e || !e->HasSelectedText() || e->ReadOnly()) return;
  ReplaceSelectionText(*e, UpperCaseText(e->SelText()));
}

void Tmx_form::al_LowerExecute() {
  TEditor* e = ActiveEditor();
  if (!e || !e->HasSelectedText() || e->ReadOnly()) return;
  ReplaceSelectionText(*e, LowerCaseText(e->SelText()));
}

void Tmx_form::al_IndentPlusExecute() {
  if (TEditor* e = ActiveEditor()) e->IndentPlus();
}

void Tmx_form::al_IndentMinusExecute() {
  if (TEditor* e = ActiveEditor()) e->IndentMinus();
}

void Tmx_form::al_BoxSelectExecute() {
  // Switches between box and stream selection; status panel 3 shows the result at the next
  // UpdateActions.
  if (TEditor* e = ActiveEditor())
    e->SetSelectionMode(e->SelectionMode() == smBox ? smStream : smBox);
}

// ---- temporary view toggles: the active page's editors only, never stored ----

void Tmx_form::al_lineOrikaeshiExecute() {
  TEditor* e = ActiveEditor();
  TPage* page = ws_->ActivePage();
  // Grep pages are excluded, so their wrapping never changes.
  if (!e || !page || page->IsGrep()) return;
  // Both views share one document, so one switch folds both.
  e->SetWordWrap(!e->WordWrap());
}

void Tmx_form::al_numberExecute() {
  TEditor* e = ActiveEditor();
  if (!e) return;
  // Ruler and line-number bar each flip from their own state.
  e->Ruler().SetVisible(!e->Ruler().Visible());
  e->Leftbar().SetVisible(!e->Leftbar().Visible());
  // The split view copies the primary's new state instead of flipping on its own, so both views
  // match even if they differed before.
  if (TEditorWidget* sub = SubEditor()) {
    sub->Editor().Ruler().SetVisible(e->Ruler().Visible());
    sub->Editor().Leftbar().SetVisible(e->Leftbar().Visible());
  }
}

void Tmx_form::al_ULineExecute() {
  TEditor* e = ActiveEditor();
  if (!e) return;
  e->Marks().Underline().SetVisible(!e->Marks().Underline().Visible());
  // Underlining follows the same rule: the split view takes the primary's state.
  if (TEditorWidget* sub = SubEditor())
    sub->Editor().Marks().Underline().SetVisible(e->Marks().Underline().Visible());
}

// ---- transparency ----

void Tmx_form::al_AlphBExecute() {
  // The busy cursor and the disabled window frame the switch. transparent_ flips even when
  // transparency is not supported, so panel 2 and the checked state still follow it while the
  // window's opacity stays unchanged.
  BusyCursor(true);
  setEnabled(false);
  transparent_ = !transparent_;
  SetTransparency();
  panels_[2]->setText(transparent_ ? QStringLiteral("透明") : QString());
  setEnabled(true);
  BusyCursor(false);
}

void Tmx_form::SetTransparency() {
  if (!TransparencySupported) return;
  // Translucent means an opacity of 160/255, about 0.63; otherwise the window is fully opaque.
  setWindowOpacity(transparent_ ? kTranslucentOpacity : 1.0);
}

// ---- split view ----

bool Tmx_form::IsSplit() const {
  TPage* page = ws_ ? ws_->ActivePage() : nullptr;
  return page && page->SplitEditor();
}

TEditorWidget* Tmx_form::SubEditor() const {
  TPage* page = ws_ ? ws_->ActivePage() : nullptr;
  if (!page || !page->SplitEditor()) return nullptr;
  return WidgetOf(*page->SplitEditor());
}

void Tmx_form::al_WindowPExecute() {
  // One command toggles the split according to the active page's current state.
  if (IsSplit())
    UnsplitPage();
  else
    SplitPage();
}

// Replaces the primary editor in its tab's layout with a vertical splitter: the new view on top,
// the primary below. It does nothing without an active page or editor, or when the page is already
// split.
void Tmx_form::SplitPage() {
  TPage* page = ws_->ActivePage();
  TEditorWidget* primary = ActiveEditorWidget();
  if (!page || !primary || page->SplitEditor()) return;
  QWidget* tab = primary->parentWidget();
  // The static cast relies on every tab having a QVBoxLayout, as CreatePageEditor builds it.
  auto* layout = static_cast<QVBoxLayout*>(tab->layout());
  auto* splitter = new QSplitter(Qt::Vertical, tab);
  splitter->setObjectName(QStringLiteral("mx_SplitSplitter"));
  splitter->setHandleWidth(12);
  splitter->setChildrenCollapsible(false);
  splitter->setOpaqueResize(false);
  // Passing the page's editor makes the new view copy that editor's settings and toggles.
  std::unique_ptr<TPageEditor> sub_page = CreatePageEditor(&page->Editor());
  auto* sub = WidgetOf(*sub_page);
  sub->setObjectName(QStringLiteral("mx_SubEditor"));
  // The new editor's page widget is not needed: the editor goes into the splitter.
  QWidget* spare = sub->parentWidget();
  layout->removeWidget(primary);
  splitter->addWidget(sub);
  splitter->addWidget(primary);
  // The spare page widget is deleted only after `sub` has moved into the splitter; deleting it
  // earlier would delete `sub` with it.
  delete spare;
  sub->setMinimumHeight(100);
  primary->setMinimumHeight(100);
  layout->addWidget(splitter);
  // The top view gets half the tab area's height and the bottom view the rest, each at least 1.
  // For example, a tab control 600 high around a tab 570 high gives sizes 300 and 270.
  const int half = std::max(1, page_control_->height() / 2);
  splitter->setSizes({half, std::max(1, tab->height() - half)});
  TEditor& e = primary->Editor();
  TEditor& s = sub->Editor();
  s.FileName = e.FileName;
  s.NewSts = e.NewSts;
  // The new view takes the primary's file name and new-document state, then shares its row list,
  // so both views show one document.
  s.ShareRowList(&e);
  s.SetTopRow(e.TopRow());
  // The primary is set back to the view's top row, so both stay equal even if the view adjusted
  // the value it was given.
  e.SetTopRow(s.TopRow());
  // The page now owns the view, and IsSplit reports true from here on.
  page->SetSplitEditor(std::move(sub_page));
  sub->show();
  primary->setFocus();
}

void Tmx_form::UnsplitPage() {
  TPage* page = ws_->ActivePage();
  if (!page || !page->SplitEditor()) return;
  // After the split is removed, the current index is activated again, so the workspace redoes its
  // activation for the single editor.
  EndSplit(*page);
  ws_->SetActivePage(ws_->ActiveIndex());
}

// Undoes SplitPage. The tab is the primary's grandparent (primary, splitter, tab). The page
// forgets its split view first; if the widgets are not arranged that way, nothing else is changed.
void Tmx_form::EndSplit(TPage& page) {
  if (!page.SplitEditor()) return;
  auto* sub = WidgetOf(*page.SplitEditor());
  TEditorWidget* primary = WidgetOf(page.Editor());
  QWidget* tab = primary->parentWidget() ? primary->parentWidget()->parentWidget() : nullptr;
  auto* splitter = qobject_cast<QSplitter*>(primary->parentWidget());
  page.SetSplitEditor(nullptr);
  if (!splitter || !tab) return;
  // The view is unhooked before its deferred deletion, so no event filter call or editor callback
  // reaches the window while it waits.
  sub->removeEventFilter(this);
  sub->viewport()->removeEventFilter(this);
  sub->Editor().OnCaretMoved = nullptr;
  sub->Editor().OnChange = nullptr;
  sub->Editor().OnDrawLine = nullptr;
  tab->layout()->removeWidget(splitter);
  primary->setParent(tab);
  // The primary returns to the tab's layout without the 100-pixel minimum it had inside the
  // splitter.
  primary->setMinimumHeight(0);
  tab->layout()->addWidget(primary);
  primary->show();
  sub->hide();
  sub->setParent(nullptr);
  // The view and splitter are deleted through deleteLater, so they live until control is back in
  // the event loop.
  sub->deleteLater();
  splitter->deleteLater();
}

// ---- panes ----

void Tmx_form::al_ExploerExecute() {
  if (!file_list_) return;
  file_list_->setHidden(!file_list_->isHidden());
  // Toggling the file list also makes the panes follow the active document.
  panes_->FollowActiveDocument();
}

void Tmx_form::al_CloseKensakuExecute() {
  CloseSearchPane();
}

void Tmx_form::CloseSearchPane() {
  if (results_panel_) results_panel_->hide();
  // Panel 6 is the status bar's stretching panel; it is cleared along with the results.
  panels_[6]->clear();
}

// ---- settings ----

void Tmx_form::al_ConfigExecute() {
  if (!settings_store_) return;
  TfmTools tools(*settings_store_, this);
  // The requested start page is handed over once and reset to 0, so the next opening starts on
  // page 0 unless someone sets it again.
  tools.SettingsStartPage = std::exchange(SettingsStartPage, 0);
  // The settings window's apply step re-runs ApplySettings, so editors change without closing the
  // dialog.
  tools.OnApplySettings = [this] { ApplySettings(); };
  tools.exec();
}

void Tmx_form::ApplySettings() {
  if (!settings_store_) return;
  // The stored settings are read again on every call, so editors pick up whatever the settings
  // window last wrote.
  const TSettingsInEffect settings = ReadSettingsInEffect(*settings_store_);
  for (int i = 0; i < ws_->PageCount(); ++i) {
    TPage& page = ws_->Page(i);
    // Both the primary editor and the split view of each page are covered; a page without a split
    // yields nullptr, which is skipped.
    for (TPageEditor* pe : {&page.Editor(), page.SplitEditor()}) {
      if (!pe) continue;
      TEditor& e = WidgetOf(*pe)->Editor();
      ApplySettingsToEditor(e, settings, page.IsGrep());
      // The colour scheme carries the editor's own drag; document editors keep the desktop's,
      // or a selection could no longer be dragged to other programs.
      e.Caret().SelDragMode = dmManual;
    }
  }
  // The save conversions, wrapping default, display options and quote string go to the workspace
  // and the window, where later commands read them.
  ws_->Conversions = {settings.SaveZenkakuSpace, settings.SaveTrimLineEnd, settings.SaveExpandTab};
  ws_->WordWrapSetting = settings.WordWrap;
  ShowSpecialChars = settings.ShowSpecialChars;
  ConfirmExit = settings.ConfirmExit;
  QuoteString = settings.QuoteString;
  BreakCount = EffectiveBreakCount(settings.BreakCount);
  if (tool_bar_) tool_bar_->setVisible(settings.ToolBarVisible);
  panes_->SetFileListExtensions(settings.FileListExtensions);
  // States are refreshed because settings can change checked states such as the tool bar's.
  UpdateActions();
}

}  // namespace poro
