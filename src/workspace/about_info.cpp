// What the About and splash windows say: version, processor clock and operating system.
#include "workspace/about_info.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
// Only x86 targets get this, and only they can read the counter; on any other target
// HasTimeStampCounter returns false and ReadClockSample gives nothing.
#define PORO_HAS_RDTSC 1
#endif

namespace poro {

bool HasTimeStampCounter() {
#ifdef PORO_HAS_RDTSC
  unsigned a = 0, b = 0, c = 0, d = 0;
  // __get_cpuid returns false when leaf 1 is unsupported; bit 4 of EDX in that leaf is the
  // time-stamp counter feature flag.
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  return (d & (1u << 4)) != 0;
#else
  return false;
#endif
}

std::optional<TClockSample> ReadClockSample() {
  if (!HasTimeStampCounter()) return std::nullopt;
  TClockSample s;
#ifdef PORO_HAS_RDTSC
  s.Counter = __rdtsc();
#endif
  s.Milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                       .count();
  return s;
}

std::int64_t ClockMHz(const TClockSample& start, const TClockSample& end) {
  // Example: 3,000,000,000 ticks over 1000 ms gives 3e9 / (1000 × 1000.0) = 3000 MHz, and the
  // added 0.5 rounds to the nearest integer before truncation.
  const std::int64_t ms = end.Milliseconds - start.Milliseconds;
  // This guards against dividing by zero, and against the unsigned subtraction wrapping round when
  // the counter went back.
  if (ms <= 0 || end.Counter <= start.Counter) return -1;
  const double ticks = static_cast<double>(end.Counter - start.Counter);
  const double mhz = ticks / (static_cast<double>(ms) * 1000.0);
  return static_cast<std::int64_t>(mhz + 0.5);
}

std::string CpuLine(std::int64_t mhz) {
  if (mhz <= 0) return "CPU:不明";
  return "CPU:" + std::to_string(mhz) + "MHz";
}

std::string OsDescription(const std::string& product_name, const std::string& kernel_type,
                          const std::string& kernel_version) {
  std::string kernel = kernel_type;
  // A version alone stands without a leading space; "linux" with "6.1.0" gives "linux 6.1.0".
  if (!kernel_version.empty()) kernel += (kernel.empty() ? "" : " ") + kernel_version;
  if (product_name.empty()) return kernel;
  if (kernel.empty()) return product_name;
  return product_name + " [" + kernel + "]";
}

}  // namespace poro
