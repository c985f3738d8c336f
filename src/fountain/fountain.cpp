// The fountain: its colours, brackets, reserved words, extensions and change notification.
#include "fountain/fountain.h"

#include "fountain/fountain_parser.h"

namespace poro {

void TFountainColor::SetBkColor(TColor value) {
  // Each setter returns early on an equal value, so listeners hear only real changes.
  if (FBkColor == value) return;
  FBkColor = value;
  Changed();
}

void TFountainColor::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  Changed();
}

void TFountainColor::SetStyle(TFontStyles value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed();
}

// Unlike the setters, Assign notifies even when all three values are already equal, and it
// notifies once rather than once per value.
void TFountainColor::Assign(const TFountainColor& source) {
  FBkColor = source.FBkColor;
  FColor = source.FColor;
  FStyle = source.FStyle;
  Changed();
}

TFountainColorItem::TFountainColorItem(TNotifyCollection* collection)
    : TCollectionItem(collection), FItemColor(std::make_unique<TFountainColor>()) {
  // With a collection, the colour's changes reach the collection's ChangedProc and count as a
  // change of the whole collection; without one, they go nowhere.
  if (collection) FItemColor->OnChange = collection->ChangedHandler();
}

void TFountainColorItem::ForEachColor(TColorVisitor& visitor) {
  visitor.Visit("ItemColor", *FItemColor);
}

void TFountainBracketItem::Assign(const TFountainBracketItem& source) {
  LeftBracket = source.LeftBracket;
  RightBracket = source.RightBracket;
  // The bracket strings notify nobody; only the colour copy, through TFountainColor::Assign,
  // reports a change.
  SetItemColor(source.ItemColor());
}

TFountainBracketItem& TFountainBracketCollection::Add() {
  // The count is checked before AddItem, so a 15th Add throws and leaves the collection as it was.
  if (Count() >= kMaxItems)
    throw EFountainError("TFountainBracketCollection\r\nYou can not add item over " +
                         std::to_string(kMaxItems));
  return static_cast<TFountainBracketItem&>(AddItem());
}

void TFountainBracketCollection::Assign(const TFountainBracketCollection& source) {
  // Assigning a collection to itself must stop here, because Clear would otherwise empty the
  // source before anything is copied.
  if (&source == this) return;
  TUpdateScope<TNotifyCollection> update(*this);
  Clear();
  for (int i = 0; i < source.Count(); ++i)
    Add().Assign(source.Items(i));
}

std::unique_ptr<TCollectionItem> TFountainBracketCollection::NewItem() {
  return std::make_unique<TFountainBracketItem>(this);
}

TFountain::~TFountain() = default;

void TFountain::Construct() {
  // The base step runs first so the extension list exists. The listener list is created next,
  // because CreateBrackets and CreateReserve hook their change handlers to it.
  TFileExtComponent::Construct();
  FNotifyEventList = std::make_unique<TNotifyEventList>(this);
  FBrackets = CreateBrackets();
  InitBracketItems();
  // The reserved word list comes from the same factory as the extension list, so a descendant's
  // CreateFileExtList shapes both.
  FReserveWordList = CreateFileExtList();
  InitReserveWordList();
  CreateReserve();
}

std::unique_ptr<TFountainColor> TFountain::CreateFountainColor() {
  auto color = std::make_unique<TFountainColor>();
  // This dereferences FNotifyEventList, so it works only after Construct has created that list.
  color->OnChange = FNotifyEventList->ChangedHandler();
  return color;
}

void TFountain::CreateReserve() {
  FReserve = CreateFountainColor();
}

std::unique_ptr<TFountainBracketCollection> TFountain::CreateBrackets() {
  auto brackets = std::make_unique<TFountainBracketCollection>(this);
  // Item colours report to the collection, and the collection reports to the listener list, so a
  // bracket colour change reaches every listener.
  brackets->OnChange = FNotifyEventList->ChangedHandler();
  return brackets;
}

void TFountain::SetReserveWordList(const TSortedStringList& value) {
  FReserveWordList->Assign(value);
  // Only this setter notifies; editing ReserveWordList() in place notifies nobody.
  FNotifyEventList->Changed();
}

std::unique_ptr<TRowParser> TFountain::CreateRowParser() {
  return CreateParser();
}

namespace {

class TFountainWalk : public TColorVisitor {
 public:
  using Step = void (TFountain::*)(std::string_view, TFountainColor&);
  TFountainWalk(TFountain& fountain, Step step) : fountain_(fountain), step_(step) {}
  // Calling through a pointer to a virtual member still dispatches virtually, so a descendant's
  // HasItalicProc or SetColorProc is the one run.
  void Visit(std::string_view name, TFountainColor& color) override {
    (fountain_.*step_)(name, color);
  }

 private:
  TFountain& fountain_;
  Step step_;
};

}  // namespace

bool TFountain::HasItalic(TPersistent& instance) {
  // The flag is reset before each walk. HasItalicProc only ever sets it to true, so a single
  // italic colour makes the result true.
  FHasItalic = false;
  TFountainWalk walk(*this, &TFountain::HasItalicProc);
  instance.ForEachColor(walk);
  return FHasItalic;
}

void TFountain::HasItalicProc(std::string_view /*name*/, TFountainColor& color) {
  if (color.Style().Contains(fsItalic)) FHasItalic = true;
}

void TFountain::SetAllColors(TPersistent& instance, const TFountainColor& color, int flags) {
  // FSetColor points at the caller's colour only during the walk. It is nulled afterwards, so
  // SetColorProc does nothing when called outside SetAllColors.
  FSetColor = &color;
  FSetFlags = flags;
  TFountainWalk walk(*this, &TFountain::SetColorProc);
  instance.ForEachColor(walk);
  FSetColor = nullptr;
}

void TFountain::SetColorProc(std::string_view /*name*/, TFountainColor& color) {
  if (!FSetColor) return;
  // The flags are bits: for example, flags 5 (1|4) copies the background and the style but leaves
  // the text colour alone.
  if (FSetFlags & 1) color.SetBkColor(FSetColor->BkColor());
  if (FSetFlags & 2) color.SetColor(FSetColor->Color());
  if (FSetFlags & 4) color.SetStyle(FSetColor->Style());
}

void TFountain::ForEachColor(TColorVisitor& visitor) {
  // Bracket item colours are visited first, in item order, and Reserve is visited last.
  FBrackets->ForEachColor(visitor);
  visitor.Visit("Reserve", *FReserve);
}

}  // namespace poro
