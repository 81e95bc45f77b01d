#include "common/net/deadline.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"
#include "tests/support/wait_until.h"

namespace {

class DeadlineTest : public ::testing::Test {
 protected:
  platform::Clock clock_;
};

TEST_F(DeadlineTest, ClockDeadlineFollowsStepsNotRealTime) {
  clock_.SetScale(0);
  const net::Deadline deadline = net::Deadline::OnClock(clock_, 10000);
  // Real time goes by; the stopped clock does not.
  const net::Deadline realTime = net::Deadline::RealTime(20);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return realTime.Passed(); }));
  EXPECT_FALSE(deadline.Passed());
  EXPECT_EQ(deadline.NextSliceMs(), net::Deadline::kSliceMs) << "a frozen clock is looked at every slice";
  clock_.Step(9999);
  EXPECT_FALSE(deadline.Passed());
  clock_.Step(1);
  EXPECT_TRUE(deadline.Passed());
  EXPECT_EQ(deadline.NextSliceMs(), 0);
}

TEST_F(DeadlineTest, SlicesShrinkToTheRealTimeLeft) {
  clock_.SetScale(1000);  // 10 s of clock time are 10 ms of real time
  const int slice = net::Deadline::OnClock(clock_, 10000).NextSliceMs();
  EXPECT_GE(slice, 1);
  EXPECT_LE(slice, 10);
  EXPECT_LE(net::Deadline::RealTime(30).NextSliceMs(), 30);
  EXPECT_EQ(net::Deadline::RealTime(60000).NextSliceMs(), net::Deadline::kSliceMs);
  EXPECT_EQ(net::Deadline::Never().NextSliceMs(), net::Deadline::kSliceMs);
  EXPECT_FALSE(net::Deadline::OnClock(clock_, -1).Passed()) << "a negative time means no limit";
  EXPECT_TRUE(net::Deadline::RealTime(0).Passed());
}

// A wait that its stop wakes through its descriptors is handed to the system whole while the
// clock runs as real time, and cut into slices like any other once the clock is stepped or scaled.
TEST_F(DeadlineTest, AWokenWaitIsOneSliceOnlyOnARealTimeClock) {
  clock_.Reset();
  EXPECT_GT(net::Deadline::OnClockWoken(clock_, 60000).NextSliceMs(), 59000);
  EXPECT_EQ(net::Deadline::OnClockWoken(clock_, -1).NextSliceMs(), -1) << "no limit: one wait with none";
  EXPECT_EQ(net::Deadline::OnClock(clock_, 60000).NextSliceMs(), net::Deadline::kSliceMs);
  clock_.SetScale(0);
  EXPECT_EQ(net::Deadline::OnClockWoken(clock_, 60000).NextSliceMs(), net::Deadline::kSliceMs);
  EXPECT_EQ(net::Deadline::OnClockWoken(clock_, -1).NextSliceMs(), net::Deadline::kSliceMs);
}

// A wait that looks at no stop flag has nothing to look at between slices: on real time it is one
// wait, on a stepped clock it is still cut into slices.
TEST_F(DeadlineTest, AWaitWithoutAStopFlagIsOneSliceOnRealTime) {
  clock_.Reset();
  EXPECT_GT(net::Deadline::RealTime(60000).NextSliceMs(false), 59000);
  EXPECT_EQ(net::Deadline::Never().NextSliceMs(false), -1);
  EXPECT_GT(net::Deadline::OnClock(clock_, 60000).NextSliceMs(false), 59000);
  EXPECT_EQ(net::Deadline::RealTime(60000).NextSliceMs(true), net::Deadline::kSliceMs);
  clock_.SetScale(0);
  EXPECT_EQ(net::Deadline::OnClock(clock_, 60000).NextSliceMs(false), net::Deadline::kSliceMs);
}

TEST_F(DeadlineTest, WithinTakesTheEarlierEnd) {
  clock_.SetScale(0);
  const net::Deadline late = net::Deadline::OnClock(clock_, 5000);
  const net::Deadline early = late.Within(100);
  const net::Deadline same = early.Within(60000);
  const net::Deadline bounded = net::Deadline::OnClock(clock_, -1).Within(100);
  clock_.Step(100);
  EXPECT_TRUE(early.Passed());
  EXPECT_TRUE(same.Passed()) << "a later limit does not extend a deadline";
  EXPECT_TRUE(bounded.Passed());
  EXPECT_FALSE(late.Passed());
}

}  // namespace

namespace {

// A real-time deadline never passes before its whole time has gone by on the steady clock (a
// caller's own deadline, computed at a finer grain, must not be reached after the wait ended).
TEST(RealTimeDeadline, NeverPassesEarly) {
  for (int round = 0; round < 50; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const net::Deadline deadline = net::Deadline::RealTime(2);
    while (!deadline.Passed()) {
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2)) << "round " << round;
  }
}

}  // namespace
