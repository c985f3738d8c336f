#pragma once
// TEditorProp: one copy of every editor setting, without a window. The application keeps one
// as the master copy of the user's editor options and copies it into every editor it creates,
// and back from an editor.

#include <memory>

#include "editor/editor_settings.h"
#include "fountain/file_ext_component.h"
#include "fountain/sorted_string_list.h"
#include "text/editor_wrap_option.h"

namespace poro {

class TEditor;

class TEditorProp : public TFileExtComponent {
 public:
  ~TEditorProp() override;

  TColor Color = clWindow;
  TEditorHitStyle HitStyle = hsSelect;
  TScrollStyle ScrollBars = ssNone;
  bool WordWrap = false;

  TEditorCaret& Caret() { return *FCaret; }
  void SetCaret(const TEditorCaret& v) { FCaret->Assign(v); }
  TFont& Font() { return *FFont; }
  void SetFont(const TFont& v) { FFont->Assign(v); }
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
  TSortedStringList& ReserveWordList() { return FReserveWordList; }
  void SetReserveWordList(const TSortedStringList& v) { FReserveWordList.Assign(v); }
  TEditorWrapOption& WrapOption() { return *FWrapOption; }
  void SetWrapOption(const TEditorWrapOption& v) { FWrapOption->Assign(v); }

  // Copies every setting from an editor or another holder. A copy that fails puts back what
  // it had changed and throws the error: nothing is ever left half copied.
  void Assign(TEditor& source);
  void Assign(TEditorProp& source);
  // Copies every setting into an editor (the rows re-wrap at most once) or another holder,
  // with the same all-or-nothing rule.
  void AssignTo(TEditor& dest);
  void AssignTo(TEditorProp& dest);

 protected:
  TEditorProp() = default;
  void Construct() override;
  // Factories, in slot order.
  virtual std::unique_ptr<TEditorCaret> CreateCaret();
  virtual std::unique_ptr<TEditorImagebar> CreateImagebar();
  virtual std::unique_ptr<TEditorLeftbar> CreateLeftbar();
  virtual std::unique_ptr<TEditorMargin> CreateMargin();
  virtual std::unique_ptr<TEditorMarks> CreateMarks();
  virtual std::unique_ptr<TEditorRuler> CreateRuler();
  virtual std::unique_ptr<TEditorSpeed> CreateSpeed();
  virtual std::unique_ptr<TEditorViewInfo> CreateView();
  virtual std::unique_ptr<TEditorWrapOption> CreateWrapOption();

 private:
  void CopyFrom(TEditor& source);
  void CopyFrom(TEditorProp& source);
  void CopyTo(TEditor& dest);
  void CopyTo(TEditorProp& dest);

  std::unique_ptr<TEditorCaret> FCaret;
  std::unique_ptr<TEditorImagebar> FImagebar;
  std::unique_ptr<TEditorLeftbar> FLeftbar;
  std::unique_ptr<TEditorMargin> FMargin;
  std::unique_ptr<TEditorMarks> FMarks;
  std::unique_ptr<TEditorRuler> FRuler;
  std::unique_ptr<TEditorSpeed> FSpeed;
  std::unique_ptr<TEditorViewInfo> FView;
  std::unique_ptr<TEditorWrapOption> FWrapOption;
  std::unique_ptr<TFont> FFont;
  TSortedStringList FReserveWordList;

  template <class T, class... A>
  friend std::unique_ptr<T> MakeComponent(A&&... args);
};

}  // namespace poro
