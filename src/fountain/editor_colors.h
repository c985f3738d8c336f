#pragma once
// The default fountain's colour set: one colour for each kind of token, plus the colours the
// painter uses for search hits and the selection.

#include <memory>

#include "fountain/fountain.h"

namespace poro {

class TEditorColor : public TFountainColor {};

// The token colours of the default fountain. Reserve is the owning fountain's Reserve colour.
// Hit and Select are not token colours: the painter uses them for search hits and the selection.
class TEditorColors : public TNotifyPersistent {
 public:
  explicit TEditorColors(TFountain* fountain);
  ~TEditorColors() override;

  TEditorColor& Ank() { return *FAnk; }
  TEditorColor& Comment() { return *FComment; }
  TEditorColor& DBCS() { return *FDBCS; }
  TEditorColor& Hit() { return *FHit; }
  TEditorColor& Int() { return *FInt; }
  TEditorColor& Mail() { return *FMail; }
  TEditorColor& Select() { return *FSelect; }
  TEditorColor& Str() { return *FStr; }
  TEditorColor& Symbol() { return *FSymbol; }
  TEditorColor& Url() { return *FUrl; }
  // The fountain's Reserve colour; null without a fountain.
  TFountainColor* Reserve() { return FFountain ? &FFountain->Reserve() : nullptr; }
  void SetReserve(const TFountainColor& value) {
    if (FFountain) FFountain->SetReserve(value);
  }
  TFountain* Fountain() const { return FFountain; }

  // Copies every colour; listeners hear one change.
  void Assign(TEditorColors& source);
  void ForEachColor(TColorVisitor& visitor) override;

 private:
  std::unique_ptr<TEditorColor> FAnk, FComment, FDBCS, FHit, FInt, FMail, FSelect, FStr, FSymbol,
      FUrl;
  TFountain* FFountain;
};

}  // namespace poro
