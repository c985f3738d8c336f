// TEditor: its parts, settings, metrics, scroll bars and the document it shows.
#include "editor/editor.h"

#include <algorithm>

#include "editor/editor_popup_menu.h"

namespace poro {

// The order matters: the parts exist before ConnectParts wires their OnChange, and the list is
// attached before CreateEditorStrings, which dereferences FList.
TEditor::TEditor() {
  FCaret = CreateEditorCaret();
  FImagebar = CreateImagebar();
  FLeftbar = CreateLeftbar();
  FMarks = CreateMarks();
  FMargin = CreateMargin();
  FRuler = CreateRuler();
  FSpeed = CreateSpeed();
  FView = CreateViewInfo();
  FFont = std::make_unique<TFont>();
  InitDelimiters(FWordDelimiters);
  ConnectParts();
  AttachList(CreateScreenStrings());
  FLines = CreateEditorStrings();
}

TEditor::~TEditor() {
  // The fountain's listener is removed while the list still exists. The list goes last, and is
  // deleted only when this was its last editor.
  SetFountain(nullptr);
  FHost = nullptr;
  DetachList();
}

// ---- factories ----

std::unique_ptr<TEditorCaret> TEditor::CreateEditorCaret() {
  return std::make_unique<TEditorCaret>();
}
std::unique_ptr<TEditorImagebar> TEditor::CreateImagebar() {
  return std::make_unique<TEditorImagebar>();
}
std::unique_ptr<TEditorLeftbar> TEditor::CreateLeftbar() {
  return std::make_unique<TEditorLeftbar>();
}
std::unique_ptr<TEditorMarks> TEditor::CreateMarks() {
  return std::make_unique<TEditorMarks>();
}
std::unique_ptr<TEditorMargin> TEditor::CreateMargin() {
  return std::make_unique<TEditorMargin>();
}
std::unique_ptr<TEditorRuler> TEditor::CreateRuler() {
  return std::make_unique<TEditorRuler>();
}
std::unique_ptr<TEditorSpeed> TEditor::CreateSpeed() {
  return std::make_unique<TEditorSpeed>();
}
TEditorScreenStrings* TEditor::CreateScreenStrings() {
  return new TEditorScreenStrings();
}
std::unique_ptr<TEditorStrings> TEditor::CreateEditorStrings() {
  // Binds the Lines facade to the current FList, so it must run after AttachList.
  return std::make_unique<TEditorStrings>(*FList, this);
}
std::unique_ptr<TEditorPopupMenu> TEditor::CreatePopupMenu() {
  return std::make_unique<TEditorPopupMenu>(*this);
}
TEditorPopupMenu& TEditor::PopupMenu() {
  // Created at first use and kept from then on.
  if (!FPopupMenu) FPopupMenu = CreatePopupMenu();
  return *FPopupMenu;
}
std::unique_ptr<TEditorViewInfo> TEditor::CreateViewInfo() {
  auto view = std::make_unique<TEditorViewInfo>();
  view->Construct();
  return view;
}

void TEditor::InitDelimiters(TWordDelimiters& delimiters) {
  delimiters = DefaultWordDelimiters();
}

void TEditor::ConnectParts() {
  // Every part reports to ViewChanged with itself as sender; ViewChanged decides from the sender
  // whether to reparse.
  auto handler = [this](TPersistent* sender) { ViewChanged(sender); };
  FCaret->OnChange = handler;
  FImagebar->OnChange = handler;
  FLeftbar->OnChange = handler;
  FMarks->OnChange = handler;
  FMargin->OnChange = handler;
  FRuler->OnChange = handler;
  FView->OnChange = handler;
  // A font change recomputes the metrics and starts at column 0 again.
  FFont->OnChange = [this](TPersistent*) {
    // Only with a window and a nonzero TopCol; the column offset and its pixels restart at 0.
    if (FHost && FTopCol != 0) {
      FTopCol = 0;
      FScrollPixels = 0;
    }
    ViewChanged(FFont.get());
  };
}

// ---- document ----

void TEditor::AttachList(TEditorScreenStrings* list) {
  FList = list;
  FList->AddEditor(this);
}

void TEditor::DetachList() {
  if (!FList) return;
  // The screen list is shared by its editors. RemoveEditor reports whether this was the last one,
  // and only then is the list deleted here.
  if (FList->RemoveEditor(this)) delete FList;
  FList = nullptr;
}

void TEditor::ShareRowList(TEditor* editor) {
  // Nothing happens for null, for itself, or when both already show the same list.
  if (editor == nullptr || editor == this || &editor->List() == FList) return;
  CaretBeginUpdate();
  DetachList();
  AttachList(&editor->List());
  // The Lines facade now points at the shared document.
  FLines->SetDocument(*FList);
  // The caret and window go back to the top left, and the remembered column for vertical moves is
  // dropped. The widest row is taken from the other view so the horizontal range matches.
  FRow = FCol = FTopRow = FTopCol = 0;
  FScrollPixels = 0;
  FDesiredValid = false;
  FWidestRow = editor->FWidestRow;
  if (FHost) {
    UpdateMetrics();
    UpdateScrollBars();
    FHost->InvalidateAll();
  }
  CaretEndUpdate();
}

// ---- settings ----

void TEditor::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  if (FHost) FHost->InvalidateAll();
}

