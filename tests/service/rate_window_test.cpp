/*
 * Checks the meter that tells a sender how many seconds to sleep so that its bytes keep to a
 * limit. A table feeds frames to one window per case and compares the sleep after each frame, then
 * the rate and the byte count left at the end. Separate tests cover bytes counted without a limit
 * check and a limit that changes midway. The times are passed in as arguments, so no test has to
 * wait.
 */
#include "service/messages/rate_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr time_t kStart = 1'700'000'000;

struct Step {
  uint32_t bytes;
  time_t secondsIn;       // seconds after the window's first start
  int64_t expectedSleep;  // seconds
};

struct WindowCase {
  const char* name;
  uint32_t limit;
  std::vector<Step> steps;
  uint32_t expectedRate;
  uint64_t expectedBytes;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class RateWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(RateWindowTest, SleepsAndMeasures) {
  const WindowCase& c = GetParam();
  RateWindow window(kStart);
  window.SetLimit(c.limit, kStart);
  // The steps share one window, so each expected sleep depends on the bytes and times of the steps
  // before it.
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    EXPECT_EQ(window.AddLimited(step.bytes, kStart + step.secondsIn), step.expectedSleep) << c.name << " step " << i;
  }
  EXPECT_EQ(window.Rate(), c.expectedRate) << c.name;
  EXPECT_EQ(window.Bytes(), c.expectedBytes) << c.name;
}

// The sleep is the window's bytes / limit less the seconds gone, in whole seconds and not below 0:
// 500 bytes after 2 seconds give 5 - 2 = 3, while 150 give 1 - 2 and so 0. At 10 seconds the rate
// becomes (300 + 700) / 10 = 100 and the byte count restarts. The two frames of 4'000'000'000 add
// up to more than 32 bits hold.
INSTANTIATE_TEST_SUITE_P(
    Table, RateWindowTest,
    ::testing::Values(
        WindowCase{"under the limit in the first second", 100, {{50, 0, 0}, {50, 0, 0}}, 0, 100},
        WindowCase{"over the limit in the first second sleeps bytes / limit", 100, {{50, 0, 0}, {200, 0, 2}}, 0, 250},
        WindowCase{"over the limit later sleeps until the window's rate fits", 100, {{500, 2, 3}}, 0, 500},
        WindowCase{"under the limit later", 100, {{150, 2, 0}}, 0, 150},
        WindowCase{"the window closes after 10 seconds", 100, {{300, 1, 2}, {700, 10, 0}}, 100, 0},
        WindowCase{"closing an over-limit window still sleeps", 100, {{2000, 10, 10}}, 200, 0},
        WindowCase{"limit 0 means no limit", 0, {{4'000'000'000u, 0, 0}, {4'000'000'000u, 1, 0}}, 0, 8'000'000'000ull},
        WindowCase{"limit 0 still measures the rate", 0, {{1000, 3, 0}, {1000, 10, 0}}, 200, 0},
        WindowCase{"a new window starts where the old one closed", 100, {{500, 10, 0}, {50, 11, 0}}, 50, 50}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return "Case" + std::to_string(info.index); });

TEST(RateWindow, AddNeverClosesTheWindow) {
  RateWindow window(kStart);
  window.SetLimit(1, kStart);
  // Add gets no time, so it has nothing to close a window by; the rate stays 0 because no window
  // has closed.
  window.Add(1000);
  window.Add(1000);
  EXPECT_EQ(window.Bytes(), 2000u);
  EXPECT_EQ(window.Start(), kStart);
  EXPECT_EQ(window.Rate(), 0u);
}

// A peer limited after a fast start: the bytes sent before the limit do not count against it, so
// the next frame waits only for its own bytes; the rate measured before stays until the next
// window closes. The same limit again changes nothing.
TEST(RateWindow, ALimitSetLaterCountsFromTheChange) {
  RateWindow window(kStart);
  EXPECT_EQ(window.AddLimited(2'000'000, kStart), 0);
  EXPECT_EQ(window.AddLimited(3'000'000, kStart + 10), 0);  // closes the window: 500 000 a second
  EXPECT_EQ(window.AddLimited(2'000'000, kStart + 12), 0);
  window.SetLimit(8192, kStart + 12);
  EXPECT_EQ(window.Start(), kStart + 12);
  EXPECT_EQ(window.Bytes(), 0u);
  EXPECT_EQ(window.Rate(), 500'000u);
  EXPECT_EQ(window.AddLimited(60'000, kStart + 12), 7);  // 60 000 / 8 192, not minutes
  window.SetLimit(8192, kStart + 19);
  EXPECT_EQ(window.Start(), kStart + 12) << "the same limit keeps the window";
  EXPECT_EQ(window.AddLimited(60'000, kStart + 19), 7);  // 120 000 / 8 192 + 12 - 19
}

}  // namespace
