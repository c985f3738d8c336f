// The main window: tabs, status bar, title, window keys, editor events, marks and drops.
#include "app/mx_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "app/editor_page.h"
#include "app/file_list_pane.h"
#include "app/mx_panes.h"
#include "editor/editor.h"
#include "editor/editor_prop.h"
#include "editor/ui/editor_widget.h"
#include "fountain/main_window_defaults.h"
#include "macro/key_macro.h"
#include "macro/ui/fm_zad.h"
#include "search/ui/fm_grep.h"
#include "workspace/blank_marks.h"
#include "workspace/editor_key_macro.h"
#include "workspace/links.h"
#include "workspace/workspace_texts.h"

namespace poro {
namespace {

// Takes the view's length explicitly, so views that are not null-terminated convert correctly.
QString U(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Colours of the settings as RGB for a canvas: system colours through the palette.
TCanvasColor CanvasColorOf(TColor color, TCanvasColor fallback) {
  // clNone gives the fallback. A value with any bit of its top byte set names a palette colour by
  // its low byte: 5 Base, 8 Text, 13 Highlight, 14 HighlightedText; any other index gives the
  // fallback.
  if (color == clNone) return fallback;
  if ((static_cast<std::uint32_t>(color) & 0xFF000000u) != 0) {
    const QPalette pal = QGuiApplication::palette();
    QColor c;
    switch (color & 0xFF) {
      case 5:
        c = pal.color(QPalette::Base);
        break;
      case 8:
        c = pal.color(QPalette::Text);
        break;
      case 13:
        c = pal.color(QPalette::Highlight);
        break;
      case 14:
        c = pal.color(QPalette::HighlightedText);
        break;
      default:
        return fallback;
    }
    // Packed with red in the low byte. For example, QColor(255, 128, 0) becomes 0x0080FF.
    return static_cast<TCanvasColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
  }
  // Any other value is already RGB and keeps its low 24 bits unchanged.
  return static_cast<TCanvasColor>(color) & 0xFFFFFFu;
}

// Gray is used for unselected marks and as the fallback when a colour cannot be resolved.
constexpr TCanvasColor kMarkGray = 0x808080;

}  // namespace

// Without dialogs from the caller, the window uses its own Qt dialogs. Widgets and status panels
// are built first, then the workspace and panes, then actions, panes, grep and macro, and last the
// first page.
Tmx_form::Tmx_form(QWidget* parent, TDialogs* dialogs)
    : QMainWindow(parent),
      qt_dialogs_(this),
      dialogs_(dialogs ? dialogs : &qt_dialogs_),
      page_control_(new QTabWidget(this)) {
  setObjectName(QStringLiteral("mx_form"));
  page_control_->setObjectName(QStringLiteral("mx_PageControl"));
  page_control_->setDocumentMode(true);
  page_control_->setMovable(true);
  page_control_->setUsesScrollButtons(true);
  page_control_->tabBar()->setObjectName(QStringLiteral("mx_TabBar"));
  // The file list beside the pages, the search results below them; both start hidden.
  outer_splitter_ = new QSplitter(Qt::Horizontal, this);
  outer_splitter_->setObjectName(QStringLiteral("Spl_Left"));
  auto* file_list = new TFileListPane(outer_splitter_);
  file_list->hide();
  file_list_ = file_list;
  inner_splitter_ = new QSplitter(Qt::Vertical, outer_splitter_);
  inner_splitter_->setObjectName(QStringLiteral("Spl_Btm"));
  inner_splitter_->addWidget(page_control_);
  results_panel_ = new QWidget(inner_splitter_);
  results_panel_->setObjectName(QStringLiteral("Pnl_Btm"));
  results_panel_->hide();
  // Extra width goes to the pages rather than the file list, and extra height goes to the tab
  // control rather than the results.
  outer_splitter_->setStretchFactor(1, 1);
  inner_splitter_->setStretchFactor(0, 1);
  setCentralWidget(outer_splitter_);
  setAcceptDrops(true);
  const QString platform = QGuiApplication::platformName();
  // Only these platform plugins count as supporting transparency; on any other, SetTransparency
  // leaves the opacity alone.
  TransparencySupported = platform == QLatin1String("xcb") ||
                          platform == QLatin1String("windows") ||
                          platform == QLatin1String("cocoa");

  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("mx_StsBar"));
  bar->setSizeGripEnabled(true);
  // There is one minimum width per status panel; panel 6 gets stretch factor 1 and takes the
  // leftover space.
  static constexpr std::array<int, 8> kWidths = {50, 33, 35, 60, 50, 80, 100, 50};
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("mx_StsPanel%1").arg(i));
    // At least the width of the panel; a larger font widens it rather than cutting the text.
    label->setMinimumWidth(kWidths[i]);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    bar->addWidget(label, i == 6 ? 1 : 0);
    panels_[i] = label;
  }
  panels_[1]->setText(U(texts::kInsert));

  // syncing_ is set while the window mirrors the workspace into the tab control. This keeps the
  // tab control's own signals from being fed back into the workspace. It applies both here and for
  // moved tabs.
  connect(page_control_, &QTabWidget::currentChanged, this, [this](int index) {
    if (!syncing_ && index >= 0 && index != ws_->ActiveIndex()) ws_->SetActivePage(index);
  });
  connect(page_control_->tabBar(), &QTabBar::tabMoved, this, [this](int from, int to) {
    if (!syncing_) ws_->NotePageMoved(from, to);
  });

  // The workspace comes before the panes, which hold a reference to it, and before the actions,
  // whose states read it.
  ws_ = std::make_unique<TWorkspace>(*this, *dialogs_);
  panes_ = std::make_unique<TMxPanes>(this, file_list, *ws_, *dialogs_);
  CreateActions();
  BindPanes();
  CreateResultsPane();
  CreateGrep();
  CreateKeyMacro();
  // The first page, "無題(1)"; the next new document is number 2.
  ws_->al_NewExecute();
  resize(800, 600);
}

