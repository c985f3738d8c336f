#pragma once
// The default fountain's bracket collection: bracket regions whose colours can be set all at once.

#include "fountain/fountain.h"

namespace poro {

class TEditorBracketCollection : public TFountainBracketCollection {
 public:
  using TFountainBracketCollection::TFountainBracketCollection;
  // Each sets one value of every item's colour inside one update.
  virtual void SetItemsBkColor(TColor value);
  virtual void SetItemsColor(TColor value);
  virtual void SetItemsStyle(TFontStyles value);
};

}  // namespace poro
