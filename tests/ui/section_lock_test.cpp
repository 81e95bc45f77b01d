#include "ui/core/section_lock.h"

#include <future>

#include <gtest/gtest.h>

namespace {

// Whether another thread can take the lock now (it lets go again at once).
bool FreeForAnotherThread(CSectionLock& lock) {
  return std::async(std::launch::async,
                    [&lock] {
                      if (!lock.TryEnter()) return false;
                      lock.Leave();
                      return true;
                    })
      .get();
}

// A guard holds its lock for its block, and its holder may take the lock again inside it. A copy
// of a held lock, made or assigned, is a fresh lock: nobody holds it, and taking it leaves the
// original's hold alone.
TEST(SectionLockTest, AGuardHoldsItsBlockAndACopyIsAFreshLock) {
  CSectionLock lock;
  CSectionLock assigned;
  {
    CCritSecGuard guard(lock);
    EXPECT_FALSE(FreeForAnotherThread(lock));
    {
      CCritSecGuard again(lock);  // the holder enters again
    }
    EXPECT_FALSE(FreeForAnotherThread(lock)) << "still held by the outer guard";

    CSectionLock copy(lock);
    assigned = lock;
    EXPECT_TRUE(FreeForAnotherThread(copy));
    EXPECT_TRUE(FreeForAnotherThread(assigned));
    CCritSecGuard copyGuard(copy);
    EXPECT_FALSE(FreeForAnotherThread(copy));
    EXPECT_FALSE(FreeForAnotherThread(lock));
  }
  EXPECT_TRUE(FreeForAnotherThread(lock));
  EXPECT_TRUE(FreeForAnotherThread(assigned));
}

}  // namespace
