// The default fountain's bracket collection.
#include "fountain/editor_brackets.h"

namespace poro {

// The scope opens one update on the collection for the whole loop and closes it on return, so the
// per-item background changes are reported as part of that one update.
void TEditorBracketCollection::SetItemsBkColor(TColor value) {
  TUpdateScope<TNotifyCollection> update(*this);
  // With an empty collection the loop does nothing.
  for (int i = 0; i < Count(); ++i)
    Items(i).ItemColor().SetBkColor(value);
}

// The pattern is the same as SetItemsBkColor, but each item takes only the text colour.
void TEditorBracketCollection::SetItemsColor(TColor value) {
  TUpdateScope<TNotifyCollection> update(*this);
  for (int i = 0; i < Count(); ++i)
    Items(i).ItemColor().SetColor(value);
}

void TEditorBracketCollection::SetItemsStyle(TFontStyles value) {
  TUpdateScope<TNotifyCollection> update(*this);
  for (int i = 0; i < Count(); ++i)
    Items(i).ItemColor().SetStyle(value);
}

}  // namespace poro
