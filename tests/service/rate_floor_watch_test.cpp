#include "service/transfer/rate_floor_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "platform/clock.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int64_t kWindowMs = 60000;
constexpr uint64_t kFloor = 60 * 1024;

// A watch on a clock that moves only when stepped, and the cuts it made.
class RateFloorWatchTest : public ::testing::Test {
 protected:
  // The clock stands before the first window begins.
  RateFloorWatchTest() {
    clock_.SetScale(0);
    watch_.emplace(clock_, kWindowMs, kFloor, [this] { ++cuts_; });
  }

  // Steps the clock, then waits until the watch has looked at it (every thread of the test
  // sleeps again); the cuts so far.
  int StepAndSettle(int64_t ms) {
    clock_.Step(ms);
    EXPECT_TRUE(testsupport::WaitUntilIdle());
    return cuts_.load();
  }

  platform::Clock clock_;
  std::atomic<int> cuts_{0};
  std::optional<RateFloorWatch> watch_;
};

// Less than the floor in a window is cut once, when the window ends and not before.
TEST_F(RateFloorWatchTest, AWindowBelowTheFloorIsCutOnceAtItsEnd) {
  watch_->Count(kFloor - 1);
  EXPECT_EQ(StepAndSettle(kWindowMs - 1), 0);
  EXPECT_FALSE(watch_->TooSlow());
  EXPECT_EQ(StepAndSettle(1), 1);
  EXPECT_TRUE(watch_->TooSlow());
  EXPECT_EQ(StepAndSettle(3 * kWindowMs), 1);
}

// Each window counts its own bytes: a fast start does not carry a later trickle.
TEST_F(RateFloorWatchTest, AWindowAtTheFloorPassesAndTheNextCountsAfresh) {
  watch_->Count(kFloor);
  EXPECT_EQ(StepAndSettle(kWindowMs), 0);
  watch_->Count(kFloor - 1);
  EXPECT_EQ(StepAndSettle(kWindowMs), 1);
}

// The downloader's own work (a slow disk, the check of resumed blocks) is not the server's:
// while paused the window stands still, however long.
TEST_F(RateFloorWatchTest, TimePausedDoesNotCount) {
  watch_->Pause();
  watch_->Pause();  // nested: the outer pause holds
  EXPECT_EQ(StepAndSettle(10 * kWindowMs), 0);
  watch_->Resume();
  EXPECT_EQ(StepAndSettle(kWindowMs), 0);
  watch_->Resume();
  EXPECT_EQ(StepAndSettle(kWindowMs - 1), 0);
  EXPECT_EQ(StepAndSettle(1), 1);
}

}  // namespace
