#pragma once
// The user's runtime folder for the single-instance lock and socket, and a second start's quick
// way to the running instance: it needs no window system, so a start that only hands its files
// over ends before any is touched.
#include <string>

namespace poro {

// The folder for the lock and the socket: $XDG_RUNTIME_DIR when it is set and absolute, else
// "poro-editor-<uid>" under the temporary folder, created with mode 0700. A folder of that
// name that is not a real folder, is owned by another user or can be reached by others is
// refused. Empty (with the reason in `error`) when there is no usable folder.
std::string SingleInstanceFolder(std::string& error);

enum class THandOverTry {
  kNoInstance,  // nobody holds the lock or listens yet: start the usual way
  kHandedOver,  // the running instance took the message
  kFailed,      // the message went out but was not taken: do not send it again
};

// When another process holds "<folder>/<name>.lock", sends `frame` to "<folder>/<name>.socket"
// and waits at most `timeout_ms` for the one-byte answer, `ack` when the message was taken.
// `problem` says why for kFailed.
THandOverTry TryHandOver(const std::string& folder, const std::string& name,
                         const std::string& frame, char ack, int timeout_ms, std::string& problem);

}  // namespace poro
