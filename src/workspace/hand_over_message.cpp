// Encoding and decoding the hand-over message of a second start.
#include "workspace/hand_over_message.h"

namespace poro {
namespace {

// The five bytes every payload starts with; DecodeHandOver refuses any frame whose payload lacks
// them.
constexpr std::string_view kMagic = "PORO1";

// Big-endian, high byte first: 258 becomes 00 00 01 02.
void PutU32(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

// Reads the fields of a payload in order; any read past its end fails.
class TReader {
 public:
  explicit TReader(std::string_view s) : s_(s) {}
  // Reassembles PutU32's byte order. A short input fails without consuming anything.
  bool U32(std::uint32_t& v) {
    if (s_.size() < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
      v = (v << 8) | static_cast<unsigned char>(s_[static_cast<std::size_t>(i)]);
    s_.remove_prefix(4);
    return true;
  }
  bool Bytes(std::size_t n, std::string_view& out) {
    if (s_.size() < n) return false;
    out = s_.substr(0, n);
    s_.remove_prefix(n);
    return true;
  }
  bool AtEnd() const { return s_.empty(); }

 private:
  std::string_view s_;
};

}  // namespace

// Empty is tested first so that path[0] below is always in range; the first failing rule gives the
// reason.
std::string HandOverPathProblem(std::string_view path) {
  if (path.empty()) return "empty path";
  if (path.size() > kMaxHandOverPath) return "path too long";
  if (path.find('\0') != std::string_view::npos) return "path holds a NUL byte";
  if (path[0] != '/') return "path is not absolute";
  return std::string();
}

// No token and one file "/a" make a 19-byte payload (5 magic, 4 token length, 4 count, 4 path
// length, 2 path) and a 23-byte frame. Any bad path or bound gives an empty string, never a
// partial frame.
std::string EncodeHandOver(const THandOverMessage& message) {
  if (message.Files.size() > kMaxHandOverFiles) return std::string();
  if (message.ActivationToken.size() > kMaxHandOverToken ||
      message.ActivationToken.find('\0') != std::string::npos)
    return std::string();
  std::string payload(kMagic);
  PutU32(payload, static_cast<std::uint32_t>(message.ActivationToken.size()));
  payload += message.ActivationToken;
  PutU32(payload, static_cast<std::uint32_t>(message.Files.size()));
  for (const std::string& f : message.Files) {
    if (!HandOverPathProblem(f).empty()) return std::string();
    PutU32(payload, static_cast<std::uint32_t>(f.size()));
    payload += f;
  }
  // Checked after building, because many paths that are each within bounds can still exceed the
  // payload bound together.
  if (payload.size() > kMaxHandOverPayload) return std::string();
  std::string frame;
  PutU32(frame, static_cast<std::uint32_t>(payload.size()));
  return frame + payload;
}

THandOverDecode DecodeHandOver(std::string_view bytes, THandOverMessage& message, std::size_t& used,
                               std::string& error) {
  TReader head(bytes);
  std::uint32_t length = 0;
  // With fewer than four bytes, the length itself has not arrived yet.
  if (!head.U32(length)) return THandOverDecode::kNeedMore;
  // An oversized length is refused at once, before any of its payload is waited for.
  if (length > kMaxHandOverPayload) {
    error = "message too long";
    return THandOverDecode::kRefused;
  }
  // The subtraction cannot wrap, because the length read succeeded and so bytes holds at least
  // four.
  if (bytes.size() - 4 < length) return THandOverDecode::kNeedMore;
  TReader r(bytes.substr(4, length));
  auto refuse = [&](const char* why) {
    error = why;
    return THandOverDecode::kRefused;
  };
  std::string_view magic;
  if (!r.Bytes(kMagic.size(), magic) || magic != kMagic) return refuse("not a hand-over message");
  std::uint32_t token_len = 0;
  std::string_view token;
  if (!r.U32(token_len) || token_len > kMaxHandOverToken || !r.Bytes(token_len, token))
    return refuse("bad activation token");
  if (token.find('\0') != std::string_view::npos) return refuse("bad activation token");
  std::uint32_t count = 0;
  if (!r.U32(count) || count > kMaxHandOverFiles) return refuse("bad file count");
  // The message is built aside and stored only at the end, so a refused frame leaves message and
  // used as they were.
  THandOverMessage m;
  m.ActivationToken.assign(token);
  m.Files.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t n = 0;
    std::string_view path;
    if (!r.U32(n) || n > kMaxHandOverPath || !r.Bytes(n, path)) return refuse("bad path length");
    std::string problem = HandOverPathProblem(path);
    if (!problem.empty()) {
      error = problem;
      return THandOverDecode::kRefused;
    }
    m.Files.emplace_back(path);
  }
  // A payload longer than its fields is refused too, so the stated length and the contents must
  // agree exactly.
  if (!r.AtEnd()) return refuse("bytes after the last path");
  message = std::move(m);
  // used counts the four-byte prefix plus the payload; any bytes after that belong to the next
  // frame.
  used = 4 + length;
  return THandOverDecode::kOk;
}

}  // namespace poro
