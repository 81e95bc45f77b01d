// A window's worker thread: Stop asks the job to end and waits for it; one that has already
// ended is joined at once; one busy in a call that does not return is left to end by itself,
// with nothing of the holder's in its hands. No thread is ended by force.

#include "ui/core/thread_holder.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/thread_name.h"
#include "tests/support/wait_until.h"

namespace {

using namespace std::chrono_literals;

TEST(ThreadHolderTest, StopAsksTheJobToEndAndWaitsForIt) {
  CThreadHolder holder("test-worker");
  EXPECT_FALSE(holder.IsRunning());
  EXPECT_FALSE(holder.Finished());
  EXPECT_TRUE(holder.Stop(0ms)) << "nothing ran";
  auto name = std::make_shared<std::string>();
  std::atomic<int> rounds{0};
  ASSERT_TRUE(holder.Start([name, &rounds](const std::atomic<bool>& stop) {
    *name = platform::ThisThreadName();
    ++rounds;
    stop.wait(false);
  }));
  EXPECT_TRUE(holder.IsRunning());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return rounds.load() > 0; }));
  EXPECT_TRUE(holder.WorkerBusy());
  // A job that listens ends long before the holder would give up on it, and is joined.
  EXPECT_TRUE(holder.Stop(1h));
  EXPECT_FALSE(holder.IsRunning());
  EXPECT_FALSE(holder.WorkerBusy()) << "the job has ended";
  EXPECT_TRUE(holder.Finished());
  EXPECT_EQ(*name, "test-worker");
  EXPECT_TRUE(holder.Stop());  // a second stop does nothing
}

TEST(ThreadHolderTest, AJobThatEndedByItselfIsJoinedAtOnce) {
  CThreadHolder holder("test-worker");
  ASSERT_TRUE(holder.Start([](const std::atomic<bool>&) {}));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return holder.Finished(); }));
  EXPECT_TRUE(holder.IsRunning()) << "the flag stays until Stop";
  // The next start joins it.
  ASSERT_TRUE(holder.Start([](const std::atomic<bool>&) {}));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return holder.Finished(); }));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(holder.Stop(1h));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_FALSE(holder.IsRunning());
}

// A job blocked in a call (here: waiting for the test, deaf to the stop flag as a library call
// is) is not killed: the holder goes on without it, and the job ends later with only its own
// copies.
TEST(ThreadHolderTest, ABlockedJobIsLetGoWithItsOwnCopies) {
  auto release = std::make_shared<std::promise<void>>();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  {
    CThreadHolder holder("test-blocked");
    std::string input = "its own copy";
    std::shared_future<void> released = release->get_future().share();
    ASSERT_TRUE(holder.Start([released, ended, input](const std::atomic<bool>&) {
      released.wait();
      EXPECT_EQ(input, "its own copy");
      ended->store(true);
    }));
    EXPECT_FALSE(holder.Stop(0ms));
    EXPECT_FALSE(holder.IsRunning());
    EXPECT_FALSE(holder.WorkerBusy()) << "the holder owns no thread now";
    EXPECT_FALSE(ended->load());
    input = "changed";
  }  // the holder is gone; the job still waits
  release->set_value();
  EXPECT_TRUE(testsupport::WaitUntil([&] { return ended->load(); }));
}

// One job per holder: a start while the job runs is refused and leaves that job alone (it is
// neither stopped nor replaced).
TEST(ThreadHolderTest, StartingAgainWhileTheJobRunsIsRefused) {
  CThreadHolder holder("test-worker");
  std::atomic<int> running{0};
  std::atomic<int> starts{0};
  const auto body = [&running, &starts](const std::atomic<bool>& stop) {
    ++starts;
    ++running;
    stop.wait(false);
    --running;
  };
  ASSERT_TRUE(holder.Start(body));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return running.load() == 1; }));
  EXPECT_FALSE(holder.Start(body));
  EXPECT_TRUE(holder.IsRunning());
  EXPECT_TRUE(holder.WorkerBusy());
  EXPECT_EQ(running.load(), 1) << "the first job was not stopped";
  EXPECT_TRUE(holder.Stop(1h));
  EXPECT_EQ(running.load(), 0);
  EXPECT_EQ(starts.load(), 1);
  ASSERT_TRUE(holder.Start(body)) << "free again once stopped";
  EXPECT_TRUE(holder.Stop(1h));
  EXPECT_EQ(starts.load(), 2);
}

}  // namespace