void TEditor::SetHitStyle(TEditorHitStyle value) {
  if (FHitStyle == value) return;
  // Any selection or search hit is cleared while the old style still applies.
  if (HasSelectionOrHit()) ClearSelection();
  FHitStyle = value;
}

void TEditor::SetScrollBars(TScrollStyle value) {
  if (FScrollBars == value) return;
  FScrollBars = value;
  if (!FHost) return;
  // Horizontal for ssHorizontal or ssBoth, vertical for ssVertical or ssBoth. Metrics and bar
  // ranges are then recomputed for the window.
  FHost->ShowScrollBars(value == ssHorizontal || value == ssBoth,
                        value == ssVertical || value == ssBoth);
  UpdateMetrics();
  UpdateScrollBars();
  FHost->InvalidateAll();
}

int TEditor::UndoListMax() const {
  return FList->UndoObj().UndoListMax();
}
void TEditor::SetUndoListMax(int value) {
  FList->UndoObj().SetUndoListMax(value);
}

void TEditor::SetFountain(TFountain* value) {
  if (FFountain == value) return;
  // The old fountain's listener is removed by its token, and a new one is added for the new
  // fountain, so changes reach ViewChanged only from the fountain in use.
  if (FFountain) FFountain->NotifyEventList().Remove(FFountainListener);
  FFountain = value;
  FFountainListener = 0;
  if (FFountain) {
    FFountainListener =
        FFountain->NotifyEventList().Add([this](TPersistent* sender) { ViewChanged(sender); });
  }
  // The rows are reparsed even without a window, since their colouring comes from the active
  // fountain.
  FList->ReparseAll();
  if (FHost) {
    UpdateMetrics();
    FHost->InvalidateAll();
  }
}

void TEditor::FountainFreed(TFountain* fountain) {
  // Ignores null and any fountain this editor is not using.
  if (fountain != FFountain || fountain == nullptr) return;
  // The fountain is going: forget it without touching its listener list.
  FFountain = nullptr;
  FFountainListener = 0;
  FList->ReparseAll();
  if (FHost) FHost->InvalidateAll();
}

void TEditor::SetReserveWordList(const TSortedStringList& value) {
  FView->Fountain().SetReserveWordList(value);
}

void TEditor::ViewChanged(TPersistent* sender) {
  if (sender == FMarks.get()) {
    // A visible underline adds 1 pixel to each row; UpdateMetrics adds UnderlineSpace into
    // FRowHeight.
    FMargin->UnderlineSpace = FMarks->Underline().Visible() ? 1 : 0;
  } else if (sender == FView.get() || sender == &FView->Fountain() ||
             (FFountain != nullptr && sender == FFountain)) {
    // Reparses only when the colouring can have changed: the view info, its own fountain or the
    // outside fountain.
    FList->ReparseAll();
  }
  if (!FHost) return;
  UpdateMetrics();
  UpdateScrollBars();
  FHost->InvalidateAll();
  // A caret setting only restyles the caret; other changes bring the caret back into view and
  // place it.
  if (sender == FCaret.get()) {
    UpdateCaret();
  } else {
    ScrollCaretIntoView();
    SetCaretPosition();
  }
}

