// A window's worker thread: Stop asks the worker to end and waits for it; one that has already
// ended is joined at once; one busy in a call that does not return is left to end by itself,
// with nothing of the holder's in its hands. No thread is ended by force.

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include <gtest/gtest.h>

#include "tests/support/wait_until.h"
#include "ui/core/thread_holder.h"

namespace {

using namespace std::chrono_literals;

TEST(ThreadHolderTest, StopAsksTheWorkerToEndAndWaitsForIt) {
  CThreadHolder holder;
  EXPECT_FALSE(holder.IsRunning());
  std::atomic<int> rounds{0};
  ASSERT_TRUE(holder.Start("test-worker", [&rounds](const std::atomic<bool>& keepRunning) {
    ++rounds;
    keepRunning.wait(true);
  }));
  EXPECT_TRUE(holder.IsRunning());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return rounds.load() > 0; }));
  // A worker that listens ends long before the holder would give up on it.
  holder.Stop(std::chrono::hours(1));
  EXPECT_FALSE(holder.IsRunning());
  EXPECT_FALSE(holder.WorkerBusy()) << "the worker has ended";
  holder.Stop();  // a second stop does nothing
}

TEST(ThreadHolderTest, AWorkerThatEndedByItselfIsJoinedAtOnce) {
  CThreadHolder holder;
  ASSERT_TRUE(holder.Start("test-worker", [](const std::atomic<bool>&) {}));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !holder.WorkerBusy(); }));
  EXPECT_TRUE(holder.IsRunning()) << "the flag stays until Stop";
  const auto start = std::chrono::steady_clock::now();
  holder.Stop(std::chrono::hours(1));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(holder.IsRunning());
}

// A worker blocked in a call (here: waiting for the test) is not killed: the holder goes on
// without it, and the worker ends later with only its own copies.
TEST(ThreadHolderTest, ABlockedWorkerIsLeftToEndByItself) {
  auto release = std::make_shared<std::promise<void>>();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  {
    CThreadHolder holder;
    std::shared_future<void> released = release->get_future().share();
    ASSERT_TRUE(holder.Start("test-blocked", [released, ended](const std::atomic<bool>&) {
      released.wait();
      ended->store(true);
    }));
    holder.Stop(0ms);
    EXPECT_FALSE(holder.IsRunning());
    EXPECT_FALSE(ended->load());
  }  // the holder is gone; the worker still waits
  release->set_value();
  EXPECT_TRUE(testsupport::WaitUntil([&] { return ended->load(); }));
}

TEST(ThreadHolderTest, StartingAgainStopsTheWorkerFirst) {
  CThreadHolder holder;
  std::atomic<int> running{0};
  const auto body = [&running](const std::atomic<bool>& keepRunning) {
    ++running;
    keepRunning.wait(true);
    --running;
  };
  ASSERT_TRUE(holder.Start("test-worker", body));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return running.load() == 1; }));
  ASSERT_TRUE(holder.Start("test-worker", body));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return running.load() == 1 && holder.WorkerBusy(); }));
  holder.Stop(std::chrono::hours(1));
  EXPECT_EQ(running.load(), 0);
}

}  // namespace
