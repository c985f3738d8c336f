// A collection of settings items that reports every change.
#include "fountain/notify_collection.h"

namespace poro {

int TCollectionItem::Index() const {
  // IndexOf is a linear scan, so Index costs time in proportion to the size of the collection.
  return FCollection ? FCollection->IndexOf(this) : -1;
}

int TNotifyCollection::IndexOf(const TCollectionItem* item) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return static_cast<int>(i);
  return -1;
}

void TNotifyCollection::Delete(int index) {
  // GetItem uses vector::at, which throws std::out_of_range for a bad index before anything is
  // erased.
  GetItem(index);  // checks the index
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TNotifyCollection::Clear() {
  // Clearing an empty collection returns without notifying.
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void TNotifyCollection::EndUpdate() {
  if (FUpdateCount == 0) return;
  // Only the call that brings the count to zero reports a change, and it reports once even when
  // nothing changed inside the bracket.
  if (--FUpdateCount == 0) Changed();
}

void TNotifyCollection::ChangedProc(TPersistent* sender) {
  // The collection's own event is excluded, so a report that comes back to it is not counted
  // twice.
  if (sender != this) Changed();
}

void TNotifyCollection::ForEachColor(TColorVisitor& visitor) {
  for (auto& item : FItems)
    item->ForEachColor(visitor);
}

TCollectionItem& TNotifyCollection::AddItem() {
  FItems.push_back(NewItem());
  TCollectionItem& item = *FItems.back();
  Changed();
  return item;
}

void TNotifyCollection::Changed() {
  // While an update is open, changes are dropped rather than queued; the final EndUpdate reports a
  // single change for them all.
  if (FUpdateCount == 0) Update(nullptr);
}

void TNotifyCollection::Update(TCollectionItem* /*item*/) {
  if (OnChange) OnChange(this);
}

}  // namespace poro