// ---- metrics ----

int TEditor::TextLeft() const {
  return FMargin->Left() + FImagebarWidth + FLeftbarWidth;
}
int TEditor::TextTop() const {
  return FMargin->Top() + FRulerHeight;
}

namespace {

int DecimalDigits(std::int64_t n) {
  // Counts decimal digits: 0 and 9 give 1, 10 gives 2, 12345 gives 5.
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

}  // namespace

void TEditor::UpdateMetrics() {
  if (!FHost) return;
  FMetrics = FHost->FontMetrics(FFont->Face());
  // At least 1, so the divisions by FRowHeight and FCharWidth below never divide by zero.
  FCharHeight = std::max(1, FMetrics.Height + FMetrics.ExternalLeading);
  FCharWidth = std::max(1, FMetrics.AveCharWidth + FMargin->Character());
  FRowHeight = FCharHeight + FMargin->Line() + FMargin->UnderlineSpace;
  FImagebarWidth = FImagebar->Visible() ? FImagebar->LeftMargin() + FImagebar->DigitWidth() +
                                              FImagebar->MarkWidth() + FImagebar->RightMargin()
                                        : 0;
  // Line-number digits: enough for the largest number shown.
  FLeftbarDigits = FLeftbar->Column();
  if (FLeftbar->Visible() && FLeftbar->ShowNumber()) {
    const std::int64_t n = RowCount();
    // Example: 99 rows numbered from 1 gives 99. If the last row ends with raCrlf, one more line
    // follows, so 100 needs 3 digits. The result is at least Column and at most 8.
    std::int64_t largest = std::max<std::int64_t>(0, n - 1);
    // Per logical line: the line count the Lines facade keeps across changes.
    if (FLeftbar->ShowNumberMode() == nmLine && WordWrap())
      largest = std::max<std::int64_t>(0, FLines->Count() - 1);
    if (!FLeftbar->ZeroBase()) ++largest;
    if (n > 0 && GetRowAttribute(n - 1) == raCrlf) ++largest;
    FLeftbarDigits = std::min(8, std::max(FLeftbar->Column(), DecimalDigits(largest)));
  }
  // The bar holds the digits at the average character width, plus its margins and 2 px.
  FLeftbarWidth = FLeftbar->Visible() ? FLeftbar->LeftMargin() + FLeftbarDigits * FCharWidth +
                                            FLeftbar->RightMargin() + 2
                                      : 0;
  FRulerHeight = FRuler->Visible() ? (FRuler->Edge() ? 11 : 10) : 0;
  // Example: 400 px high, TextTop 10 and rows of 16 px give (400 - 10 - 5) / 16 = 24 rows.
  FVisibleRows = std::max(1, (FHost->ClientHeight() - TextTop() - 5) / FRowHeight);
  // Example: 800 px wide, TextLeft 40 and 8-px characters give (800 - 40 - 4) / 8 = 94 columns.
  // Both counts are at least 1.
  FVisibleCols = std::max(1, (FHost->ClientWidth() - TextLeft() - FCharWidth / 2) / FCharWidth);
  FScrollPixels = FTopCol * FCharWidth;
  // Italic text, from the font or the fountain, is drawn character by character.
  FCharByChar = FFont->Style().Contains(fsItalic) || ActiveFountain().HasItalic(ActiveFountain());
}

std::int64_t TEditor::MaxTopCol() const {
  // Example: widest row 500 and 94 visible columns give max(1000, 500) - 47 = 953.
  return std::max<std::int64_t>(0, std::max(kMaxFreeCol, FWidestRow) - FVisibleCols / 2);
}

void TEditor::NoteVisibleRows() {
  // The horizontal range covers the rows in view; rows further away count once they are seen.
  const std::int64_t last = std::min(RowCount(), FTopRow + FVisibleRows + 1);
  // One row past the window is included to cover a partly visible last row.
  for (std::int64_t r = FTopRow; r < last; ++r)
    NoteRowWidth(RowLength(r));
}

void TEditor::NoteRowWidth(std::int64_t width) {
  if (width <= FWidestRow) return;
  FWidestRow = width;
  // The bars are redone only past kMaxFreeCol, since narrower rows do not change MaxTopCol.
  if (FHost && width > kMaxFreeCol) UpdateScrollBars();
}

void TEditor::UpdateScrollBars() {
  if (!FHost) return;
  // The last row can come up to the top of the window, no further.
  const std::int64_t n = RowCount();
  const std::int64_t max_top = std::max<std::int64_t>(0, n - 1);
  // The top row is clamped to the last row, except where the caret stands past the last row, the
  // top row equals the row count and at most one row is visible.
  if (FTopRow > max_top && !(FRow >= n && FTopRow == n && FVisibleRows <= 1)) FTopRow = max_top;
  if (FTopCol > MaxTopCol()) FTopCol = MaxTopCol();
  FScrollPixels = FTopCol * FCharWidth;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth)
    FHost->SetScrollBar(TScrollBarKind::Vertical, max_top, FVisibleRows, FTopRow);
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
    FHost->SetScrollBar(TScrollBarKind::Horizontal, MaxTopCol(), FVisibleCols, FTopCol);
}

