#include "ui/views/core/worker_thread.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/thread_name.h"
#include "tests/support/wait_until.h"

namespace {

TEST(WorkerThreadTest, AJobStopsWhenAskedAndIsJoined) {
  WorkerThread worker("test-worker");
  EXPECT_FALSE(worker.Finished());
  EXPECT_TRUE(worker.Stop(0)) << "nothing ran";
  auto name = std::make_shared<std::string>();
  std::atomic<bool> started{false};
  ASSERT_TRUE(worker.Start([name, &started](const std::atomic<bool>& stop) {
    *name = platform::ThisThreadName();
    started = true;
    stop.wait(false);
  }));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return started.load(); }));
  EXPECT_TRUE(worker.Running());
  EXPECT_FALSE(worker.Start([](const std::atomic<bool>&) {})) << "one job at a time";
  // The job looks at its flag: it ends within the wait, and is joined.
  EXPECT_TRUE(worker.Stop(60000));
  EXPECT_TRUE(worker.Finished());
  EXPECT_FALSE(worker.Running());
  EXPECT_EQ(*name, "test-worker");
  // A job that ended by itself is joined at the next start.
  ASSERT_TRUE(worker.Start([](const std::atomic<bool>&) {}));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return worker.Finished(); }));
  ASSERT_TRUE(worker.Start([](const std::atomic<bool>&) {}));
}

// A job blocked in a call it cannot leave is let go with its own copies: it runs on after its
// worker (and everything the test made for it but its copies) is gone, and ends by itself.
TEST(WorkerThreadTest, ABlockedJobIsLetGoWithItsOwnCopies) {
  auto release = std::make_shared<std::promise<void>>();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  {
    WorkerThread worker("blocked");
    std::string input = "its own copy";
    std::shared_future<void> released = release->get_future().share();
    ASSERT_TRUE(worker.Start([released, ended, input](const std::atomic<bool>&) {
      // Deaf to the stop flag, as a library call is.
      released.wait();
      EXPECT_EQ(input, "its own copy");
      ended->store(true);
    }));
    EXPECT_FALSE(worker.Stop(20));
    EXPECT_FALSE(worker.Running());
    input = "changed";
  }
  release->set_value();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return ended->load(); }));
}

}  // namespace
