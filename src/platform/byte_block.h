#pragma once
// A byte buffer that is not zero-filled when it is made: whole files are read straight into one
// and row lists adopt it as row storage, so loading touches the bytes once.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace poro {

// Memory for large arrays: big blocks are aligned for and advised to use huge pages, which
// makes first touching them (reading a file into them) several times cheaper.
void* AllocateLarge(std::size_t bytes);

struct TFreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

struct TByteBlock {
  std::unique_ptr<char[], TFreeDeleter> Data;
  std::size_t Size = 0;

  static TByteBlock Allocate(std::size_t size) {
    return {std::unique_ptr<char[], TFreeDeleter>(static_cast<char*>(AllocateLarge(size))), size};
  }
  static TByteBlock Copy(std::string_view s) {
    TByteBlock b = Allocate(s.size());
    if (!s.empty()) std::memcpy(b.Data.get(), s.data(), s.size());
    return b;
  }
  std::string_view View() const { return {Data.get(), Size}; }
  char* data() { return Data.get(); }
  // Shortens the block (its storage stays).
  void Truncate(std::size_t size) { Size = size < Size ? size : Size; }
};

}  // namespace poro