// A running grep is stopped and the macro's editor is forgotten before any page goes away.
Tmx_form::~Tmx_form() {
  if (fm_grep_) fm_grep_->StopRun();
  MacroForget(nullptr);
  // The pages go before the window's children, so no editor event reaches a half-gone window.
  ws_.reset();
}

// ---- pages ----

TEditorWidget* Tmx_form::EditorWidgetOf(int page) const {
  // An index outside the page range gives nullptr.
  if (page < 0 || page >= ws_->PageCount()) return nullptr;
  return WidgetOf(ws_->Page(page).Editor());
}

TEditorWidget* Tmx_form::ActiveEditorWidget() const {
  return EditorWidgetOf(ws_->ActiveIndex());
}

TEditor* Tmx_form::ActiveEditor() const {
  TEditorWidget* w = ActiveEditorWidget();
  return w ? &w->Editor() : nullptr;
}

TEditorWidget* Tmx_form::WidgetOfEditor(const TEditor* editor) const {
  for (int i = 0; i < ws_->PageCount(); ++i) {
    TPage& page = ws_->Page(i);
    // The primary view of each page is checked first, then its split view; an editor found in
    // neither gives nullptr.
    if (TEditorWidget* w = WidgetOf(page.Editor()); &w->Editor() == editor) return w;
    if (page.SplitEditor())
      if (TEditorWidget* w = WidgetOf(*page.SplitEditor()); &w->Editor() == editor) return w;
  }
  return nullptr;
}

// Defaults used for the very first page, when there is no active page to copy from.
void Tmx_form::ApplyDefaults(TEditor& e) {
  SetMainWindowDefaults(e.View().Fountain());
  e.Caret().SetTabSpaceCount(2);
  e.Marks().EofMark().SetVisible(true);
  e.Marks().RetMark().SetVisible(true);
  e.Marks().WrapMark().SetVisible(true);
  e.SetScrollBars(ssBoth);
  e.SetHitStyle(hsDraw);
}

