#pragma once
// TEditor: the editor control's state and behaviour without a window. It is one view of a
// document (TEditorScreenStrings), owns its settings objects, keeps the caret and the visible
// window onto the rows, and paints through a Canvas. It reaches its window only through an
// EditorHost; without one it still moves its caret and converts positions, and paints nothing.
//
// Sources: editor.cpp (parts, settings, metrics, scroll bars, document), editor_caret.cpp
// (caret rules, movement, conversions, scrolling), editor_paint.cpp (painting and repaints).
// Selection lives in editor_selection.cpp and editing and keys in editor_edit.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_selection.h"
#include "editor/editor_settings.h"
#include "editor/line_number_index.h"
#include "fountain/fountain.h"
#include "platform/canvas.h"
#include "platform/clipboard.h"
#include "platform/editor_host.h"
#include "platform/key_codes.h"
#include "search/search_buffer.h"
#include "text/dbcs.h"
#include "text/editor_screen_strings.h"
#include "text/editor_strings.h"
#include "text/editor_view.h"

namespace poro {

class TEditor;
class TEditorPopupMenu;

// Movement keys of the caret.
enum class TCaretKey { Left, Right, Up, Down, Home, End, PageUp, PageDown };
// Scroll-bar requests.
enum TScrollCode {
  scLineUp,
  scLineDown,
  scPageUp,
  scPageDown,
  scPosition,
  scTrack,
  scTop,
  scBottom,
  scEndScroll
};
enum class TMouseButton { Left, Right, Middle };

using TEditorEvent = std::function<void(TEditor& sender)>;
// Raised after each row, or piece of a row, is drawn: the text drawn (tabs expanded), the x of
// the row's column 0, the row's top, the row, the rectangle drawn and the selection state (0
// plain, 2 selected, 3 search hit), with the canvas to draw marks of one's own on.
using TDrawLineEvent =
    std::function<void(TEditor& sender, Canvas& canvas, std::string_view line, int x, int y,
                       std::int64_t index, const TCanvasRect& rect, int selected)>;

// Key events before the editor acts: a handler that sets the key or character to 0 cancels it.
using TKeyEvent = std::function<void(TEditor& sender, TKeyCode& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TEditor& sender, char& key)>;

class TEditor : public TEditorView {
 public:
  // The longest stretch of cells the free caret may stand in beyond the end of a row's text.
  static constexpr std::int64_t kMaxFreeCol = 1000;

  TEditor();
  ~TEditor() override;
  TEditor(const TEditor&) = delete;
  TEditor& operator=(const TEditor&) = delete;

  // ---- window ----
  // The window the editor draws in (null: none). Attaching computes metrics and scroll bars.
  void SetHost(EditorHost* host);
  EditorHost* Host() const { return FHost; }
  bool HandleAllocated() const { return FHost != nullptr; }

  // ---- document ----
  TEditorScreenStrings& List() { return *FList; }
  const TEditorScreenStrings& List() const { return *FList; }
  // The Lines facade: the text in logical lines, file loading and saving.
  TEditorStrings& Lines() { return *FLines; }
  void SetLines(const TStrings& value) { FLines->Assign(value); }
  // Shows and edits the text of `editor` from now on (nothing when null); this editor's own
  // text is destroyed when no other view shows it.
  virtual void ShareRowList(TEditor* editor);
  std::int64_t RowCount() const { return FList->Count(); }
  bool Modified = false;

