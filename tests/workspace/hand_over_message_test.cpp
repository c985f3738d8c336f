// Tests of the hand-over message and of ExactFileName.
#include "workspace/hand_over_message.h"

#include <gtest/gtest.h>

#include "workspace/exact_file_name.h"

namespace poro {
namespace {

// Builds a frame: the payload length as four big-endian bytes, then the payload; a 3-byte payload
// gives the bytes 0, 0, 0, 3 before it.
std::string Frame(std::string_view payload) {
  std::string f;
  std::uint32_t n = static_cast<std::uint32_t>(payload.size());
  for (int shift = 24; shift >= 0; shift -= 8)
    f.push_back(static_cast<char>(n >> shift));
  return f + std::string(payload);
}

// Takes the four length bytes of a frame for an n-byte dummy payload, i.e. n in big-endian order.
std::string U32(std::uint32_t n) {
  return Frame(std::string(n, 'x')).substr(0, 4);
}

TEST(HandOverMessage, RoundTripsEveryPathInOrderAndByteExact) {
  THandOverMessage m;
  // The paths carry a space, a newline, non-ASCII bytes and the bare root; the length argument of
  // std::string keeps the exact six bytes.
  m.Files = {"/home/u/a.txt", "/tmp/ 空白 and\nnewline", std::string("/x/\x83\x5c\xff", 6), "/"};
  m.ActivationToken = "token-123";
  std::string frame = EncodeHandOver(m);
  ASSERT_FALSE(frame.empty());
  // Two messages back to back; every shorter prefix needs more.
  std::string stream = frame + EncodeHandOver(THandOverMessage{});
  // Every prefix of the first frame, the empty one included, must ask for more bytes rather than
  // be refused or decoded.
  for (std::size_t cut = 0; cut < frame.size(); ++cut) {
    THandOverMessage out;
    std::size_t used = 0;
    std::string error;
    EXPECT_EQ(DecodeHandOver(stream.substr(0, cut), out, used, error), THandOverDecode::kNeedMore)
        << cut;
  }
  THandOverMessage out;
  std::size_t used = 0;
  std::string error;
  ASSERT_EQ(DecodeHandOver(stream, out, used, error), THandOverDecode::kOk) << error;
  EXPECT_EQ(used, frame.size());
  EXPECT_EQ(out.Files, m.Files);
  EXPECT_EQ(out.ActivationToken, m.ActivationToken);
  // Decoding the rest gives the empty message, so Files is replaced, not appended to.
  ASSERT_EQ(DecodeHandOver(std::string_view(stream).substr(used), out, used, error),
            THandOverDecode::kOk);
  EXPECT_TRUE(out.Files.empty());
}

// Each bad path is paired with a valid "/ok", and one bad path is enough for the whole encoding to
// come back empty; the last one is one byte over kMaxHandOverPath because of its leading "/".
TEST(HandOverMessage, SenderRefusesPathsThatCannotTravel) {
  for (std::string bad : {std::string(""), std::string("relative/a.txt"), std::string("a"),
                          std::string("/a\0b", 4), "/" + std::string(kMaxHandOverPath, 'a')}) {
    THandOverMessage m;
    m.Files = {"/ok", bad};
    EXPECT_EQ(EncodeHandOver(m), "") << bad;
  }
}

TEST(HandOverMessage, ReceiverRefusesBrokenFrames) {
  auto path = [](std::string_view p) {
    return U32(static_cast<std::uint32_t>(p.size())) + std::string(p);
  };
  // The magic "PORO1" followed by a zero-length token; the next four bytes are the file count.
  const std::string head = "PORO1" + U32(0);
  struct Case {
    const char* what;
    std::string frame;
  } cases[] = {
      {"relative path", Frame(head + U32(1) + path("a.txt"))},
      {"NUL in path", Frame(head + U32(1) + path(std::string("/a\0b", 4)))},
      {"empty path", Frame(head + U32(1) + path(""))},
      {"wrong magic", Frame("PORO2" + U32(0) + U32(0))},
      {"count beyond the bytes", Frame(head + U32(2) + path("/a"))},
      {"path length beyond the frame", Frame(head + U32(1) + U32(100) + "/a")},
      {"bytes after the last path", Frame(head + U32(1) + path("/a") + "x")},
      {"too many files", Frame(head + U32(kMaxHandOverFiles + 1))},
      {"NUL in token", Frame("PORO1" + U32(1) + std::string(1, '\0') + U32(0))},
      {"huge length", U32(kMaxHandOverPayload + 1)},
  };
  // Every broken frame must be refused with an error text; "huge length" is only a four-byte
  // header, so a length above kMaxHandOverPayload is refused before any payload arrives.
  for (const Case& c : cases) {
    THandOverMessage out;
    std::size_t used = 0;
    std::string error;
    EXPECT_EQ(DecodeHandOver(c.frame, out, used, error), THandOverDecode::kRefused) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

// Relative names are joined to cwd and ".", ".." and doubled slashes are resolved on the text
// alone: "link/../f" in "/w" gives "/w/f", ".." stops at "/", and an empty name or empty cwd gives
// "".
TEST(ExactFileName, AbsoluteAndNormalisedWithoutResolvingLinks) {
  struct Case {
    const char* name;
    const char* cwd;
    const char* out;
  } cases[] = {
      {"a.txt", "/home/u", "/home/u/a.txt"},
      {"./d/../a.txt", "/home/u", "/home/u/a.txt"},
      {"../../../../x", "/home/u", "/x"},
      {"/a//b/./c/", "/ignored", "/a/b/c"},
      {"/", "/", "/"},
      {"..", "/", "/"},
      {"link/../f", "/w", "/w/f"},
      {"日本語/ファイル.txt", "/home/u", "/home/u/日本語/ファイル.txt"},
      {"", "/home/u", ""},
      {"a", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExactFileName(c.name, c.cwd), c.out) << c.name << " in " << c.cwd;
  // The one-argument form uses the process's working directory; get_current_dir_name allocates the
  // string, hence the free.
  char* cwd = get_current_dir_name();
  EXPECT_EQ(ExactFileName("x"), std::string(cwd) + "/x");
  free(cwd);
}

}  // namespace
}  // namespace poro