// ---- window ----

void TEditor::SetHost(EditorHost* host) {
  FHost = host;
  // A new window, or none, has no caret yet; the flags let the caret be created again.
  FCaretShown = false;
  FCaretCreated = false;
  if (!FHost) return;
  FHost->ShowScrollBars(FScrollBars == ssHorizontal || FScrollBars == ssBoth,
                        FScrollBars == ssVertical || FScrollBars == ssBoth);
  UpdateMetrics();
  UpdateScrollBars();
  FHost->InvalidateAll();
}

bool TEditor::Focused() const {
  return FHost != nullptr && FHost->Focused();
}

void TEditor::Resized() {
  if (!FHost) return;
  UpdateMetrics();
  NoteVisibleRows();
  UpdateScrollBars();
  FHost->InvalidateAll();
}

void TEditor::RefreshView() {
  // The widest-row record is forgotten and rebuilt from the rows in view.
  FWidestRow = 0;
  if (!FHost) return;
  UpdateMetrics();
  NoteVisibleRows();
  UpdateScrollBars();
  FHost->InvalidateAll();
}

TCellView TEditor::CellView() const {
  TCellView v;
  v.TabSpaceCount = FCaret->TabSpaceCount();
  v.WrapByte = FList->WrapOption().WrapByte();
  v.WordWrap = FList->WordWrap();
  v.WordDelimiters = &FWordDelimiters;
  return v;
}

// ---- colours ----

TCanvasColor TEditor::ResolveColor(TColor color, TColor default_color) const {
  if (color == clNone || color == clDefault) color = default_color;
  // When the default is also clNone or clDefault, the result is 0.
  if (color == clNone || color == clDefault) return 0;
  // A high byte of 0xFF marks a system-colour index held in the low byte. It is looked up in the
  // window, or in the built-in table when there is no window.
  if ((static_cast<std::uint32_t>(color) & 0xFF000000u) == 0xFF000000u) {
    const int index = static_cast<int>(color & 0xFF);
    return FHost ? FHost->SystemColor(index) : DefaultSystemColor(index);
  }
  // Otherwise only the low 24 bits, the RGB value, are kept.
  return static_cast<TCanvasColor>(color) & 0xFFFFFFu;
}

TCanvasColor TEditor::BackColor() const {
  return ResolveColor(FColor, clWhite);
}
TCanvasColor TEditor::FontColor() const {
  return ResolveColor(FFont->Color(), clBlack);
}

}  // namespace poro
