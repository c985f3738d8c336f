#pragma once
// The root of settings objects and the change-notifying persistent object.
//
// Settings objects tell their owners about changes through OnChange. A setter stores only a
// changed value and calls Changed; BeginUpdate/EndUpdate batch several changes into one
// notification, fired when the outermost bracket closes.

#include <functional>
#include <string_view>

namespace poro {

class TPersistent;
class TFountainColor;

// The sender of a notification: the object that changed (or, for a fountain's listeners, the
// fountain).
using TNotifyEvent = std::function<void(TPersistent* sender)>;

// Walks the colours an object holds. Each class names its own colour properties; objects that
// hold other settings objects pass the visitor on to them, collections to each of their items.
class TColorVisitor {
 public:
  virtual ~TColorVisitor() = default;
  // `name` is the name of the property that holds the colour ("Ank", "ItemColor", "Reserve").
  virtual void Visit(std::string_view name, TFountainColor& color) = 0;
};

class TPersistent {
 public:
  virtual ~TPersistent() = default;
  // Visits every colour of this object and of the settings objects it holds, depth first in
  // declaration order. Objects without colours visit nothing.
  virtual void ForEachColor(TColorVisitor& /*visitor*/) {}
};

class TNotifyPersistent : public TPersistent {
 public:
  TNotifyEvent OnChange;

  // Fires OnChange(this) unless an update bracket is open.
  virtual void Changed();
  virtual void BeginUpdate();
  // Closes a bracket; closing the outermost one fires Changed, changed or not. A stray call
  // with no bracket open is ignored, so it can never leave the object silenced for good.
  virtual void EndUpdate();
  // A part's change is a change of the whole: calls Changed unless the sender is this object.
  virtual void ChangedProc(TPersistent* sender);

  int UpdateCount() const { return FUpdateCount; }
  // A handler for a part's OnChange that forwards to ChangedProc. The part must not outlive
  // this object.
  TNotifyEvent ChangedHandler() {
    return [this](TPersistent* sender) { ChangedProc(sender); };
  }

 protected:
  int FUpdateCount = 0;
};

// Keeps an update bracket open for its lifetime, so it closes even when the work throws.
template <class T>
class TUpdateScope {
 public:
  explicit TUpdateScope(T& target) : target_(target) { target_.BeginUpdate(); }
  ~TUpdateScope() { target_.EndUpdate(); }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

 private:
  T& target_;
};

}  // namespace poro
