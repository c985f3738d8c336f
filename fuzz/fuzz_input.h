#pragma once
// Reads a fuzz input as a little program: bytes, small numbers and strings, never past its end.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace poro::fuzz {

class TFuzzInput {
 public:
  TFuzzInput(const std::uint8_t* data, std::size_t size)
      : s_(reinterpret_cast<const char*>(data), size) {}

  bool Empty() const { return pos_ >= s_.size(); }
  std::uint8_t Byte() { return pos_ < s_.size() ? static_cast<std::uint8_t>(s_[pos_++]) : 0; }
  // A number in [0, n).
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : Byte() % n; }
  // The bytes up to the next `sep` (not included) or the end.
  std::string_view Until(char sep) {
    const std::size_t from = pos_ < s_.size() ? pos_ : s_.size();
    std::size_t at = s_.find(sep, from);
    if (at == std::string_view::npos) at = s_.size();
    pos_ = at + 1;
    return s_.substr(from, at - from);
  }
  std::string_view Rest() {
    const std::size_t from = pos_ < s_.size() ? pos_ : s_.size();
    pos_ = s_.size();
    return s_.substr(from);
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

// A broken property: print what is wrong and abort, so that libFuzzer keeps the input.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

}  // namespace poro::fuzz
