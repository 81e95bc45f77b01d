/*
 * Exercises CEventLock from a single thread and from competing threads, both as an exclusive lock
 * and as a signal that one waiter uses up. Each test makes its own clock and lock. Where a thread
 * has to be blocked, the test first waits until Count reads 3 or the thread has published its id,
 * then until that thread is asleep, and only then checks that it has not got through. Helper
 * threads are joined before their test ends.
 */
#include "ui/core/event_lock.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/thread_state.h"

namespace {

using testsupport::WaitUntilAsleep;

bool Eventually(const std::atomic<bool>& flag) {
  return testsupport::WaitUntil([&] { return flag.load(); });
}

TEST(EventLockTest, OneThreadNeverBlocks) {
  platform::Clock clock;
  CEventLock lock(clock);
  EXPECT_EQ(lock.Count(), 0);
  lock.Enter();
  // The count is 0 before the first Enter, 1 once the lock is free again, 2 while held with nobody
  // waiting, and 3 with one waiter.
  EXPECT_EQ(lock.Count(), 2);
  lock.Leave();
  lock.Enter();
  lock.Leave();
  EXPECT_EQ(lock.Count(), 1);
}

TEST(EventLockTest, SecondTakerWaitsForTheFirstsLeave) {
  platform::Clock clock;
  CEventLock lock(clock);
  int guarded = 0;  // written only under the lock, so the sanitizer sees no race
  lock.Enter();
  std::atomic<bool> entered{false};
  std::atomic<pid_t> secondId{0};
  std::thread second([&] {
    // Stored before Enter, so the id is there to look up once Count reads 3.
    secondId = testsupport::CurrentThreadId();
    lock.Enter();
    entered = true;
    guarded += 1;
    lock.Leave();
  });
  EXPECT_TRUE(testsupport::WaitUntil([&] { return lock.Count() == 3; })) << "the second taker waits";
  // Without this the check below could pass merely because the second thread had not run yet.
  EXPECT_TRUE(WaitUntilAsleep(secondId));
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
  platform::Clock clock;
  CEventLock lock(clock);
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
  platform::Clock clock;
  // With scale 0 only Step moves the clock, so the held time is exact: 10,000 is not yet stale,
  // 11,000 is.
  clock.SetScale(0);
  CEventLock lock(clock);
  EXPECT_FALSE(lock.ReleaseIfStale());  // never taken

  lock.Enter();
  std::atomic<bool> entered{false};
  std::atomic<pid_t> secondId{0};
  std::thread second([&] {
    secondId = testsupport::CurrentThreadId();
    lock.Enter();
    entered = true;
    lock.Leave();
  });
  EXPECT_TRUE(testsupport::WaitUntil([&] { return lock.Count() == 3; })) << "the second taker waits";
  clock.Step(10'000);
  EXPECT_FALSE(lock.ReleaseIfStale());
  clock.Step(1'000);
  EXPECT_TRUE(lock.ReleaseIfStale());
  // Asking again gives the same answer, because the first call released nothing.
  EXPECT_TRUE(lock.ReleaseIfStale());
  // Woken by a released lock, the waiter would go on and end instead of sleeping again.
  EXPECT_TRUE(WaitUntilAsleep(secondId));
  EXPECT_FALSE(entered);

  lock.Leave();
  EXPECT_TRUE(Eventually(entered));
  second.join();
  EXPECT_FALSE(lock.ReleaseIfStale());  // free again
}

TEST(EventLockTest, SignalWakesOneWaiterOnce) {
  platform::Clock clock;
  CEventLock lock(clock);
  lock.Signal();
  lock.Wait();  // a signal given before the wait is kept for it
  std::atomic<bool> woke{false};
  std::atomic<pid_t> waiterId{0};
  std::thread waiter([&] {
    waiterId = testsupport::CurrentThreadId();
    lock.Wait();
    woke = true;
  });
  EXPECT_TRUE(testsupport::WaitUntil([&] { return waiterId != 0; }));
  EXPECT_TRUE(WaitUntilAsleep(waiterId)) << "the signal was used up: the waiter waits";
  EXPECT_FALSE(woke);
  lock.Signal();
  EXPECT_TRUE(Eventually(woke));
  waiter.join();
}

TEST(EventLockTest, OnlyTracedCallsWriteLines) {
  platform::Clock clock;
  CEventLock lock(clock);
  // Capture starts before the untraced pair, so its silence is checked too.
  testsupport::StartLogCapture();
  lock.Enter();
  lock.Leave();
  lock.EnterTraced("list");
  lock.LeaveTraced("list");
  EXPECT_EQ(testsupport::TakeLogCapture(), "Enter: list\nLeave: list\n");
}

}  // namespace
