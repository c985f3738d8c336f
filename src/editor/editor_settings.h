#pragma once
// The editor control's settings objects, one per concern: the font, caret and editing
// behaviour with the mouse cursors, spacing, the visible marks, the colouring options of the
// default fountain, the ruler, the line-number bar, the image bar and the scrolling speeds.
//
// A setter marked "notifies" stores a changed value and calls Changed; plain fields are read
// by the editor when it needs them. Assign copies every value and notifies once.

#include <memory>
#include <string>
#include <string_view>

#include "fountain/editor_fountain.h"
#include "fountain/fountain_color_types.h"
#include "fountain/notify_event_list.h"
#include "fountain/notify_persistent.h"
#include "platform/canvas.h"

namespace poro {

// Mouse cursor numbers of the platform's cursor table.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crHourGlass = -11;
// The editor module's own cursors, registered under the first free numbers at start-up.
inline constexpr TCursor crRightArrow = 1;
inline constexpr TCursor crDragSelCopy = 2;

enum TEditorCaretStyle { csDefault, csBrief };
enum TDragMode { dmManual, dmAutomatic };
enum TEditorShowNumberMode { nmRow, nmLine };
enum TEditorHitStyle { hsSelect, hsDraw, hsCaret };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle { bsNone, bsSingle };
enum TImeMode { imDisable, imClose, imOpen, imDontCare };

// The editor's font: the stored name and size (a window may draw a substitute), colour, style.
class TFont : public TNotifyPersistent {
 public:
  const std::string& Name() const { return FSpec.Name; }
  void SetName(std::string_view value);
  int Size() const { return FSpec.Size; }
  void SetSize(int value);  // points, at least 1
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFontStyles Style() const { return TFontStyles::FromBits(FSpec.Style); }
  void SetStyle(TFontStyles value);
  const TFontSpec& Face() const { return FSpec; }
  void Assign(const TFont& source);

 private:
  TFontSpec FSpec;
  TColor FColor = clBlack;
};

class TEditorCursors : public TNotifyPersistent {
 public:
  TCursor DefaultCursor = crIBeam;
  TCursor DragSelCursor = crDrag;
  TCursor DragSelCopyCursor = crDragSelCopy;
  TCursor InSelCursor = crDefault;
  TCursor LeftMarginCursor = crRightArrow;
  TCursor TopMarginCursor = crDefault;
  void Assign(const TEditorCursors& source);
};

class TEditorCaret : public TNotifyPersistent {
 public:
  TEditorCaret();
  ~TEditorCaret() override;

  bool AutoCursor = true;
  bool AutoIndent = true;
  bool BackSpaceUnIndent = true;
  bool FreeCaret = true;
  bool FreeRow = false;
  bool InTab = false;
  bool KeepCaret = false;
  bool LockScroll = false;
  bool NextLine = false;
  bool PrevSpaceIndent = false;
  bool RowSelect = true;
  TDragMode SelDragMode = dmAutomatic;
  bool SelMove = true;
  bool SoftTab = false;
  bool TabIndent = false;

  TEditorCursors& Cursors() { return *FCursors; }
  const TEditorCursors& Cursors() const { return *FCursors; }
  void SetCursors(const TEditorCursors& value) { FCursors->Assign(value); }
  TEditorCaretStyle Style() const { return FStyle; }
  void SetStyle(TEditorCaretStyle value);
  int TabSpaceCount() const { return FTabSpaceCount; }
  // Clamped to 2..8, then down to an even number.
  void SetTabSpaceCount(int value);
  void Assign(const TEditorCaret& source);

 private:
  std::unique_ptr<TEditorCursors> FCursors;
  TEditorCaretStyle FStyle = csDefault;
  int FTabSpaceCount = 8;
};

// Spacing in pixels; every write is clamped to 0..100.
class TEditorMargin : public TNotifyPersistent {
 public:
  int Character() const { return FCharacter; }
  void SetCharacter(int value);
  int Left() const { return FLeft; }
  void SetLeft(int value);
  int Line() const { return FLine; }
  void SetLine(int value);
  int Top() const { return FTop; }
  void SetTop(int value);
  // 1 while the caret-row underline is visible, so it has a pixel row of its own. Set by the
  // editor without notification.
  int UnderlineSpace = 0;
  void Assign(const TEditorMargin& source);

 private:
  int FCharacter = 0, FLeft = 19, FLine = 0, FTop = 2;
};

class TEditorMark : public TNotifyPersistent {
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  void Assign(const TEditorMark& source);

 private:
  TColor FColor = clGray;
  bool FVisible = false;
};

class TEditorMarks : public TNotifyPersistent {
 public:
  TEditorMarks();
  ~TEditorMarks() override;
  TEditorMark& EofMark() { return *FEofMark; }
  TEditorMark& RetMark() { return *FRetMark; }
  TEditorMark& WrapMark() { return *FWrapMark; }
  TEditorMark& HideMark() { return *FHideMark; }
  TEditorMark& Underline() { return *FUnderline; }
  const TEditorMark& EofMark() const { return *FEofMark; }
  const TEditorMark& RetMark() const { return *FRetMark; }
  const TEditorMark& WrapMark() const { return *FWrapMark; }
  const TEditorMark& HideMark() const { return *FHideMark; }
  const TEditorMark& Underline() const { return *FUnderline; }
  void SetEofMark(const TEditorMark& v) { FEofMark->Assign(v); }
  void SetRetMark(const TEditorMark& v) { FRetMark->Assign(v); }
  void SetWrapMark(const TEditorMark& v) { FWrapMark->Assign(v); }
  void SetHideMark(const TEditorMark& v) { FHideMark->Assign(v); }
  void SetUnderline(const TEditorMark& v) { FUnderline->Assign(v); }
  void Assign(const TEditorMarks& source);

