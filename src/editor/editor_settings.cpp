// The editor's settings objects: clamps, notifications and copies.
#include "editor/editor_settings.h"

#include <algorithm>

namespace poro {

namespace {

// Stores the value and calls owner.Changed only when it differs from the field, so writing an
// equal value notifies no one. Callers clamp before calling, so the comparison is against the
// clamped value: SetSize(0) while Size is 1 stores 1 and stays silent.
template <class T>
void SetNotify(TNotifyPersistent& owner, T& field, const T& value) {
  if (field == value) return;
  field = value;
  owner.Changed();
}

// Limits a setting to 0..100: -5 becomes 0, 250 becomes 100.
int Clamp100(int value) {
  return std::clamp(value, 0, 100);
}

// Runs a copy inside an update bracket and notifies once at the end. The bracket is closed by
// hand rather than by a destructor, because closing it calls listeners, and a listener may throw.
template <class F>
void Batch(TNotifyPersistent& target, F&& copy) {
  // The copy's field writes all fall inside this bracket.
  target.BeginUpdate();
  try {
    copy();
  } catch (...) {
    // If the copy throws, the bracket is still closed so the target is not left inside an update.
    // An exception from EndUpdate here is swallowed so that the copy's own exception is the one
    // rethrown.
    try {
      target.EndUpdate();
    } catch (...) {
    }
    throw;
  }
  // On the normal path EndUpdate is outside any try, so an exception from a listener reaches the
  // caller.
  target.EndUpdate();
}

}  // namespace

// ---- TFont ----

void TFont::SetName(std::string_view value) {
  // Compared by hand rather than through SetNotify, because the value is a string_view while the
  // field is a std::string and the template needs one type for both.
  if (FSpec.Name == value) return;
  FSpec.Name = std::string(value);
  Changed();
}

void TFont::SetSize(int value) {
  // At least 1 point: SetSize(-3) stores 1.
  SetNotify(*this, FSpec.Size, std::max(1, value));
}
void TFont::SetColor(TColor value) {
  SetNotify(*this, FColor, value);
}
void TFont::SetStyle(TFontStyles value) {
  // Stored and compared as bits inside FSpec; Style() rebuilds the set from them.
  SetNotify(*this, FSpec.Style, value.Bits());
}

void TFont::Assign(const TFont& source) {
  // Assigning an object to itself returns at once, with no bracket and no notification.
  if (&source == this) return;
  Batch(*this, [&] {
    // Fields are written directly, bypassing the setters, so no clamping and no per-field Changed
    // happens during the copy.
    FSpec = source.FSpec;
    FColor = source.FColor;
  });
}

// ---- TEditorCursors ----

void TEditorCursors::Assign(const TEditorCursors& source) {
  if (&source == this) return;
  Batch(*this, [&] {
    DefaultCursor = source.DefaultCursor;
    DragSelCursor = source.DragSelCursor;
    DragSelCopyCursor = source.DragSelCopyCursor;
    InSelCursor = source.InSelCursor;
    LeftMarginCursor = source.LeftMarginCursor;
    TopMarginCursor = source.TopMarginCursor;
  });
}

// ---- TEditorCaret ----

TEditorCaret::TEditorCaret() : FCursors(std::make_unique<TEditorCursors>()) {}
TEditorCaret::~TEditorCaret() = default;

void TEditorCaret::SetStyle(TEditorCaretStyle value) {
  SetNotify(*this, FStyle, value);
}

void TEditorCaret::SetTabSpaceCount(int value) {
  // Clamped first, then the low bit is cleared: 7 gives 6, 3 gives 2, 1 gives 2, 9 gives 8, so
  // only 2, 4, 6 or 8 are stored.
  value = std::clamp(value, 2, 8) & ~1;
  SetNotify(*this, FTabSpaceCount, value);
}

void TEditorCaret::Assign(const TEditorCaret& source) {
  if (&source == this) return;
  Batch(*this, [&] {
    AutoCursor = source.AutoCursor;
    AutoIndent = source.AutoIndent;
    BackSpaceUnIndent = source.BackSpaceUnIndent;
    // The cursor object is copied by value through its own Assign, which opens its own bracket;
    // each caret keeps its own TEditorCursors.
    FCursors->Assign(*source.FCursors);
    FreeCaret = source.FreeCaret;
    FreeRow = source.FreeRow;
    InTab = source.InTab;
    KeepCaret = source.KeepCaret;
    LockScroll = source.LockScroll;
    NextLine = source.NextLine;
    PrevSpaceIndent = source.PrevSpaceIndent;
    RowSelect = source.RowSelect;
    SelDragMode = source.SelDragMode;
    SelMove = source.SelMove;
    SoftTab = source.SoftTab;
    FStyle = source.FStyle;
    TabIndent = source.TabIndent;
    FTabSpaceCount = source.FTabSpaceCount;
  });
}

// ---- TEditorMargin ----

void TEditorMargin::SetCharacter(int value) {
  // Each margin setter clamps before comparing, so an out-of-range write that clamps to the
  // current value notifies nothing.
  SetNotify(*this, FCharacter, Clamp100(value));
}
void TEditorMargin::SetLeft(int value) {
  SetNotify(*this, FLeft, Clamp100(value));
}
void TEditorMargin::SetLine(int value) {
  SetNotify(*this, FLine, Clamp100(value));
}
void TEditorMargin::SetTop(int value) {
  SetNotify(*this, FTop, Clamp100(value));
}

void TEditorMargin::Assign(const TEditorMargin& source) {
  if (&source == this) return;
  Batch(*this, [&] {
    FCharacter = source.FCharacter;
    FLeft = source.FLeft;
    FLine = source.FLine;
    FTop = source.FTop;
    // Copied like the other fields, although outside Assign the editor writes it without
    // notification.
    UnderlineSpace = source.UnderlineSpace;
  });
}

// ---- TEditorMark, TEditorMarks ----

void TEditorMark::SetColor(TColor value) {
  SetNotify(*this, FColor, value);
}
void TEditorMark::SetVisible(bool value) {
  SetNotify(*this, FVisible, value);
}

void TEditorMark::Assign(const TEditorMark& source) {
  if (&source == this) return;
  Batch(*this, [&] {
    FColor = source.FColor;
    FVisible = source.FVisible;
  });
}

TEditorMarks::TEditorMarks() {
  // The marks are created here because every accessor and setter dereferences its pointer without
  // a check. Each mark's OnChange is set to this object's ChangedHandler().
  for (auto* m : {&FEofMark, &FRetMark, &FWrapMark, &FHideMark, &FUnderline}) {
    *m = std::make_unique<TEditorMark>();
    (*m)->OnChange = ChangedHandler();
  }
}

TEditorMarks::~TEditorMarks() = default;

void TEditorMarks::Assign(const TEditorMarks& source) {
  if (&source == this) return;
  Batch(*this, [&] {
    // Each mark's Assign opens its own bracket, nested inside this object's.
    FEofMark->Assign(*source.FEofMark);
    FRetMark->Assign(*source.FRetMark);
    FWrapMark->Assign(*source.FWrapMark);
    FHideMark->Assign(*source.FHideMark);
    FUnderline->Assign(*source.FUnderline);
  });
}

// ---- TEditorViewInfo ----

TEditorViewInfo::TEditorViewInfo() = default;

TEditorViewInfo::~TEditorViewInfo() {
  // The destructor body runs before the members are destroyed, so the fountain is still alive when
  // its listener is removed. The check covers an object whose Construct never ran.
  if (FFountain) FFountain->NotifyEventList().Remove(FListener);
}

std::unique_ptr<TEditorFountain> TEditorViewInfo::CreateFountain() {
  // Virtual, so a descendant can supply another fountain; Construct is the only caller shown.
  return MakeComponent<TEditorFountain>();
}

void TEditorViewInfo::Construct() {
  // A second call does nothing. Every property dereferences FFountain without a check, so
  // Construct must run before any of them is used.
  if (FFountain) return;
  FFountain = CreateFountain();
  // The token is kept so the destructor can remove this exact listener.
  FListener = FFountain->NotifyEventList().Add(ChangedHandler());
}

void TEditorViewInfo::SetCommenter(std::string_view value) {
  if (FFountain->Commenter == value) return;
  FFountain->Commenter = std::string(value);
  Changed();
}

void TEditorViewInfo::SetControlCode(bool value) {
  if (FFountain->ControlCode == value) return;
  FFountain->ControlCode = value;
  Changed();
}

void TEditorViewInfo::SetHexPrefix(std::string_view value) {
  if (FFountain->HexPrefix == value) return;
  FFountain->HexPrefix = std::string(value);
  Changed();
}

void TEditorViewInfo::SetMail(bool value) {
  if (FFountain->Mail == value) return;
  FFountain->Mail = value;
  Changed();
}

void TEditorViewInfo::SetQuotation(std::string_view value) {
  // The quotation character is one byte.
  const std::string first(value.substr(0, value.empty() ? 0 : 1));
  if (FFountain->Quotation == first) return;
  FFountain->Quotation = first;
  Changed();
}

void TEditorViewInfo::SetUrl(bool value) {
  if (FFountain->Url == value) return;
  FFountain->Url = value;
  Changed();
}

void TEditorViewInfo::Assign(TEditorViewInfo& source) {
  if (&source == this) return;
  Batch(*this, [&] {
    // A second bracket on the fountain's own notify list holds back the fountain's notifications
    // while the values change. The inner bracket closes before the outer one. The setters are used
    // here because the values live in the fountain. The source is taken non-const because
    // Brackets() and Colors() have only non-const forms.
    Batch(FFountain->NotifyEventList(), [&] {
      SetBrackets(source.Brackets());
      SetColors(source.Colors());
      SetCommenter(source.Commenter());
      SetControlCode(source.ControlCode());
      SetHexPrefix(source.HexPrefix());
      SetMail(source.Mail());
      SetQuotation(source.Quotation());
      SetUrl(source.Url());
    });
  });
}

// ---- TEditorRuler ----

void TEditorRuler::SetBkColor(TColor value) {
  SetNotify(*this, FBkColor, value);
}
void TEditorRuler::SetColor(TColor value) {
  SetNotify(*this, FColor, value);
}
void TEditorRuler::SetEdge(bool value) {
  SetNotify(*this, FEdge, value);
}
void TEditorRuler::SetGaugeRange(int value) {
  // Only 8 or 10 survive: 9 gives 8, 11 gives 10, 5 gives 8.
  SetNotify(*this, FGaugeRange, std::clamp(value, 8, 10) & ~1);
}
void TEditorRuler::SetMarkColor(TColor value) {
  SetNotify(*this, FMarkColor, value);
}
void TEditorRuler::SetVisible(bool value) {
  SetNotify(*this, FVisible, value);
}

void TEditorRuler::Assign(const TEditorRuler& source) {
  if (&source == this) return;
  Batch(*this, [&] {
    FBkColor = source.FBkColor;
    FColor = source.FColor;
    FEdge = source.FEdge;
    FGaugeRange = source.FGaugeRange;
    FMarkColor = source.FMarkColor;
    FVisible = source.FVisible;
  });
}

// ---- TEditorLeftbar ----

void TEditorLeftbar::SetBkColor(TColor value) {
  SetNotify(*this, FBkColor, value);
}
void TEditorLeftbar::SetColor(TColor value) {
  SetNotify(*this, FColor, value);
}
void TEditorLeftbar::SetColumn(int value) {
  // 0 gives 1 and 12 gives 8.
  SetNotify(*this, FColumn, std::clamp(value, 1, 8));
}
void TEditorLeftbar::SetEdge(bool value) {
  SetNotify(*this, FEdge, value);
}
void TEditorLeftbar::SetLeftMargin(int value) {
  SetNotify(*this, FLeftMargin, Clamp100(value));
}
void TEditorLeftbar::SetRightMargin(int value) {
  SetNotify(*this, FRightMargin, Clamp100(value));
}
void TEditorLeftbar::SetShowNumber(bool value) {
  SetNotify(*this, FShowNumber, value);
}
void TEditorLeftbar::SetShowNumberMode(TEditorShowNumberMode value) {
  SetNotify(*this, FShowNumberMode, value);
}
void TEditorLeftbar::SetVisible(bool value) {
  SetNotify(*this, FVisible, value);
}
void TEditorLeftbar::SetZeroBase(bool value) {
  SetNotify(*this, FZeroBase, value);
}
void TEditorLeftbar::SetZeroLead(bool value) {
  SetNotify(*this, FZeroLead, value);
}

void TEditorLeftbar::Assign(const TEditorLeftbar& source) {
  if (&source == this) return;
  Batch(*this, [&] {
    FBkColor = source.FBkColor;
    FColor = source.FColor;
    FColumn = source.FColumn;
    FEdge = source.FEdge;
    FLeftMargin = source.FLeftMargin;
    FRightMargin = source.FRightMargin;
    FShowNumber = source.FShowNumber;
    FShowNumberMode = source.FShowNumberMode;
    FVisible = source.FVisible;
    FZeroBase = source.FZeroBase;
    FZeroLead = source.FZeroLead;
  });
}

// ---- TEditorImagebar ----

void TEditorImagebar::SetDigitWidth(int value) {
  SetNotify(*this, FDigitWidth, Clamp100(value));
}
void TEditorImagebar::SetLeftMargin(int value) {
  SetNotify(*this, FLeftMargin, Clamp100(value));
}
void TEditorImagebar::SetMarkWidth(int value) {
  SetNotify(*this, FMarkWidth, Clamp100(value));
}
void TEditorImagebar::SetRightMargin(int value) {
  SetNotify(*this, FRightMargin, Clamp100(value));
}
void TEditorImagebar::SetVisible(bool value) {
  SetNotify(*this, FVisible, value);
}

void TEditorImagebar::Assign(const TEditorImagebar& source) {
  if (&source == this) return;
  Batch(*this, [&] {
    FDigitWidth = source.FDigitWidth;
    FLeftMargin = source.FLeftMargin;
    FMarkWidth = source.FMarkWidth;
    FRightMargin = source.FRightMargin;
    FVisible = source.FVisible;
  });
}

// ---- TEditorSpeed ----

void TEditorSpeed::SetCaretVerticalAc(int value) {
  // TEditorSpeed derives from TPersistent, not TNotifyPersistent, so its setters only clamp and
  // store: 0 gives 1, 7 gives 4.
  FCaretVerticalAc = std::clamp(value, 1, 4);
}
void TEditorSpeed::SetPageVerticalRange(int value) {
  FPageVerticalRange = std::clamp(value, 1, 4);
}
void TEditorSpeed::SetPageVerticalRangeAc(int value) {
  FPageVerticalRangeAc = std::clamp(value, 1, 4);
}

// There is no self-check and no bracket, because plain field copies notify no one.
void TEditorSpeed::Assign(const TEditorSpeed& source) {
  FCaretVerticalAc = source.FCaretVerticalAc;
  InitBracketsFull = source.InitBracketsFull;
  FPageVerticalRange = source.FPageVerticalRange;
  FPageVerticalRangeAc = source.FPageVerticalRangeAc;
}

}  // namespace poro
