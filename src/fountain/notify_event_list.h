#pragma once
// Multi-listener notification: the list of handlers a fountain calls on every change, so that
// every editor and view showing it re-colours and repaints.

#include <cstdint>
#include <vector>

#include "fountain/notify_persistent.h"

namespace poro {

// Registered handlers, each under a token of its own. Registering the same handler twice gives
// two registrations. A handler may remove itself or others, or add new ones, while being called:
// removed handlers not yet reached are skipped, added ones wait for the next call.
class TMethodList {
 public:
  using Token = std::uint64_t;

  Token Add(TNotifyEvent method);
  // Removing a token that is not registered is ignored.
  void Remove(Token token);
  void Clear();
  int Count() const;
  // Calls every handler in registration order. A handler that throws ends the pass there.
  void Call(TPersistent* sender);

 private:
  struct Entry {
    Token token;
    TNotifyEvent method;
    bool live;
  };
  void Compact();

  std::vector<Entry> entries_;
  Token next_token_ = 1;
  int calling_ = 0;
  bool dirty_ = false;
};

class TNotifyEventList : public TNotifyPersistent {
 public:
  explicit TNotifyEventList(TPersistent* owner) : FOwner(owner) {}

  TMethodList::Token Add(TNotifyEvent method) { return FMethodList.Add(std::move(method)); }
  void Remove(TMethodList::Token token) { FMethodList.Remove(token); }
  int Count() const { return FMethodList.Count(); }
  TPersistent* Owner() const { return FOwner; }

  // Calls every listener with the owner as sender, unless an update bracket is open.
  void Changed() override;

 private:
  TMethodList FMethodList;
  TPersistent* FOwner;
};

}  // namespace poro
