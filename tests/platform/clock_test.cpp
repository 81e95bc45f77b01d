#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/thread_state.h"

namespace {

using platform::Clock;

TEST(Clock, StepMovesTimeAndWakesAFrozenSleeper) {
  Clock clock;
  clock.SetScale(0);
  const int64_t start = clock.NowMs();
  std::atomic<bool> woke{false};
  std::atomic<pid_t> sleeperId{0};
  std::thread sleeper([&] {
    sleeperId = testsupport::CurrentThreadId();
    clock.SleepMs(30000);
    woke = true;
  });
  // The thread may start late: the steps below count for it once it sleeps.
  ASSERT_TRUE(clock.WaitForSleepers(1, testsupport::kWaitBoundMs));
  EXPECT_FALSE(woke);
  clock.Step(10000);
  // Woken by the step, it looks at the time and sleeps again; it would end if it took the step
  // for the whole sleep.
  EXPECT_TRUE(testsupport::WaitUntilAsleep(sleeperId));
  EXPECT_FALSE(woke) << "only a third of the sleep has passed";
  clock.Step(20000);
  sleeper.join();
  EXPECT_TRUE(woke);
  EXPECT_EQ(clock.NowMs() - start, 30000);
  EXPECT_FALSE(clock.WaitForSleepers(1, 0)) << "nobody sleeps any more";
}

TEST(Clock, ScaleMakesLongPeriodsShort) {
  Clock clock;
  clock.SetScale(1000);
  auto before = std::chrono::steady_clock::now();
  const int64_t start = clock.NowMs();
  EXPECT_TRUE(clock.SleepMs(60000));
  auto realMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  EXPECT_GE(clock.NowMs() - start, 60000);
  EXPECT_LT(realMs.count(), 2000);
}

// A sleeper woken by its stopper: the clearing of its flag counts only with the wake that follows,
// and the end of the period ends it as any sleep.
TEST(Clock, ASleepUntilWokenEndsAtItsStopOrItsEnd) {
  Clock clock;
  clock.SetScale(0);
  std::atomic<bool> running{true};
  std::atomic<int> result{-1};
  std::thread sleeper([&] { result = clock.SleepUntilWoken(1000000, running) ? 1 : 0; });
  ASSERT_TRUE(clock.WaitForSleepers(1, 10000));
  running = false;
  clock.Wake();
  sleeper.join();
  EXPECT_EQ(result, 0);

  running = true;
  std::thread ended([&] { result = clock.SleepUntilWoken(5000, running) ? 1 : 0; });
  ASSERT_TRUE(clock.WaitForSleepers(1, 10000));
  clock.Step(5000);
  ended.join();
  EXPECT_EQ(result, 1);
}

TEST(Clock, OnlyAClockNeverSteppedOrScaledRunsInRealTime) {
  Clock clock;
  EXPECT_TRUE(clock.RunsInRealTime());
  clock.SetScale(1);
  EXPECT_TRUE(clock.RunsInRealTime());
  clock.Step(1);
  EXPECT_FALSE(clock.RunsInRealTime());
  clock.Reset();
  EXPECT_TRUE(clock.RunsInRealTime());
  clock.SetScale(100);
  EXPECT_FALSE(clock.RunsInRealTime());
}

TEST(Clock, WallTimeFollowsSteps) {
  Clock clock;
  clock.SetScale(0);
  time_t wall = clock.WallSeconds();
  clock.Step(86400 * 1000LL);
  EXPECT_EQ(clock.WallSeconds(), wall + 86400);
}

}  // namespace
