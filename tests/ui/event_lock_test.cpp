#include "ui/core/event_lock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/support/log_capture.h"

namespace {

using namespace std::chrono_literals;

// Waits up to two seconds of real time for the flag.
bool Eventually(const std::atomic<bool>& flag) {
  for (int i = 0; i < 200 && !flag; ++i) std::this_thread::sleep_for(10ms);
  return flag;
}

TEST(EventLockTest, OneThreadNeverBlocks) {
  CEventLock lock;
  EXPECT_EQ(lock.Count(), 0);
  lock.Enter();
  EXPECT_EQ(lock.Count(), 2);
  lock.Leave();
  lock.Enter();
  lock.Leave();
  EXPECT_EQ(lock.Count(), 1);
}

TEST(EventLockTest, SecondTakerWaitsForTheFirstsLeave) {
  CEventLock lock;
  int guarded = 0;  // written only under the lock, so the sanitizer sees no race
  lock.Enter();
  std::atomic<bool> entered{false};
  std::thread second([&] {
    lock.Enter();
    entered = true;
    guarded += 1;
    lock.Leave();
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(entered);
  guarded += 10;
  lock.Leave();
  second.join();
  EXPECT_TRUE(entered);
  lock.Enter();
  EXPECT_EQ(guarded, 11);
  lock.Leave();
  EXPECT_EQ(lock.Count(), 1);
}

TEST(EventLockTest, HoldsAreExclusiveUnderContention) {
  CEventLock lock;
  int counter = 0;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  auto work = [&] {
    for (int i = 0; i < 2000; ++i) {
      lock.Enter();
      if (++inside > 1) overlapped = true;
      ++counter;
      --inside;
      lock.Leave();
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(counter, 4000);
  EXPECT_EQ(lock.Count(), 1);
}

// A lock held for a long time is reported, never taken from its holder: the waiting thread gets
// it only when the holder leaves.
TEST(EventLockTest, StaleCheckNeverBreaksAHeldLock) {
  platform::Clock& clock = platform::GetClock();
  clock.SetScale(0);
  CEventLock lock;
  EXPECT_FALSE(lock.ReleaseIfStale());  // never taken

  lock.Enter();
  std::atomic<bool> entered{false};
  std::thread second([&] {
    lock.Enter();
    entered = true;
    lock.Leave();
  });
  clock.Step(10'000);
  EXPECT_FALSE(lock.ReleaseIfStale());
  clock.Step(1'000);
  EXPECT_TRUE(lock.ReleaseIfStale());
  EXPECT_TRUE(lock.ReleaseIfStale());
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(entered);

  lock.Leave();
  EXPECT_TRUE(Eventually(entered));
  second.join();
  EXPECT_FALSE(lock.ReleaseIfStale());  // free again
  clock.Reset();
}

TEST(EventLockTest, SignalWakesOneWaiterOnce) {
  CEventLock lock;
  lock.Signal();
  lock.Wait();  // a signal given before the wait is kept for it
  std::atomic<bool> woke{false};
  std::thread waiter([&] {
    lock.Wait();
    woke = true;
  });
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(woke);
  lock.Signal();
  EXPECT_TRUE(Eventually(woke));
  waiter.join();
}

TEST(EventLockTest, OnlyTracedCallsWriteLines) {
  CEventLock lock;
  testsupport::StartLogCapture();
  lock.Enter();
  lock.Leave();
  lock.EnterTraced("list");
  lock.LeaveTraced("list");
  EXPECT_EQ(testsupport::TakeLogCapture(), "Enter: list\nLeave: list\n");
}

}  // namespace
