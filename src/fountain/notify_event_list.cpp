// The list of change handlers a fountain calls.
#include "fountain/notify_event_list.h"

#include <algorithm>

namespace poro {

TMethodList::Token TMethodList::Add(TNotifyEvent method) {
  const Token token = next_token_++;
  entries_.push_back({token, std::move(method), true});
  return token;
}

void TMethodList::Remove(Token token) {
  for (auto& e : entries_) {
    if (e.token == token && e.live) {
      e.live = false;
      if (calling_ == 0) {
        Compact();
      } else {
        dirty_ = true;  // the handler may be running right now; drop it after the pass
      }
      return;
    }
  }
}

void TMethodList::Clear() {
  if (calling_ == 0) {
    entries_.clear();
    return;
  }
  for (auto& e : entries_)
    e.live = false;
  dirty_ = true;
}

int TMethodList::Count() const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live; }));
}

void TMethodList::Call(TPersistent* sender) {
  struct Pass {
    TMethodList& list;
    explicit Pass(TMethodList& l) : list(l) { ++list.calling_; }
    ~Pass() {
      if (--list.calling_ == 0 && list.dirty_) list.Compact();
    }
  } pass(*this);
  // Handlers added during the pass land after `n` and wait for the next call. Entries are
  // reached by index: the vector may grow while a handler runs.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!entries_[i].live || !entries_[i].method) continue;
    TNotifyEvent method = entries_[i].method;  // survives the handler removing itself
    method(sender);
  }
}

void TMethodList::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return !e.live; });
  dirty_ = false;
}

void TNotifyEventList::Changed() {
  if (FUpdateCount == 0) FMethodList.Call(FOwner);
}

}  // namespace poro
