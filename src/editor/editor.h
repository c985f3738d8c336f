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
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_settings.h"
#include "fountain/fountain.h"
#include "platform/canvas.h"
#include "platform/editor_host.h"
#include "text/dbcs.h"
#include "text/editor_screen_strings.h"
#include "text/editor_strings.h"
#include "text/editor_view.h"

namespace poro {

class TEditor;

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
};

}  // namespace poro
