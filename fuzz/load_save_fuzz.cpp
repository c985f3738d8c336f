// Load and save identity: bytes in, LoadFromFile, SaveToFile; the file written holds the same
// bytes up to the first 0x1A, with every line end (CR LF, a lone CR, a lone LF) written as
// CR LF, with word wrap off or on at any fold width.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_input.h"
#include "text/editor_screen_strings.h"
#include "text/editor_strings.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path dir = [] {
    // Saving flushes to disk; in memory that costs nothing.
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("poro-fuzz-load-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

std::string Expected(std::string_view in) {
  if (std::size_t eof = in.find('\x1A'); eof != std::string_view::npos) in = in.substr(0, eof);
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '\r') {
      out += "\r\n";
      if (i + 1 < in.size() && in[i + 1] == '\n') ++i;
    } else if (in[i] == '\n') {
      out += "\r\n";
    } else {
      out.push_back(in[i]);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  poro::fuzz::TFuzzInput in(data, size);
  const std::uint8_t mode = in.Byte();
  const std::string_view text = in.Rest();
  const fs::path src = Folder() / "in.txt", dst = Folder() / "out.txt";
  {
    std::ofstream f(src, std::ios::binary | std::ios::trunc);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  poro::TEditorScreenStrings doc;
  if (mode & 1) {
    doc.WrapOption().SetWrapByte(20 + mode % 64);
    doc.WrapOption().SetWordBreak((mode & 2) != 0);
    doc.SetWordWrap(true);
  }
  poro::TEditorStrings lines(doc);
  lines.LoadFromFile(src.string());
  lines.SaveToFile(dst.string());
  std::ifstream back(dst, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
  if (saved != Expected(text)) poro::fuzz::Broken("saved bytes differ from the loaded ones");
  if (lines.GetTextStr() != saved) poro::fuzz::Broken("GetTextStr differs from the saved file");
  return 0;
}
