// TEditorProp: the master copy of the editor settings and its all-or-nothing copies.
#include "editor/editor_prop.h"

#include "editor/editor.h"

namespace poro {

TEditorProp::~TEditorProp() = default;

// The base part is built first. Each slot is then filled through a virtual factory, so a subclass
// can supply a derived settings object. The font is made directly, with its color set to
// clWindowText.
void TEditorProp::Construct() {
  TFileExtComponent::Construct();
  FCaret = CreateCaret();
  FImagebar = CreateImagebar();
  FLeftbar = CreateLeftbar();
  FMargin = CreateMargin();
  FMarks = CreateMarks();
  FRuler = CreateRuler();
  FSpeed = CreateSpeed();
  FView = CreateView();
  FWrapOption = CreateWrapOption();
  FFont = std::make_unique<TFont>();
  FFont->SetColor(clWindowText);
}

std::unique_ptr<TEditorCaret> TEditorProp::CreateCaret() {
  return std::make_unique<TEditorCaret>();
}
std::unique_ptr<TEditorImagebar> TEditorProp::CreateImagebar() {
  return std::make_unique<TEditorImagebar>();
}
std::unique_ptr<TEditorLeftbar> TEditorProp::CreateLeftbar() {
  return std::make_unique<TEditorLeftbar>();
}
std::unique_ptr<TEditorMargin> TEditorProp::CreateMargin() {
  return std::make_unique<TEditorMargin>();
}
std::unique_ptr<TEditorMarks> TEditorProp::CreateMarks() {
  return std::make_unique<TEditorMarks>();
}
std::unique_ptr<TEditorRuler> TEditorProp::CreateRuler() {
  return std::make_unique<TEditorRuler>();
}
std::unique_ptr<TEditorSpeed> TEditorProp::CreateSpeed() {
  return std::make_unique<TEditorSpeed>();
}
std::unique_ptr<TEditorViewInfo> TEditorProp::CreateView() {
  // Of the factory-made objects, only the view needs its own Construct call after it is created.
  auto view = std::make_unique<TEditorViewInfo>();
  view->Construct();
  return view;
}
std::unique_ptr<TEditorWrapOption> TEditorProp::CreateWrapOption() {
  return std::make_unique<TEditorWrapOption>();
}

// ---- copies ----

void TEditorProp::CopyFrom(TEditor& source) {
  // The file-extension list is not read from an editor here; the holder keeps its own.
  Color = source.Color();
  FCaret->Assign(source.Caret());
  FFont->Assign(source.Font());
  HitStyle = source.HitStyle();
  FImagebar->Assign(source.Imagebar());
  FLeftbar->Assign(source.Leftbar());
  FMargin->Assign(source.Margin());
  FMarks->Assign(source.Marks());
  FReserveWordList.Assign(source.ReserveWordList());
  FRuler->Assign(source.Ruler());
  ScrollBars = source.ScrollBars();
  FSpeed->Assign(source.Speed());
  FView->Assign(source.View());
  WordWrap = source.WordWrap();
  FWrapOption->Assign(source.WrapOption());
}

void TEditorProp::CopyFrom(TEditorProp& source) {
  // Copying onto itself would Assign each object onto itself, so it returns at once.
  if (&source == this) return;
  Color = source.Color;
  FCaret->Assign(*source.FCaret);
  FFont->Assign(*source.FFont);
  HitStyle = source.HitStyle;
  FImagebar->Assign(*source.FImagebar);
  FLeftbar->Assign(*source.FLeftbar);
  FMargin->Assign(*source.FMargin);
  FMarks->Assign(*source.FMarks);
  FReserveWordList.Assign(source.FReserveWordList);
  FRuler->Assign(*source.FRuler);
  ScrollBars = source.ScrollBars;
  FSpeed->Assign(*source.FSpeed);
  FView->Assign(*source.FView);
  WordWrap = source.WordWrap;
  FWrapOption->Assign(*source.FWrapOption);
  // Only a copy from another holder brings the file-extension list along.
  SetFileExtList(source.FileExtList());
}

void TEditorProp::CopyTo(TEditor& dest) {
  dest.SetColor(Color);
  dest.SetCaret(*FCaret);
  dest.SetFont(*FFont);
  dest.SetHitStyle(HitStyle);
  dest.SetImagebar(*FImagebar);
  dest.SetLeftbar(*FLeftbar);
  dest.SetMargin(*FMargin);
  dest.SetMarks(*FMarks);
  dest.SetReserveWordList(FReserveWordList);
  dest.SetRuler(*FRuler);
  dest.SetScrollBars(ScrollBars);
  dest.SetSpeed(*FSpeed);
  dest.SetView(*FView);
  // Either order folds the rows only once.
  if (WordWrap) {
    dest.SetWrapOption(*FWrapOption);
    dest.SetWordWrap(true);
  } else {
    dest.SetWordWrap(false);
    dest.SetWrapOption(*FWrapOption);
  }
}

void TEditorProp::CopyTo(TEditorProp& dest) {
  // There is no rollback at this level; AssignTo(TEditorProp&) goes through dest.Assign, which
  // does take a snapshot of dest.
  dest.CopyFrom(*this);
}

void TEditorProp::Assign(TEditor& source) {
  // A fresh holder keeps a snapshot of the current settings. On any exception they are copied back
  // and the error is thrown again; a failure during that copy back is not caught.
  auto saved = MakeComponent<TEditorProp>();
  saved->CopyFrom(*this);
  try {
    CopyFrom(source);
  } catch (...) {
    CopyFrom(*saved);
    throw;
  }
}

void TEditorProp::Assign(TEditorProp& source) {
  auto saved = MakeComponent<TEditorProp>();
  saved->CopyFrom(*this);
  try {
    CopyFrom(source);
  } catch (...) {
    CopyFrom(*saved);
    throw;
  }
}

void TEditorProp::AssignTo(TEditor& dest) {
  auto saved = MakeComponent<TEditorProp>();
  // The snapshot comes from the editor, not from this holder, so a failed copy puts the editor's
  // own settings back.
  saved->CopyFrom(dest);
  try {
    CopyTo(dest);
  } catch (...) {
    // Put back what the editor had; a failure on the way back leaves the first error to report.
    try {
      saved->CopyTo(dest);
    } catch (...) {
    }
    throw;
  }
}

void TEditorProp::AssignTo(TEditorProp& dest) {
  dest.Assign(*this);
}

}  // namespace poro