  // ---- settings ----
  TEditorCaret& Caret() { return *FCaret; }
  void SetCaret(const TEditorCaret& v) { FCaret->Assign(v); }
  TEditorImagebar& Imagebar() { return *FImagebar; }
  void SetImagebar(const TEditorImagebar& v) { FImagebar->Assign(v); }
  TEditorLeftbar& Leftbar() { return *FLeftbar; }
  void SetLeftbar(const TEditorLeftbar& v) { FLeftbar->Assign(v); }
  TEditorMargin& Margin() { return *FMargin; }
  void SetMargin(const TEditorMargin& v) { FMargin->Assign(v); }
  TEditorMarks& Marks() { return *FMarks; }
  void SetMarks(const TEditorMarks& v) { FMarks->Assign(v); }
  TEditorRuler& Ruler() { return *FRuler; }
  void SetRuler(const TEditorRuler& v) { FRuler->Assign(v); }
  TEditorSpeed& Speed() { return *FSpeed; }
  void SetSpeed(const TEditorSpeed& v) { FSpeed->Assign(v); }
  TEditorViewInfo& View() { return *FView; }
  void SetView(TEditorViewInfo& v) { FView->Assign(v); }
  TFont& Font() { return *FFont; }
  void SetFont(const TFont& v) { FFont->Assign(v); }

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TBorderStyle BorderStyle = bsSingle;
  TEditorHitStyle HitStyle() const { return FHitStyle; }
  void SetHitStyle(TEditorHitStyle value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  int UndoListMax() const;
  void SetUndoListMax(int value);  // at least 64
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool WantReturns = true;
  bool WantTabs = true;
  bool WordWrap() const { return FList->WordWrap(); }
  void SetWordWrap(bool value) { FList->SetWordWrap(value); }
  TEditorWrapOption& WrapOption() { return FList->WrapOption(); }
  void SetWrapOption(const TEditorWrapOption& value) { FList->WrapOption().Assign(value); }
  // An outside colouring definition; null: the view's own fountain. The caller keeps it alive
  // until it is cleared here (or calls FountainFreed when it goes).
  TFountain* Fountain() const { return FFountain; }
  void SetFountain(TFountain* value);
  void FountainFreed(TFountain* fountain);
  TSortedStringList& ReserveWordList() { return FView->Fountain().ReserveWordList(); }
  void SetReserveWordList(const TSortedStringList& value);
  // Plain fields for the application's own use.
  std::string FileName;
  bool NewSts = false;
  TImeMode wkIme = imDisable;

  // ---- caret and window position ----
  std::int64_t Row() const { return FRow; }
  std::int64_t Col() const { return FCol; }
  std::int64_t TopCol() const { return FTopCol; }
  void SetRowCol(std::int64_t row, std::int64_t col);
  void SetTopCol(std::int64_t col);
  bool OverWrite() const { return FOverWrite; }
  void SetOverWrite(bool value);

  // ---- conversions ----
  std::int64_t OffsetOf(std::int64_t start_row, std::int64_t row, std::int64_t col) const;
  std::int64_t RowLength(std::int64_t row) const;
  std::int64_t TextWidth(std::string_view text) const;
  std::int64_t IndentWidth(std::string_view text) const;
  std::string GetCellMap(std::string_view text) const;
  std::string GetRowText(std::int64_t row) const;
  std::string_view GetRowView(std::int64_t row) const;
  int GetRowAttribute(std::int64_t row) const;
  std::int64_t LogicalLineOf(std::int64_t row) const;
  std::int64_t LogicalColumn(std::int64_t row, std::int64_t col) const;
  std::string ExpandTabs(std::string_view text) const;
  void RowColFromPixel(int x, int y, bool nearest, std::int64_t& row, std::int64_t& col) const;
  virtual bool PosFromPoint(int x, int y, std::int64_t& row, std::int64_t& index) const;

  // ---- geometry (logical pixels) ----
  int CharWidth() const { return FCharWidth; }
  int CharHeight() const { return FCharHeight; }
  int RowHeight() const { return FRowHeight; }
  int TextLeft() const;
  int TextTop() const;
  std::int64_t ScrollPixels() const { return FScrollPixels; }
  int VisibleRows() const { return FVisibleRows; }
  int VisibleCols() const { return FVisibleCols; }
  int ImagebarWidth() const { return FImagebarWidth; }
  int LeftbarWidth() const { return FLeftbarWidth; }
  int LeftbarDigits() const { return FLeftbarDigits; }
  int RulerHeight() const { return FRulerHeight; }
  // The largest TopCol: half a window short of the widest row known (at least 1000 cells).
  std::int64_t MaxTopCol() const;

  void UpdateMetrics();
  void UpdateScrollBars();

  // ---- caret display ----
  virtual void CaretHide();
  virtual void CaretShow();
  virtual bool CaretOutOfView() const;
  virtual void SetCaretPosition();
  virtual void CreateCaretShape();
  virtual void ScrollCaretIntoView();
  virtual void CaretPoint(int& x, int& y) const;
  virtual void UpdateCaret();

  // ---- painting ----
  // Paints the areas that intersect `clip`.
  void Paint(Canvas& canvas, const TCanvasRect& clip);
  virtual void ScrollRect(int dx, int dy, const TCanvasRect* rect);
  // The full-width band of rows from..to (limited to the window), and the text of one row.
  void InvalidateRows(std::int64_t from, std::int64_t to);
  void InvalidateRowText(std::int64_t row);
  virtual void DrawUnderline(std::int64_t row);
  virtual void EraseUnderline(std::int64_t row);
  virtual void UnderlineBeginUpdate();
  virtual void UnderlineEndUpdate();
  virtual int UnderlineY(std::int64_t row) const;

  // ---- window events (from the widget) ----
  // Keys that move the caret; `auto_repeat` while the key repeats.
  void MoveCaret(TCaretKey key, bool ctrl, bool auto_repeat = false);
  void KeyUp();
  void VScroll(TScrollCode code, std::int64_t pos);
  void HScroll(TScrollCode code, std::int64_t pos);
  // Wheel and touchpad: moves the window by whole rows or columns, not the caret.
  void ScrollView(std::int64_t rows, std::int64_t cols);
  void MouseDown(TMouseButton button, bool shift, bool ctrl, int x, int y);
  void MouseMove(bool shift, bool ctrl, int x, int y);
  void MouseUp(TMouseButton button, bool shift, bool ctrl, int x, int y);
  void FocusIn();
  void FocusOut();
  void Resized();

  // ---- colouring ----
  TFountain& ActiveFountain() { return FFountain ? *FFountain : FView->Fountain(); }
  const TWordDelimiters& WordDelimiters() const { return FWordDelimiters; }

  // ---- events ----
  TEditorEvent OnCaretMoved;
  TEditorEvent OnChange;
  TDrawLineEvent OnDrawLine;
  TEditorEvent OnTopColChange;
  TEditorEvent OnTopRowChange;

  // ==== selection and clipboard (editor_selection.cpp) ====
  TSelectionMode SelectionMode() const { return FSel.Mode; }
  void SetSelectionMode(TSelectionMode mode);
  const TEditorSelection& Selection() const { return FSel; }
  bool Selected() const { return FSel.Selected(); }
  // SelLength() > 0 without counting: a selection over several rows always holds a line end.
  bool HasSelectedText() const {
    return FSel.Selected() &&
           (FSel.Text.StartRow != FSel.Text.EndRow || FSel.Text.EndByte >= FSel.Text.StartByte);
  }
  // SelStart and SelLength count character offsets from the top of the text.
  std::int64_t SelStart() const;
  void SetSelStart(std::int64_t pos);
  std::int64_t SelLength() const;
  void SetSelLength(std::int64_t length);
  std::string SelText() const;
  void SetSelText(std::string_view text) { SetSelTextBuf(text); }
  // The built-in popup menu's shortcuts act as keys (Ctrl+Z, Ctrl+A, Ctrl+X, Ctrl+C, Ctrl+V,
  // Ctrl+B, Ctrl+K); an application with a menu of its own turns them off.
  bool PopupMenuShortcuts = true;
  std::int64_t HitLength() const { return FSel.HitLength; }
  void StartSelection();
  void ExtendSelection();
  void DeleteSelection();
  void SelectAll();
  void SelectRow(std::int64_t row);
  void HitToSelection();
  // The token under a pixel point, from the whole logical line: with `use_fountain` the active
  // fountain's parser from the line's stored state (bracket detection off unless
  // `keep_state`), else a parser that splits by character class. False with an empty text and
  // kind 0 where there is no text.
  bool TokenFromPoint(int x, int y, bool use_fountain, bool keep_state, std::string& text,
                      std::uint8_t& kind);
  void SelectTokenFromPoint(int x, int y, bool use_fountain, bool keep_state);
  std::uint8_t TokenKindAtPoint(int x, int y);
  std::string TokenTextAtPoint(int x, int y);
  std::uint8_t TokenKindAtCaret();
  std::string TokenTextAtCaret();
  void SelectTokenAtCaret();
  std::string WordAtCaret();
  bool IsInSelection(std::int64_t row, std::int64_t col) const;
  virtual bool CanSelDrag() const;
  // The mouse cursor kind chosen last: 0 text, 1 left of the text, 2 above it, 3 over a
  // draggable selection, 4 and 5 dragging to move or copy.
  int CursorKind() const { return FCursorKind; }
  // The clipboard the editor copies to and pastes from (null: none, as without a window).
  void SetClipboard(Clipboard* clipboard) { FClipboard = clipboard; }
  Clipboard* GetClipboard() const { return FClipboard; }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // Pastes the primary selection at a pixel point (the middle button on X11).
  void PasteSelectionAt(int x, int y);
  void BoxPaste(std::string_view text);
  // BoxPaste of the clipboard's text (nothing when ReadOnly or the clipboard holds no text).
  void BoxPasteFromClipboard();
  std::function<void(TEditor& sender, bool selected)> OnSelectionChange;
  TEditorEvent OnSelectionModeChange;

  // ==== editing and keys (editor_edit.cpp, editor_keys.cpp) ====
  void InsertString(std::string_view text);
  void SetSelTextBuf(std::string_view text);
  void Clear();
  void IndentPlus();
  void IndentMinus();
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  std::string ExpandWideSpaces(std::string_view text) const;
  // The key-code entry points: a key-down with its virtual-key code, and a character message
  // with its CP932 byte (a double-byte character comes as its lead and trail byte). Key macros
  // replay through these without a window. The widget calls them too.
  // Both return whether the editor used the key.
  bool KeyDown(TKeyCode key, TShiftState shift, bool auto_repeat = false);
  bool KeyPress(std::uint8_t ch, TShiftState shift = 0);
  // An input-method character (a double-byte code is lead * 256 + trail).
  void ImeChar(std::uint16_t code, TShiftState shift = 0);
  // A key whose text has a character without a Shift-JIS form: nothing is typed; a beep.
  void RefuseKey(char32_t ch);
  // The input method's composition, drawn inline at the caret without changing the text; an
  // empty text ends it. `cursor` counts characters into the text.
  void SetPreedit(std::u32string_view text, int cursor);
  const std::string& Preedit() const { return FPreedit; }
  // The input method's result: encoded strictly and typed as one edit. A character without a
  // Shift-JIS form refuses the whole string (beep and OnRefuse); returns whether it was typed.
  bool CommitText(std::u32string_view text);
  // Types text that came from the keyboard as Unicode (a key's text): like CommitText.
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  // A character without a Shift-JIS form was refused; `message` names it for the user.
  std::function<void(TEditor& sender, char32_t ch, const std::string& message)> OnRefuse;

  // ==== search and replace (editor_search.cpp) ====
  // Selects `length` bytes from the caret and shows them as HitStyle says; HitLength := length.
  void SetHitLength(std::int64_t length);
  // Finds the next (soDown) or previous hit after the selection or the caret, searching the
  // document's text as one run (rows joined, CR LF after each row that ends its line), shows it
  // and scrolls it into view. False when there is none.
  virtual bool Search(std::string_view pattern, TSearchOptions options);
  // Whether the selected text is one whole hit of `pattern` under `options`.
  bool SelectionIsHit(std::string_view pattern, TSearchOptions options) const;
  // Search reads the text a piece of about this many bytes at a time (whole lines, in place
  // where the rows lie one after another in memory); small values let tests put hits on the
  // pieces' edges.
  void SetSearchPieceBytes(std::int64_t bytes) { FSearchPieceBytes = bytes < 1 ? 1 : bytes; }
  // Replaces every hit in the whole text, from its start, as one edit (one undo step) and puts
  // the caret after the last replacement. The number replaced (0: nothing changed).
  std::int64_t ReplaceAll(std::string_view pattern, std::string_view replacement,
                          TSearchOptions options);

  // ==== bars, row marks and the popup menu (editor_bars.cpp, editor_popup_menu.cpp) ====
  // The image lists a canvas draws row marks from: the digits of marks 0-9 (8 x 11 pixels) and
  // the general marks 10-15 (11 x 11 pixels), indexed from 0.
  static constexpr int kImageListRowDigits = 0;
  static constexpr int kImageListRowMarks = 1;
  static constexpr int kGeneralMarkFirst = 10;
  static constexpr int kMarkCount = 16;
  // The areas beside the text, each drawn where it meets `clip`: the corner, the ruler with the
  // caret column's mark, the line-number bar and the image bar for rows from..to.
  void DrawCorner(Canvas& canvas, const TCanvasRect& clip);
  void DrawRuler(Canvas& canvas, const TCanvasRect& clip);
  void DrawLeftbar(Canvas& canvas, std::int64_t from, std::int64_t to, const TCanvasRect& clip);
  void DrawImagebar(Canvas& canvas, std::int64_t from, std::int64_t to, const TCanvasRect& clip);
  // Asks for a repaint of the line numbers of the visible rows from..to.
  void InvalidateLeftbar(std::int64_t from, std::int64_t to);
  // The line number a row shows (empty: none), as the line-number bar writes it.
  std::string LeftbarText(std::int64_t row);
  // Row marks: a 16-bit set per row; marks 0-9 are on one row each, 10-15 on any rows.
  std::uint16_t GetRowMarks(std::int64_t row) const;
  void SetRowMarks(std::int64_t row, std::uint16_t marks);
  virtual void PutRowMark(std::int64_t row, int mark);
  virtual void DeleteRowMark(std::int64_t row, int mark);
  virtual void GotoRowMark(int mark);
  // The first row (from the top) that carries `mark`, or -1.
  std::int64_t FindRowMark(int mark) const;
  // The built-in popup menu (its model; a window shows it as a menu of its own).
  TEditorPopupMenu& PopupMenu();

  // ==== dragging a selection and dropping (editor_drag.cpp) ====
  enum class TDragState : std::uint8_t { None, Armed, Dragging };
  TDragState DragState() const { return FDragState; }
  // Moves or copies the selected text to a cell (one undo step for a move); inside the
  // selection, or when the selection cannot be dragged, only clears the selection.
  void MoveSelectionTo(std::int64_t row, std::int64_t col);
  void CopySelectionTo(std::int64_t row, std::int64_t col);
  void CancelDrag();
  // Whether a drop could change the text (a read-only editor takes none).
  bool AcceptsDrop() const { return !FReadOnly; }
  // A drag from anywhere (this editor included) over the window: the drop caret follows the
  // pointer without the focus, and goes back where it was on leave.
  void DragEnter(bool from_self, int x, int y);
  void DragOver(int x, int y);
  void DragLeave();
  // Text dropped at a pixel point: `from_self` when this editor's own drag brought it, `copy`
  // when Ctrl was held.
  virtual void DropText(std::string_view text, bool from_self, int x, int y, bool copy);
  // Files dropped on the editor (full names as the file system spells them) with the key
  // state and the point; without a handler the window leaves file drops to its parent.
  std::function<void(TEditor& sender, const std::vector<std::string>& files, TShiftState shift,
                     int x, int y)>
      OnDropFiles;
  // The caret as it was before the last press or foreign drag, and back to it.
  virtual void SaveCaret();
  virtual void RestoreCaret();
  // A key down or up while a selection is dragged: Ctrl shows the copy cursor, Escape cancels.
  // False when no drag is on.
  bool DragKey(TKeyCode key, bool down);
  // Whether the caret shows the drop position of a drag over an editor without the focus.
  bool DropCaretActive() const { return FDropCaret; }

  // ==== the edit-control interface (editor_edit_control.cpp) ====
  // Lines are screen rows; character indexes are character offsets from the top of the text.
  bool EmCanUndo() const;
  bool EmUndo();
  void EmEmptyUndoBuffer();
  bool EmGetModify() const { return Modified; }
  void EmSetModify(bool value);
  void EmSetReadOnly(bool value) { SetReadOnly(value); }
  std::int64_t EmGetFirstVisibleLine() const { return FTopRow; }
  std::int64_t EmGetLineCount() const { return RowCount(); }
  // Row `row` up to `max_bytes` bytes; nothing for a row outside the list.
  std::optional<std::string> EmGetLine(std::int64_t row, std::int64_t max_bytes) const;
  std::int64_t EmLineIndex(std::int64_t row) const;
  std::int64_t EmLineFromChar(std::int64_t index) const;
  std::int64_t EmLineLength(std::int64_t index) const;
  void EmGetSel(std::int64_t& start, std::int64_t& end) const;
  // (0, -1) selects all; a start of -1 clears the selection; an end of -1 is the end of the text.
  void EmSetSel(std::int64_t start, std::int64_t end);
  void EmReplaceSel(std::string_view text);
  void EmScrollCaret();
  // The character index and row at a pixel point, or false outside the client area.
  bool EmCharFromPos(int x, int y, std::int64_t& index, std::int64_t& row) const;
  void EmPosFromChar(std::int64_t index, int& x, int& y) const;
  std::string WmGetText() const;
  std::int64_t WmGetTextLength() const;
  void WmSetText(std::string_view text);
  void WmCut();
  void WmCopy();
  void WmPaste();
  void WmClear();

  // ---- TEditorView ----
  void DoChange() override;
  void InvalidateRow(std::int64_t row) override;
  void RefreshView() override;
  std::int64_t CaretRow() const override { return FRow; }
  std::int64_t CaretCol() const override { return FCol; }
  void SetRow(std::int64_t row) override;
  void SetCol(std::int64_t col) override;
  std::int64_t TopRow() const override { return FTopRow; }
  void SetTopRow(std::int64_t row) override;
  void SetCaretByOffset(std::int64_t row, std::int64_t offset) override;
  void CaretBeginUpdate() override;
  void CaretEndUpdate() override;
  bool Focused() const override;
  TCellView CellView() const override;
  TRowParserSource* ParserSource() override { return &ActiveFountain(); }
  std::int64_t ScreenRows() const override { return FVisibleRows; }
  bool InitBracketsFull() const override { return FSpeed->InitBracketsFull; }
  bool HasSelectionOrHit() const override;
  void ClearSelection() override;

  // ---- settings changes ----
  virtual void ViewChanged(TPersistent* sender);

 protected:
  // Factories of the parts, in slot order.
  virtual std::unique_ptr<TEditorCaret> CreateEditorCaret();
  virtual std::unique_ptr<TEditorImagebar> CreateImagebar();
  virtual std::unique_ptr<TEditorLeftbar> CreateLeftbar();
  virtual std::unique_ptr<TEditorMarks> CreateMarks();
  virtual std::unique_ptr<TEditorMargin> CreateMargin();
  virtual std::unique_ptr<TEditorRuler> CreateRuler();
  virtual std::unique_ptr<TEditorSpeed> CreateSpeed();
  virtual TEditorScreenStrings* CreateScreenStrings();
  virtual std::unique_ptr<TEditorStrings> CreateEditorStrings();
  virtual std::unique_ptr<TEditorViewInfo> CreateViewInfo();
  virtual std::unique_ptr<TEditorPopupMenu> CreatePopupMenu();
  virtual void InitDelimiters(TWordDelimiters& delimiters);

  virtual void DoCaretMoved();
  virtual void DoTopColChange();
  virtual void DoTopRowChange();

  // Mark drawers: (x, y) is the top-left of the cell after the text.
  virtual void DrawEofMark(Canvas& canvas, int x, int y, const TCanvasRect& clip);
  virtual void DrawRetMark(Canvas& canvas, int x, int y, TCanvasColor color);
  virtual void DrawWrapMark(Canvas& canvas, int x, int y, TCanvasColor color);
  virtual void DrawLimitMark(Canvas& canvas, int x, int y, TCanvasColor color);

  // Colours with clNone and system colours resolved.
  TCanvasColor ResolveColor(TColor color, TColor default_color) const;
  TCanvasColor BackColor() const;
  TCanvasColor FontColor() const;

 private:
  // ---- caret internals (editor_caret.cpp) ----
  void AdjustCol(bool vertical, int direction);
  void PageMove(std::int64_t delta);
  void WordRight();
  void WordLeft();
  void PlaceComposition();
  // The cell map of a row, up to at least `cells` cells (whole when wrapping).
  void RowCellMap(std::int64_t row, std::int64_t cells, std::string& map) const;
  void NoteRowWidth(std::int64_t width);
  void NoteVisibleRows();

  // ---- painting internals (editor_paint.cpp) ----
  void PaintRow(Canvas& canvas, TFountainParser& parser, std::int64_t row, const TCanvasRect& rect);
  void PaintEmptyRow(Canvas& canvas, std::int64_t row, const TCanvasRect& rect);
  void UpdateScreen(const TChangeRecord& change);
  void UpdateLeftbarAfter(const TChangeRecord& change);
  void DrawUnderlineIn(std::int64_t row, TCanvasColor color);

  void ConnectParts();
  void AttachList(TEditorScreenStrings* list);
  void DetachList();

  EditorHost* FHost = nullptr;
  TEditorScreenStrings* FList = nullptr;
  std::unique_ptr<TEditorStrings> FLines;

  std::unique_ptr<TEditorCaret> FCaret;
  std::unique_ptr<TEditorImagebar> FImagebar;
  std::unique_ptr<TEditorLeftbar> FLeftbar;
  std::unique_ptr<TEditorMarks> FMarks;
  std::unique_ptr<TEditorMargin> FMargin;
  std::unique_ptr<TEditorRuler> FRuler;
  std::unique_ptr<TEditorSpeed> FSpeed;
  std::unique_ptr<TEditorViewInfo> FView;
  std::unique_ptr<TFont> FFont;
  TFountain* FFountain = nullptr;
  TMethodList::Token FFountainListener = 0;
  TWordDelimiters FWordDelimiters;

  TColor FColor = clWhite;
  TEditorHitStyle FHitStyle = hsSelect;
  std::int64_t FSearchPieceBytes = std::int64_t{4} << 20;
  bool SearchInPieces(std::string_view pattern, TSearchOptions options, std::int64_t row,
                      std::int64_t byte);
  void ShowSearchHit(std::int64_t row, std::int64_t offset, std::int64_t length);
  TScrollStyle FScrollBars = ssNone;
  bool FReadOnly = false;

  // Caret and window position.
  std::int64_t FRow = 0, FCol = 0, FTopRow = 0, FTopCol = 0;
  bool FOverWrite = false;
  std::int64_t FDesiredCol = 0;
  bool FDesiredValid = false;
  bool FAutoRepeat = false;
  int FCaretHideCount = 0;
  bool FCaretShown = false;
  bool FCaretCreated = false;
  bool FCaretLock = false;
  bool FDeferComposition = false;
  bool FMouseDown = false;
  std::int64_t FScrollPixels = 0;
  int FUnderlineCount = 0;
  std::int64_t FUnderlineRow = -1;  // the row whose underline is drawn, -1 none
  std::int64_t FWidestRow = 0;      // widest row width seen in this text

  // Metrics.
  TTextMetrics FMetrics;
  int FCharWidth = 8, FCharHeight = 16, FRowHeight = 16;
  int FVisibleRows = 1, FVisibleCols = 1;
  int FImagebarWidth = 0, FLeftbarWidth = 0, FLeftbarDigits = 4, FRulerHeight = 0;
  bool FCharByChar = false;

  // Painting.
  bool FPainting = false;
  std::string FPaintText;
  std::vector<TTextSpan> FPaintSpans;

  // ==== selection, editing and keys: internals (editor_selection.cpp, editor_edit.cpp,
  // editor_keys.cpp) ====
  // Hides the caret (and the caret-row underline when rows may come or go) for one change;
  // the end steps run however the change ends.
  class TEditScope {
   public:
    TEditScope(TEditor& editor, bool rows) : editor_(editor), rows_(rows) {
      editor_.CaretBeginUpdate();
      if (rows_) editor_.UnderlineBeginUpdate();
    }
    ~TEditScope() {
      if (rows_) editor_.UnderlineEndUpdate();
      editor_.CaretEndUpdate();
    }
    TEditScope(const TEditScope&) = delete;
    TEditScope& operator=(const TEditScope&) = delete;

   private:
    TEditor& editor_;
    bool rows_;
  };
  void UpdateSelection();
  struct TTokenAtPoint {
    std::string Text;
    std::uint8_t Kind = 0;
    std::int64_t LineRow = 0;  // the row Start counts from (in the same logical line)
    std::int64_t Start = 0;    // byte in the logical line
    std::int64_t Length = 0;
  };
  bool TokenAt(std::int64_t row, std::int64_t index, bool use_fountain, bool keep_state,
               TTokenAtPoint& token);
  void DoSelectionChange(bool selected);
  bool SelectionShown() const;
  // The cells of `row` inside the bounds `d` as painted: [a, b).
  bool SelectedCells(const TSelectionBounds& d, std::int64_t row, std::int64_t& a,
                     std::int64_t& b) const;
  void SelectionColors(TCanvasColor& fore, TCanvasColor& back) const;
  // Recolours a row's spans inside the selection and fills its selected cells past the text;
  // the selection state for OnDrawLine (0 when the row has none).
  int ApplySelection(std::int64_t row, std::int64_t row_len, std::vector<TTextSpan>& spans,
                     Canvas& canvas, int x0, const TCanvasRect& rect);
  // Inserts the input method's composition into the caret row's painted text.
  void ApplyPreedit(std::int64_t row, std::string& text, std::size_t& row_len,
                    std::vector<TTextSpan>& spans);
  void PaintPreeditRow(Canvas& canvas, std::int64_t row, const TCanvasRect& rect);
  // OnDrawLine for each piece of a row: plain, selected (2) or hit (3).
  void RaiseDrawLine(Canvas& canvas, std::string_view line, int x0, int y, std::int64_t row,
                     const TCanvasRect& rect, int selected);
  void RepaintSelectionChange();
  void SetCursorKind(int kind, bool force = false);
  std::int64_t RowSelectLimit(std::int64_t row) const;
  void RowSelectTo(std::int64_t row);
  void SelectionMouseDown(bool shift, int x, int y);
  void SelectionMouseMove(int x, int y);
  void HoverCursor(int x, int y);
  void PasteOffer(const TClipboardPaste& paste);
  // What a copy of the selection puts on the clipboard.
  TClipboardText SelClipboardText() const;
  void OfferPrimarySelection();
  // `tell`: the user is told which character (a paste); otherwise only a beep (typing).
  void Refuse(char32_t ch, bool tell);
  std::int64_t CaretByteOf(std::int64_t row, std::int64_t col) const;
  void ReplaceAndPlace(std::int64_t row, std::int64_t rows, std::string_view text,
                       std::int64_t anchor, std::int64_t offset);
  bool PrepareEdit();
  void ReplaceSelection(std::string_view text);
  void TypeTab();
  void NewLine(bool above);
  void BackSpace();
  void DeleteChar();
  void IndentRows(int delta);
  void RunMenuShortcut(int command, TKeyCode key);

  // ---- bars and row marks (editor_bars.cpp) ----
  void PaintBars(Canvas& canvas, const TCanvasRect& area);
  // The number of a row whose logical line (line ends before it) is `line`.
  std::string LeftbarTextOf(std::int64_t row, std::int64_t line) const;
  void DrawRulerPart(Canvas& canvas, const TCanvasRect& clip, bool mark);
  // The ruler cell of the caret column follows the caret.
  void MoveRulerMark();
  TCanvasRect RulerMarkRect(std::int64_t col) const;
  mutable TLineNumberIndex FLineIndex;
  std::int64_t FRulerMarkCol = -1;  // the column whose ruler mark is shown, -1 none
  std::unique_ptr<TEditorPopupMenu> FPopupMenu;

  // ---- dragging (editor_drag.cpp) ----
  bool CaretWanted() const { return FHost != nullptr && (FHost->Focused() || FDropCaret); }
  // Handles a press on a draggable selection; false when the press is an ordinary one.
  bool DragMouseDown(int x, int y);
  // Mouse moves and the release while a drag is armed or on; false when no drag is.
  bool DragMouseMove(bool ctrl, int x, int y);
  bool DragMouseUp(bool ctrl, int x, int y);
  void EndDropCaret();
  TDragState FDragState = TDragState::None;
  bool FManualDrag = false;      // the window runs the drag (it may leave this editor)
  bool FOwnDragPending = false;  // our own drag has not been dropped here yet
  bool FDropCaret = false;
  std::int64_t FSavedRow = 0, FSavedCol = 0;

  TEditorSelection FSel;
  int FCursorKind = 0;
  int FPressX = 0, FPressY = 0;
  Clipboard* FClipboard = nullptr;
  std::shared_ptr<Clipboard::TSelectionProvider> FSelectionProvider;
  int FPendingLead = -1;
  std::string FPreedit;  // CP932 as shown
  std::int64_t FPreeditCursor = 0;
};

}  // namespace poro