// Builds a page widget whose zero-margin QVBoxLayout holds the editor. PageAdded uses that page
// widget as the tab, and SplitPage and EndSplit rely on this parent and layout arrangement.
std::unique_ptr<TPageEditor> Tmx_form::CreatePageEditor(TPageEditor* settings_from) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* widget = new TEditorWidget(page);
  widget->setObjectName(QStringLiteral("mx_Editor"));
  layout->addWidget(widget);
  TEditor& e = widget->Editor();
  if (settings_from) {
    // A new page looks and behaves like the page that was active, toggles included.
    if (!mx_EditorProp) mx_EditorProp = MakeComponent<TEditorProp>();
    mx_EditorProp->Assign(WidgetOf(*settings_from)->Editor());
    mx_EditorProp->AssignTo(e);
  } else {
    ApplyDefaults(e);
  }
  HookEditor(widget);
  return std::make_unique<TEditorPage>(widget);
}

void Tmx_form::HookEditor(TEditorWidget* widget) {
  TEditor& e = widget->Editor();
  // Editor callbacks route to the window. PageRemoving and EndSplit set them back to nullptr
  // before an editor is deleted.
  e.OnCaretMoved = [this](TEditor& sender) { EditorCaretMoved(sender); };
  e.OnChange = [this](TEditor& sender) { EditorChange(sender); };
  e.OnDrawLine = [this](TEditor& sender, Canvas& canvas, std::string_view, int, int y,
                        std::int64_t index, const TCanvasRect& rect,
                        int selected) { EditorDrawLine(sender, canvas, index, y, rect, selected); };
  // The window's menu and shortcuts stand in for the editor's own.
  e.PopupMenuShortcuts = false;
  // A selection is dragged through the desktop's drag and drop, so it can go to other programs.
  e.Caret().SelDragMode = dmManual;
  widget->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(widget, &QWidget::customContextMenuRequested, this, [this, widget](const QPoint& at) {
    if (popup_menu_) popup_menu_->popup(widget->mapToGlobal(at));
  });
  // The filter watches both the widget and its viewport: key presses arrive at the widget, mouse
  // events at the viewport, and eventFilter tells them apart.
  widget->installEventFilter(this);
  widget->viewport()->installEventFilter(this);
  widget->viewport()->setMouseTracking(true);
}

void Tmx_form::PageAdded(TPage& page, int index) {
  QWidget* tab = WidgetOf(page.Editor())->parentWidget();
  // syncing_ around insertTab keeps the resulting currentChanged from being sent back to the
  // workspace.
  syncing_ = true;
  page_control_->insertTab(index, tab, QIcon::fromTheme(QStringLiteral("text-x-generic")),
                           U(page.Caption()));
  syncing_ = false;
  // HostData keeps the tab so that PageRemoving can find it after the index is gone.
  page.HostData = tab;
}

void Tmx_form::PageRemoving(TPage& page, int index) {
  // Results that point at this document now point at nothing; a later page at the same address
  // is another document.
  for (TResultLine& r : results_.Items)
    if (r.Page == &page) r.Page = nullptr;
  // The tab stored by PageAdded is fetched before the tab index is removed.
  auto* tab = static_cast<QWidget*>(page.HostData);
  syncing_ = true;
  page_control_->removeTab(index);
  syncing_ = false;
  if (tab) {
    // The page may be going from inside one of its own editor's events: it is hidden now and
    // deleted once control is back in the event loop.
    tab->hide();
    tab->setParent(nullptr);
    // The search covers every editor widget in the tab, including a split view inside its
    // splitter, and each one is unhooked.
    for (QObject* child : tab->findChildren<TEditorWidget*>()) {
      auto* w = static_cast<TEditorWidget*>(child);
      MacroForget(w);
      w->removeEventFilter(this);
      w->viewport()->removeEventFilter(this);
      w->Editor().OnCaretMoved = nullptr;
      w->Editor().OnChange = nullptr;
      w->Editor().OnDrawLine = nullptr;
    }
    tab->deleteLater();
  }
}

void Tmx_form::PageMoved(int from, int to) {
  syncing_ = true;
  page_control_->tabBar()->moveTab(from, to);
  syncing_ = false;
}

void Tmx_form::ActivePageChanged(int index) {
  // The panes follow the document even when the tab control already shows the right page.
  if (panes_) panes_->FollowActiveDocument();
  if (page_control_->currentIndex() == index) return;
  syncing_ = true;
  page_control_->setCurrentIndex(index);
  syncing_ = false;
}

void Tmx_form::CaptionChanged(TPage& page, int index) {
  page_control_->setTabText(index, U(page.Caption()));
  // The tooltip shows the full file name, decoded from the local 8-bit encoding.
  page_control_->setTabToolTip(index,
                               QFile::decodeName(QByteArray::fromStdString(page.FileName())));
}

