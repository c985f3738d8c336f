#pragma once
// A collection of settings items that reports every change of its items or of the item list.

#include <memory>
#include <vector>

#include "fountain/notify_persistent.h"

namespace poro {

class TNotifyCollection;

class TCollectionItem : public TPersistent {
 public:
  explicit TCollectionItem(TNotifyCollection* collection) : FCollection(collection) {}
  TNotifyCollection* Collection() const { return FCollection; }
  // Position in the collection, -1 when the item is in none.
  int Index() const;

 private:
  TNotifyCollection* FCollection;
};

class TNotifyCollection : public TPersistent {
 public:
  TNotifyEvent OnChange;

  explicit TNotifyCollection(TPersistent* owner) : FOwner(owner) {}
  TPersistent* Owner() const { return FOwner; }

  int Count() const { return static_cast<int>(FItems.size()); }
  TCollectionItem& GetItem(int index) { return *FItems.at(static_cast<std::size_t>(index)); }
  const TCollectionItem& GetItem(int index) const {
    return *FItems.at(static_cast<std::size_t>(index));
  }
  int IndexOf(const TCollectionItem* item) const;

  void Delete(int index);
  void Clear();

  void BeginUpdate() { ++FUpdateCount; }
  // A stray call with no bracket open is ignored.
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // An item's change is a change of the collection, unless the sender is the collection itself.
  virtual void ChangedProc(TPersistent* sender);
  TNotifyEvent ChangedHandler() {
    return [this](TPersistent* sender) { ChangedProc(sender); };
  }

  void ForEachColor(TColorVisitor& visitor) override;

 protected:
  // Makes an item of this collection's item class (not yet added).
  virtual std::unique_ptr<TCollectionItem> NewItem() = 0;
  // Appends a new item and reports the change.
  TCollectionItem& AddItem();
  // Reports a change unless an update bracket is open.
  void Changed();
  // Fires OnChange(this).
  virtual void Update(TCollectionItem* item);

 private:
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
  TPersistent* FOwner;
  int FUpdateCount = 0;
};

}  // namespace poro
