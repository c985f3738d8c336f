#pragma once
// The message a second start sends to the running instance: the files it was asked to open,
// as absolute paths, and the activation token of its environment. Every part carries its
// length, so no byte of a path is ever read as a separator; a path with a NUL byte or one
// that is not absolute is refused, as is a message that does not end where its length says.
//
// Layout (all lengths and counts are 32-bit big-endian):
//   frame   := length, payload          (length = payload size)
//   payload := "PORO1", token length, token, file count, { path length, path } * count
// The running instance answers one byte: kHandOverAck when it took the files, kHandOverNak
// when it refused the message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace poro {

inline constexpr char kHandOverAck = 0x06;
inline constexpr char kHandOverNak = 0x15;

// Bounds that keep a broken or hostile peer from making the running instance hold much memory.
inline constexpr std::size_t kMaxHandOverPayload = 4u << 20;
inline constexpr std::size_t kMaxHandOverFiles = 10000;
inline constexpr std::size_t kMaxHandOverPath = 4096;
inline constexpr std::size_t kMaxHandOverToken = 1024;

struct THandOverMessage {
  std::vector<std::string> Files;  // absolute paths, in the order given
  std::string ActivationToken;     // the sender's XDG_ACTIVATION_TOKEN, or empty
};

// The frame for a message; empty when the message cannot be sent (a path that is empty, not
// absolute, holds a NUL byte or exceeds a bound).
std::string EncodeHandOver(const THandOverMessage& message);

enum class THandOverDecode { kNeedMore, kOk, kRefused };

// Decodes the first frame in `bytes`. kNeedMore while the frame is incomplete; kOk with the
// message and the bytes the frame took in `used`; kRefused (with the reason in `error`) for a
// frame that breaks the layout or a bound, or holds a path that is not absolute or has a NUL.
THandOverDecode DecodeHandOver(std::string_view bytes, THandOverMessage& message, std::size_t& used,
                               std::string& error);

// Why a path cannot travel in a message, or empty when it can.
std::string HandOverPathProblem(std::string_view path);

}  // namespace poro
