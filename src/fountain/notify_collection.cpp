#include "fountain/notify_collection.h"

namespace poro {

int TCollectionItem::Index() const {
  return FCollection ? FCollection->IndexOf(this) : -1;
}

int TNotifyCollection::IndexOf(const TCollectionItem* item) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<int>(i);
  return -1;
}

void TNotifyCollection::Delete(int index) {
  GetItem(index);  // checks the index
  items_.erase(items_.begin() + index);
  Changed();
}

void TNotifyCollection::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

void TNotifyCollection::EndUpdate() {
  if (update_count_ == 0) return;
  if (--update_count_ == 0) Changed();
}

void TNotifyCollection::ChangedProc(TPersistent* sender) {
  if (sender != this) Changed();
}

void TNotifyCollection::ForEachColor(TColorVisitor& visitor) {
  for (auto& item : items_)
    item->ForEachColor(visitor);
}

TCollectionItem& TNotifyCollection::AddItem() {
  items_.push_back(NewItem());
  TCollectionItem& item = *items_.back();
  Changed();
  return item;
}

void TNotifyCollection::Changed() {
  if (update_count_ == 0) Update(nullptr);
}

void TNotifyCollection::Update(TCollectionItem* /*item*/) {
  if (OnChange) OnChange(this);
}

}  // namespace poro
