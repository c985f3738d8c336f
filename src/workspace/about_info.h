#pragma once
// What the About and splash windows say: the version, the processor clock measured from the
// time-stamp counter, and the operating system's description.

#include <cstdint>
#include <optional>
#include <string>

namespace poro {

inline constexpr const char* kVersionText = "Ver.0.95";
// The scrolling line of the About window starts with the mode the program runs in.
inline constexpr const char* kAboutMessage =
    "通常モードで動作中　…　ぽろエディタは Shift-JIS のテキストを、編集したところ以外は一バイトも"
    "変えずに読み書きします。　ご意見・ご感想をお待ちしています。";

// One reading of the time-stamp counter with the millisecond clock beside it.
struct TClockSample {
  std::uint64_t Counter = 0;
  std::int64_t Milliseconds = 0;
};

// True when the processor has a time-stamp counter (the identification instruction exists and
// reports feature bit 4).
bool HasTimeStampCounter();
// A reading now; nothing when there is no counter to read.
std::optional<TClockSample> ReadClockSample();
// The clock in MHz between two readings, to the nearest integer: counter ticks per
// microsecond. -1 when it cannot be told (no time passed, the counter went back).
std::int64_t ClockMHz(const TClockSample& start, const TClockSample& end);
// The About window's line: "CPU:" + value + "MHz", or "CPU:不明" for a value that is not a
// real clock (0, -1, ...).
std::string CpuLine(std::int64_t mhz);
// Shown while the measurement runs.
inline constexpr const char* kCpuMeasuring = "CPU:計測中…";

// The operating system in one line: its name, and the kernel in brackets when known
// ("Debian GNU/Linux 12 (bookworm) [linux 6.1.0]").
std::string OsDescription(const std::string& product_name, const std::string& kernel_type,
                          const std::string& kernel_version);

}  // namespace poro
