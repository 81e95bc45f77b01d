#include "platform/thread_count.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(ThreadCount, FollowsAThreadFromItsStartToItsJoin) {
  std::thread warmUp([] {});  // a sanitizer may make a thread of its own with the first one
  warmUp.join();
  const int before = platform::ThreadCount();
  ASSERT_GE(before, 1);
  std::atomic<bool> release{false};
  std::thread worker([&] {
    while (!release.load()) std::this_thread::yield();
  });
  EXPECT_EQ(platform::ThreadCount(), before + 1);
  release.store(true);
  worker.join();
  EXPECT_EQ(platform::ThreadCount(), before);
}

}  // namespace
