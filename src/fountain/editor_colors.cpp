// The default fountain's colour set.
#include "fountain/editor_colors.h"

namespace poro {

TEditorColors::TEditorColors(TFountain* fountain) : FFountain(fountain) {
  for (auto* c :
       {&FAnk, &FComment, &FDBCS, &FHit, &FInt, &FMail, &FSelect, &FStr, &FSymbol, &FUrl}) {
    *c = std::make_unique<TEditorColor>();
  }
  FSelect->SetBkColor(clNavy);
  FSelect->SetColor(clWhite);
  // Handlers are attached only after the Select defaults above, so building the set raises no
  // change through them. From here on, any colour's change reaches this set's ChangedHandler.
  for (auto* c :
       {&FAnk, &FComment, &FDBCS, &FHit, &FInt, &FMail, &FSelect, &FStr, &FSymbol, &FUrl}) {
    (*c)->OnChange = ChangedHandler();
  }
}

TEditorColors::~TEditorColors() = default;

void TEditorColors::Assign(TEditorColors& source) {
  // Assigning a set to itself returns at once, so it opens no update and raises no change.
  if (&source == this) return;
  // Reserve belongs to the fountain and reports to its listeners directly: hold them too.
  std::unique_ptr<TUpdateScope<TNotifyEventList>> listeners;
  // Without a fountain there is no Reserve colour, so no listener scope is needed. In that case
  // SetReserve below would do nothing anyway.
  if (FFountain)
    listeners = std::make_unique<TUpdateScope<TNotifyEventList>>(FFountain->NotifyEventList());
  // Every colour's OnChange feeds this set. Holding its update gathers the eleven possible changes
  // into one.
  TUpdateScope<TNotifyPersistent> update(*this);
  FAnk->Assign(*source.FAnk);
  FComment->Assign(*source.FComment);
  FDBCS->Assign(*source.FDBCS);
  FHit->Assign(*source.FHit);
  FInt->Assign(*source.FInt);
  FMail->Assign(*source.FMail);
  FStr->Assign(*source.FStr);
  FSymbol->Assign(*source.FSymbol);
  // Reserve is copied only when the source has a fountain. When this set has none, SetReserve
  // ignores the value.
  if (TFountainColor* r = source.Reserve()) SetReserve(*r);
  FUrl->Assign(*source.FUrl);
  FSelect->Assign(*source.FSelect);
}

void TEditorColors::ForEachColor(TColorVisitor& visitor) {
  visitor.Visit("Ank", *FAnk);
  visitor.Visit("Comment", *FComment);
  visitor.Visit("DBCS", *FDBCS);
  visitor.Visit("Hit", *FHit);
  visitor.Visit("Int", *FInt);
  visitor.Visit("Mail", *FMail);
  // Names are visited in alphabetical order. Reserve is skipped when there is no fountain, so a
  // visitor sees ten or eleven names.
  if (TFountainColor* r = Reserve()) visitor.Visit("Reserve", *r);
  visitor.Visit("Select", *FSelect);
  visitor.Visit("Str", *FStr);
  visitor.Visit("Symbol", *FSymbol);
  visitor.Visit("Url", *FUrl);
}

}  // namespace poro