void Tmx_form::SetTitle(const std::string& title) {
  setWindowTitle(U(title));
}

void Tmx_form::SetPanel(int panel, const std::string& text) {
  // A panel number out of range is ignored.
  if (panel >= 0 && panel < static_cast<int>(panels_.size()))
    panels_[static_cast<std::size_t>(panel)]->setText(U(text));
}

// Calls must come in pairs: each true pushes an override cursor, and each false pops one.
void Tmx_form::BusyCursor(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void Tmx_form::ProcessPendingEvents() {
  // Paints and timers only: no user input is taken in the middle of a command.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Tmx_form::RestoreIfMinimised() {
  if (isMinimized()) showNormal();
}

void Tmx_form::FileOpened(const std::string& path) {
  if (panes_) panes_->FileOpened(path);
}

// Missing paths and folders are skipped without a message; each file is opened by its absolute
// path in the local 8-bit encoding.
void Tmx_form::OpenCommandLine(const QStringList& files) {
  bool opened = false;
  for (const QString& file : files) {
    const QFileInfo info(file);
    if (!info.exists() || info.isDir()) continue;
    ws_->OpenDocument(QFile::encodeName(info.absoluteFilePath()).toStdString());
    opened = true;
  }
  // The first file's page (page 0) is the one in front at the end.
  if (opened) ws_->SetActivePage(0);
}

// Files handed over by a later start go through HandOverDocument, with missing paths and folders
// skipped; the page in front is not changed here.
void Tmx_form::HandOver(const QStringList& files) {
  for (const QString& file : files) {
    const QFileInfo info(file);
    if (!info.exists() || info.isDir()) continue;
    ws_->HandOverDocument(QFile::encodeName(info.absoluteFilePath()).toStdString());
  }
}

// ---- keys and mouse ----

bool Tmx_form::FormKeyDown(QKeyEvent* event) {
  // Returns true when the window uses the key, so the editor never sees it.
  const int key = event->key();
  const Qt::KeyboardModifiers mods = event->modifiers();
  TPage* page = ws_->ActivePage();
  TEditor* editor = ActiveEditor();
  // Insert without Ctrl or Shift switches overwrite mode and updates panel 1. The key is used even
  // when no editor is active.
  if (key == Qt::Key_Insert && !(mods & (Qt::ControlModifier | Qt::ShiftModifier))) {
    if (editor) {
      const bool over = !editor->OverWrite();
      editor->SetOverWrite(over);
      panels_[1]->setText(U(over ? texts::kOverwrite : texts::kInsert));
    }
    return true;
  }
  // As written, Ctrl+PageUp goes to NextPage and Ctrl+PageDown to PrevPage.
  if ((mods & Qt::ControlModifier) && key == Qt::Key_PageUp) {
    ws_->NextPage();
    return true;
  }
  if ((mods & Qt::ControlModifier) && key == Qt::Key_PageDown) {
    ws_->PrevPage();
    return true;
  }
  if (page && page->IsGrep()) {
    // Nothing is typed into the grep results; moving around them still works.
    if (key == Qt::Key_F10) {
      al_GrepJumpExecute();
      return true;
    }
    // Any key that types text, without Ctrl, is swallowed on a grep page; movement and Ctrl keys
    // pass through.
    if (!event->text().isEmpty() && !(mods & Qt::ControlModifier)) return true;
  }
  // For every key that reaches the editor, the file is first checked for outside changes.
  ws_->CheckFileUpdate();
  return false;
}

bool Tmx_form::eventFilter(QObject* watched, QEvent* event) {
  // The results pane's editor and its viewport have their own handling.
  if (results_editor_ && (watched == results_editor_ || watched == results_editor_->viewport()))
    return ResultsPaneEvent(watched, event);
  auto* widget = qobject_cast<TEditorWidget*>(watched);
  // A viewport's parent is its editor widget. So `watched == widget` means the editor widget
  // itself, and otherwise its viewport or another child.
  if (!widget && watched->parent()) widget = qobject_cast<TEditorWidget*>(watched->parent());
  if (!widget) return QMainWindow::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      // Keys are handled only at the editor widget, so a key is never handled twice.
      if (watched == widget) return FormKeyDown(static_cast<QKeyEvent*>(event));
      break;
    case QEvent::MouseButtonPress:
      // Presses in the text area check for outside changes and make the panes follow, then go on
      // to the editor.
      if (watched != widget) {
        ws_->CheckFileUpdate();
        panes_->FollowActiveDocument();
      }
      break;
    case QEvent::FocusIn:
      MacroFollowFocus(widget);
      break;
    case QEvent::InputMethod:
      // Input method events are recorded only for the object that has the focus.
      if (watched == QApplication::focusWidget()) MacroInputMethod(event);
      break;
    case QEvent::MouseButtonDblClick:
      if (watched != widget && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The editor places the caret first; the link is the token under it.
        QMainWindow::eventFilter(watched, event);
        // When the double click was used on a link or a token, the filter stops it here.
        if (EditorDblClick(widget)) return true;
      }
      break;
    case QEvent::MouseMove:
      if (watched != widget)
        EditorMouseMove(widget, static_cast<QMouseEvent*>(event)->position().toPoint());
      break;
    case QEvent::Leave:
      if (watched != widget) QToolTip::hideText();
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void Tmx_form::mousePressEvent(QMouseEvent* event) {
  ws_->CheckFileUpdate();
  QMainWindow::mousePressEvent(event);
}

void Tmx_form::closeEvent(QCloseEvent* event) {
  // A running grep is stopped before anything else, even if the close is then refused.
  if (fm_grep_) fm_grep_->StopRun();
  if (fm_zad_ && fm_zad_->Running()) {
    // A macro program runs inside this event: it is stopped, and the window closes after it.
    event->ignore();
    // The callback queues close(), so it runs once the macro has stopped and control is back in
    // the event loop. That second close passes through this function again.
    fm_zad_->StopThen(
        [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
    return;
  }
  // CloseQuery can refuse, for example when a document is left unsaved, and the window then stays
  // open.
  if (!ws_->CloseQuery()) {
    event->ignore();
    return;
  }
  if (ConfirmExit &&
      !dialogs_->AskYesNo(std::string(texts::kConfirmExit), TMessageKind::Information)) {
    event->ignore();
    return;
  }
  // The recent-files list is written whenever the window really closes, with or without the
  // exit question.
  panes_->SaveHistory();
  event->accept();
}

// ---- drops ----

namespace {

bool CarriesFilesOrText(const QMimeData* data) {
  return data && (data->hasUrls() || data->hasText());
}

}  // namespace

void Tmx_form::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry URLs or text are accepted; any other drag is left unaccepted.
  if (CarriesFilesOrText(event->mimeData())) event->acceptProposedAction();
}

void Tmx_form::dragMoveEvent(QDragMoveEvent* event) {
  if (!CarriesFilesOrText(event->mimeData())) return;
  event->acceptProposedAction();
  // Dragging over a tab brings its page forward, so the drop can land in it.
  QTabBar* bar = page_control_->tabBar();
  // The drag position is mapped from window coordinates into the tab bar's coordinates; outside
  // every tab, tabAt returns -1 and nothing changes.
  const QPoint at = bar->mapFrom(this, event->position().toPoint());
  const int index = bar->tabAt(at);
  if (index >= 0 && index != ws_->ActiveIndex()) ws_->SetActivePage(index);
}

void Tmx_form::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!data || !data->hasUrls()) return;  // dropped text opens nothing
  std::vector<std::string> names;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  // With no local file, the drop is left unaccepted.
  if (names.empty()) return;
  event->acceptProposedAction();
  ws_->OpenDroppedFiles(names);
}

// ---- editor events ----

void Tmx_form::EditorCaretMoved(TEditor& sender) {
  // The widget lookup only confirms that the sender belongs to this window; the panel shows the
  // active page's caret, whichever editor moved.
  TEditorWidget* w = WidgetOfEditor(&sender);
  TPage* page = ws_->ActivePage();
  if (!w || !page) return;
  // The split view's caret while it has the focus, else the primary editor's.
  TEditor* shown = &WidgetOf(page->Editor())->Editor();
  if (page->SplitEditor()) {
    TEditorWidget* split = WidgetOf(*page->SplitEditor());
    if (split->hasFocus()) shown = &split->Editor();
  }
  // The column is shown as is and the row from 1: caret row 0, column 4 shows "4:1".
  panels_[0]->setText(QStringLiteral("%1:%2").arg(shown->Col()).arg(shown->Row() + 1));
}

// Only changes from the active page's editors count. The primary editor is marked modified even
// when the change came from the split view, since both share the lines.
void Tmx_form::EditorChange(TEditor& sender) {
  TPage* page = ws_->ActivePage();
  if (!page) return;
  if (&WidgetOf(page->Editor())->Editor() != &sender &&
      !(page->SplitEditor() && &WidgetOf(*page->SplitEditor())->Editor() == &sender))
    return;
  page->Editor().SetModified(true);
  panels_[4]->setText(U(texts::kModified));
}

void Tmx_form::EditorDrawLine(TEditor& sender, Canvas& canvas, std::int64_t row, int y,
                              const TCanvasRect& rect, int selected) {
  // Nothing is drawn while special characters are off or for a row outside the document.
  if (!ShowSpecialChars || row < 0 || row >= sender.RowCount()) return;
  const std::string_view text = sender.GetRowView(row);
  // Rows that contain neither a tab byte nor the two-byte sequence searched for here are skipped
  // before any parsing.
  if (text.find('\t') == std::string_view::npos && text.find("\x81\x40") == std::string_view::npos)
    return;
  const int w = sender.CharWidth();
  TSpecialMarkGeometry g;
  g.CharWidth = w;
  g.TabSpaceCount = sender.Caret().TabSpaceCount();
  // X0 is where the text starts on screen after horizontal scrolling.
  g.X0 = sender.TextLeft() - static_cast<int>(sender.ScrollPixels());
  g.Left = rect.Left;
  g.Right = rect.Right;
  TRowAttributeData state;
  // The row's stored parser state lets parsing start in the middle of the document.
  sender.List().GetRowAttributeData(row, state);
  auto parser = sender.ActiveFountain().CreateParser();
  const std::vector<TSpecialMark> marks = SpecialMarks(*parser, text, state, g);
  if (marks.empty()) return;
  TEditorColors& colors = sender.View().Colors();
  const TCanvasColor select = CanvasColorOf(colors.Select().Color(), kMarkGray);
  const TCanvasColor hit = CanvasColorOf(colors.Hit().Color(), kMarkGray);
  for (const TSpecialMark& m : marks) {
    if (m.Tab) {
      // A ">" chevron, thicker for wide fonts.
      if (m.X < rect.Left) continue;
      const int a = m.X + 2;
      const int yc = y + (sender.RowHeight() - sender.Margin().Line()) / 2;
      // A character wider than 13 pixels counts as wide. At w = 14 the chevron gets half-height 5,
      // length 5 and 2 pen passes; at w = 8 it gets 1, 3 and 1.
      const bool wide = w > 13;
      const int half = wide ? 5 : 1, length = wide ? 5 : 3, pen = wide ? 2 : 1;
      // Unselected tab marks are gray; any other selected value uses the selection colour.
      const TCanvasColor c = selected == 0 ? kMarkGray : select;
      for (int d = 0; d < pen; ++d) {
        canvas.Line(a + d, yc - half, a + length + d, yc, c);
        canvas.Line(a + d, yc + half, a + length + d, yc, c);
      }
    } else {
      // An open square over the two cells.
      const int a = m.X + 2, b = y + 2;
      // The square spans two cells minus margins. At w = 10 with a character margin of 1, s = 2 *
      // 9 - 4 = 14. It is skipped when s is not positive or lies wholly left of the area.
      const int s = 2 * (w - sender.Margin().Character()) - 4;
      if (a + s < rect.Left || s <= 0) continue;
      // Selection value 0 draws gray, 2 the selection colour, and any other value the hit colour.
      const TCanvasColor c = selected == 0 ? kMarkGray : selected == 2 ? select : hit;
      // The square is clipped on the left: the top and bottom edges start no further left than the
      // area, and the left side is drawn only when it lies inside.
      const int left = std::max(rect.Left, a);
      canvas.Line(left, b + s, a + s, b + s, c);
      canvas.Line(a + s, b + s, a + s, b, c);
      canvas.Line(a + s, b, std::max(rect.Left - 1, a), b, c);
      if (a >= rect.Left) canvas.Line(a, b, a, b + s, c);
    }
  }
}

// Returns the token kind under a display column and, when asked, its text. A row out of range or a
// column past the row's end gives toEof.
std::uint8_t Tmx_form::TokenAt(TEditorWidget* widget, std::int64_t row, std::int64_t col,
                               std::string* text) const {
  TEditor& e = widget->Editor();
  if (row < 0 || row >= e.RowCount()) return toEof;
  const std::string_view row_text = e.GetRowView(row);
  // The byte under the display column: every cell is a byte except the fill after a tab.
  const std::string map = e.GetCellMap(row_text);
  std::int64_t byte = 0;
  // Each cell before `col` counts one byte unless it is tab fill. With a tab filling cells 0–3
  // then "ab", col 5 counts the tab and "a", giving byte 2, which is "b".
  for (std::int64_t c = 0; c < col && c < static_cast<std::int64_t>(map.size()); ++c)
    if (map[static_cast<std::size_t>(c)] != kCellTabFill) ++byte;
  if (byte >= static_cast<std::int64_t>(row_text.size())) return toEof;
  TRowAttributeData state;
  e.List().GetRowAttributeData(row, state);
  auto parser = e.ActiveFountain().CreateParser();
  parser->NewData(row_text, state);
  // Tokens are scanned in order. The first one that covers the byte wins, and the scan stops once
  // a token starts past it.
  for (std::uint8_t kind = parser->Next(); kind != toEof; kind = parser->Next()) {
    if (parser->SourcePos() <= byte && byte < parser->SourcePos() + parser->TokenLength()) {
      if (text) *text = std::string(parser->TokenString());
      return kind;
    }
    if (parser->SourcePos() > byte) break;
  }
  return toEof;
}

bool Tmx_form::EditorDblClick(TEditorWidget* widget) {
  TEditor& e = widget->Editor();
  std::string token;
  // The caret's position is used, not the pointer's, so the editor must already have moved the
  // caret to the click.
  const std::uint8_t kind = TokenAt(widget, e.Row(), e.Col(), &token);
  if (kind != toUrl && kind != toMail) {
    // Any other token is selected, in the editor that has the focus (either view of a split
    // page); the double click is then spent, so the editor does not take it as a new press.
    if (!widget->hasFocus()) return false;
    e.SelectTokenAtCaret();
    return true;
  }
  QToolTip::hideText();
  // When LinkTarget gives no target nothing is opened, but the double click is still used up.
  const std::optional<std::string> url = LinkTarget(token, kind == toMail);
  if (!url) return true;
  QDesktopServices::openUrl(
      QUrl(QString::fromLatin1(url->data(), qsizetype(url->size())), QUrl::StrictMode));
  return true;
}

void Tmx_form::EditorMouseMove(TEditorWidget* widget, const QPoint& pos) {
  TEditor& e = widget->Editor();
  std::int64_t row = 0, col = 0;
  // The pointer's pixel position is turned into a row and column before looking up the token.
  e.RowColFromPixel(pos.x(), pos.y(), false, row, col);
  const std::uint8_t kind = TokenAt(widget, row, col, nullptr);
  if (kind == toUrl || kind == toMail) {
    // link_cursor_ remembers that the arrow is showing, so the I-beam is put back only once after
    // the pointer leaves a link.
    widget->viewport()->setCursor(Qt::ArrowCursor);
    link_cursor_ = true;
    // The tooltip sits 20 pixels below the pointer and depends on whether the token is a URL or a
    // mail address.
    QToolTip::showText(widget->viewport()->mapToGlobal(pos) + QPoint(0, 20),
                       kind == toUrl ? QStringLiteral("ダブルクリックでブラウザを起動します...")
                                     : QStringLiteral("ダブルクリックでメーラーを起動します..."),
                       widget->viewport());
  } else {
    QToolTip::hideText();
    if (link_cursor_) {
      widget->viewport()->setCursor(Qt::IBeamCursor);
      link_cursor_ = false;
    }
  }
}

}  // namespace poro