 private:
  std::unique_ptr<TEditorMark> FEofMark, FRetMark, FWrapMark, FHideMark, FUnderline;
};

// The colouring options of the editor's own default fountain; every property reads and writes
// that fountain, and any change of the fountain reaches this object's OnChange.
class TEditorViewInfo : public TNotifyPersistent {
 public:
  TEditorViewInfo();
  ~TEditorViewInfo() override;
  // Builds the owned fountain through CreateFountain (called by the owner after construction,
  // so that a descendant's factory takes effect).
  void Construct();

  TEditorFountain& Fountain() { return *FFountain; }
  TEditorBracketCollection& Brackets() { return FFountain->EditorBrackets(); }
  void SetBrackets(const TFountainBracketCollection& value) {
    FFountain->EditorBrackets().Assign(value);
  }
  TEditorColors& Colors() { return FFountain->Colors(); }
  void SetColors(TEditorColors& value) { FFountain->SetColors(value); }
  const std::string& Commenter() const { return FFountain->Commenter; }
  void SetCommenter(std::string_view value);
  bool ControlCode() const { return FFountain->ControlCode; }
  void SetControlCode(bool value);
  const std::string& HexPrefix() const { return FFountain->HexPrefix; }
  void SetHexPrefix(std::string_view value);
  bool Mail() const { return FFountain->Mail; }
  void SetMail(bool value);
  // Only the first character of a value is stored.
  const std::string& Quotation() const { return FFountain->Quotation; }
  void SetQuotation(std::string_view value);
  bool Url() const { return FFountain->Url; }
  void SetUrl(bool value);
  void Assign(TEditorViewInfo& source);

 protected:
  virtual std::unique_ptr<TEditorFountain> CreateFountain();

 private:
  std::unique_ptr<TEditorFountain> FFountain;
  TMethodList::Token FListener = 0;
};

class TEditorRuler : public TNotifyPersistent {
 public:
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  bool Edge() const { return FEdge; }
  void SetEdge(bool value);
  // Clamped to 8..10, then down to an even number.
  int GaugeRange() const { return FGaugeRange; }
  void SetGaugeRange(int value);
  TColor MarkColor() const { return FMarkColor; }
  void SetMarkColor(TColor value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  void Assign(const TEditorRuler& source);

 private:
  TColor FBkColor = clSilver, FColor = clBlack, FMarkColor = clBlack;
  bool FEdge = true, FVisible = false;
  int FGaugeRange = 10;
};

class TEditorLeftbar : public TNotifyPersistent {
 public:
  TColor BkColor() const { return FBkColor; }
  void SetBkColor(TColor value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  int Column() const { return FColumn; }
  void SetColumn(int value);  // 1..8
  bool Edge() const { return FEdge; }
  void SetEdge(bool value);
  int LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(int value);  // 0..100
  int RightMargin() const { return FRightMargin; }
  void SetRightMargin(int value);  // 0..100
  bool ShowNumber() const { return FShowNumber; }
  void SetShowNumber(bool value);
  TEditorShowNumberMode ShowNumberMode() const { return FShowNumberMode; }
  void SetShowNumberMode(TEditorShowNumberMode value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool ZeroBase() const { return FZeroBase; }
  void SetZeroBase(bool value);
  bool ZeroLead() const { return FZeroLead; }
  void SetZeroLead(bool value);
  void Assign(const TEditorLeftbar& source);

 private:
  TColor FBkColor = clSilver, FColor = clBlack;
  int FColumn = 4, FLeftMargin = 8, FRightMargin = 4;
  bool FEdge = true, FShowNumber = true, FVisible = false, FZeroBase = false, FZeroLead = false;
  TEditorShowNumberMode FShowNumberMode = nmRow;
};

// Integer writes are clamped to 0..100.
class TEditorImagebar : public TNotifyPersistent {
 public:
  int DigitWidth() const { return FDigitWidth; }
  void SetDigitWidth(int value);
  int LeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(int value);
  int MarkWidth() const { return FMarkWidth; }
  void SetMarkWidth(int value);
  int RightMargin() const { return FRightMargin; }
  void SetRightMargin(int value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  void Assign(const TEditorImagebar& source);

 private:
  int FDigitWidth = 8, FLeftMargin = 2, FMarkWidth = 0, FRightMargin = 2;
  bool FVisible = true;
};

// Plain values without notification; the three ranges are 1..4 (writes are clamped).
class TEditorSpeed : public TPersistent {
 public:
  int CaretVerticalAc() const { return FCaretVerticalAc; }
  void SetCaretVerticalAc(int value);
  bool InitBracketsFull = false;
  int PageVerticalRange() const { return FPageVerticalRange; }
  void SetPageVerticalRange(int value);
  int PageVerticalRangeAc() const { return FPageVerticalRangeAc; }
  void SetPageVerticalRangeAc(int value);
  void Assign(const TEditorSpeed& source);

 private:
  int FCaretVerticalAc = 2, FPageVerticalRange = 2, FPageVerticalRangeAc = 2;
};

}  // namespace poro
