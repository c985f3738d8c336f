// Large allocations for byte blocks, advised to use huge pages.
#include "platform/byte_block.h"
#include "platform/discard_copy.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include <new>

namespace poro {

// Memory from here must be released with std::free, as TFreeDeleter does. A zero size gives
// nullptr without throwing, and a failed allocation throws std::bad_alloc.
void* AllocateLarge(std::size_t bytes) {
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  if (bytes == 0) return nullptr;
  void* p = nullptr;
  if (bytes >= 2 * kHuge) {
    // aligned_alloc wants a size that is a multiple of the alignment: 5,000,000 bytes rounds up to
    // three 2 MiB units, 6,291,456.
    const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
    p = std::aligned_alloc(kHuge, rounded);
#ifdef MADV_HUGEPAGE
    if (p) ::madvise(p, rounded, MADV_HUGEPAGE);
#endif
  } else {
    p = std::malloc(bytes);
  }
  if (!p) throw std::bad_alloc();
  return p;
}

void CopyAndDiscard(void* to, void* from, std::size_t bytes) {
  constexpr std::size_t kStep = std::size_t{2} << 20;
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  auto* dst = static_cast<char*>(to);
  auto* src = static_cast<char*>(from);
  // Pages before `from` are not ours to drop: start at the first whole page.
  std::uintptr_t dropped = (reinterpret_cast<std::uintptr_t>(src) + page - 1) / page * page;
  // Copies in 2 MiB steps, and after each step hands the whole source pages copied so far back to
  // the system, so the source's contents are gone afterwards. A trailing partial page is never
  // dropped.
  for (std::size_t off = 0; off < bytes; off += kStep) {
    const std::size_t n = bytes - off < kStep ? bytes - off : kStep;
    std::memcpy(dst + off, src + off, n);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(src) + off + n) / page * page;
    if (end > dropped) {
      ::madvise(reinterpret_cast<void*>(dropped), end - dropped, MADV_DONTNEED);
      dropped = end;
    }
  }
}

}  // namespace poro
