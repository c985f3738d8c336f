// The About window's texts: the processor line, the clock from two readings, the system line.
#include "workspace/about_info.h"

#include <gtest/gtest.h>

namespace poro {
namespace {

TEST(AboutInfo, CpuLineSaysUnknownForNoRealClock) {
  struct Case {
    std::int64_t mhz;
    const char* line;
  };
  const Case cases[] = {
      {-1, "CPU:不明"}, {0, "CPU:不明"},       {-12345, "CPU:不明"},
      {1, "CPU:1MHz"},  {2995, "CPU:2995MHz"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CpuLine(c.mhz), c.line) << c.mhz;
}

TEST(AboutInfo, ClockIsTicksPerMicrosecondRounded) {
  // 2,000 ms at 2,994.6 ticks per microsecond.
  EXPECT_EQ(ClockMHz({1000, 5000}, {1000 + 5'989'200'000ull, 7000}), 2995);
  EXPECT_EQ(ClockMHz({0, 0}, {2'001'499'000ull, 2001}), 1000);  // 1000.25: down
  EXPECT_EQ(ClockMHz({0, 0}, {1'500'000ull, 1000}), 2);         // 1.5: up
  // No time passed, time ran back, or the counter did not move: unknown, never a division by 0.
  EXPECT_EQ(ClockMHz({10, 500}, {99999, 500}), -1);
  EXPECT_EQ(ClockMHz({10, 500}, {99999, 400}), -1);
  EXPECT_EQ(ClockMHz({99999, 0}, {10, 2000}), -1);
  EXPECT_EQ(CpuLine(ClockMHz({5, 5}, {5, 5})), "CPU:不明");
}

TEST(AboutInfo, ReadingsAgreeWithTheCounterCheck) {
  const auto a = ReadClockSample();
  EXPECT_EQ(a.has_value(), HasTimeStampCounter());
  if (a) {
    const auto b = ReadClockSample();
    ASSERT_TRUE(b.has_value());
    EXPECT_GE(b->Counter, a->Counter);
    EXPECT_GE(b->Milliseconds, a->Milliseconds);
  }
}

TEST(AboutInfo, OsDescriptionNamesSystemAndKernel) {
  EXPECT_EQ(OsDescription("Debian GNU/Linux 12 (bookworm)", "linux", "6.1.0-18-amd64"),
            "Debian GNU/Linux 12 (bookworm) [linux 6.1.0-18-amd64]");
  EXPECT_EQ(OsDescription("", "linux", "6.1"), "linux 6.1");
  EXPECT_EQ(OsDescription("Linux", "", ""), "Linux");
  EXPECT_EQ(OsDescription("", "", ""), "");
}

}  // namespace
}  // namespace poro
