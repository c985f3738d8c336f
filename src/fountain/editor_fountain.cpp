// The default fountain: its colours, brackets and parser come from here.
#include "fountain/editor_fountain.h"

namespace poro {

void TEditorFountain::Construct() {
  TFountain::Construct();
  // CreateColors wires the new colours to FNotifyEventList, so it runs after the base step rather
  // than before it.
  FColors = CreateColors();
}

std::unique_ptr<TFountainBracketCollection> TEditorFountain::CreateBrackets() {
  auto brackets = std::make_unique<TEditorBracketCollection>(this);
  // Bracket changes go straight to the fountain's listeners, as the colours do in CreateColors.
  brackets->OnChange = FNotifyEventList->ChangedHandler();
  return brackets;
}

std::unique_ptr<TEditorColors> TEditorFountain::CreateColors() {
  auto colors = std::make_unique<TEditorColors>(this);
  colors->OnChange = FNotifyEventList->ChangedHandler();
  return colors;
}

std::unique_ptr<TFountainParser> TEditorFountain::CreateParser() {
  return std::make_unique<TEditorParser>(this);
}

// The flag tells SetAllColors which field of value to take. SetAllBkColor passes 1 with only the
// background set, SetAllColor passes 2 and SetAllStyle passes 4. The held event list makes
// listeners hear one change.
void TEditorFountain::SetAll(int flag, const TFountainColor& value) {
  TUpdateScope<TNotifyEventList> update(*FNotifyEventList);
  SetAllColors(*FColors, value, flag);
}

void TEditorFountain::SetAllBkColor(TColor value) {
  TFountainColor c;
  c.SetBkColor(value);
  SetAll(1, c);
}

void TEditorFountain::SetAllColor(TColor value) {
  TFountainColor c;
  c.SetColor(value);
  SetAll(2, c);
}

void TEditorFountain::SetAllStyle(TFontStyles value) {
  TFountainColor c;
  c.SetStyle(value);
  SetAll(4, c);
}

void TEditorFountain::SetColorProc(std::string_view name, TFountainColor& color) {
  // For these two names the method returns without calling the base, so their values are left
  // untouched.
  if (CompareText(name, "Select") == 0 || CompareText(name, "Hit") == 0) return;
  TFountain::SetColorProc(name, color);
}

void TEditorFountain::ForEachColor(TColorVisitor& visitor) {
  // The base fountain's colours are visited first, then this fountain's own set.
  TFountain::ForEachColor(visitor);
  FColors->ForEachColor(visitor);
}

}  // namespace poro
