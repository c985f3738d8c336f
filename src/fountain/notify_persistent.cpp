// The change-notifying persistent object.
#include "fountain/notify_persistent.h"

namespace poro {

void TNotifyPersistent::Changed() {
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

void TNotifyPersistent::BeginUpdate() {
  ++FUpdateCount;
}

void TNotifyPersistent::EndUpdate() {
  // A close with no bracket open returns at once; otherwise Changed runs on every close but fires
  // only once the count is back to zero.
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  Changed();
}

void TNotifyPersistent::ChangedProc(TPersistent* sender) {
  if (sender != this) Changed();
}

}  // namespace poro
