#include "ui/files/core/off_thread_work.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/wait_until.h"

namespace {

// The UI thread's queue as the test runs it.
class UiQueue {
 public:
  OffThreadWork::Poster Poster() {
    // The poster keeps a pointer to this queue, so the queue must outlive the worker; the tests
    // declare it first.
    return [this](std::function<void()> job) {
      std::lock_guard<std::mutex> hold(lock_);
      jobs_.push_back(std::move(job));
    };
  }
  size_t Size() {
    std::lock_guard<std::mutex> hold(lock_);
    return jobs_.size();
  }
  void RunAll() {
    // The jobs are swapped out under the lock and run without it. A job that posts again would
    // otherwise block on the mutex its own thread holds; its new job waits for the next call.
    std::vector<std::function<void()>> jobs;
    {
      std::lock_guard<std::mutex> hold(lock_);
      jobs.swap(jobs_);
    }
    for (auto& job : jobs) job();
  }

 private:
  std::mutex lock_;
  std::vector<std::function<void()>> jobs_;
};

TEST(OffThreadWork, EachResultReachesTheUiThreadInTheOrderTheJobsCame) {
  UiQueue ui;
  std::vector<std::string> taken;
  {
    OffThreadWork work("test-work", ui.Poster());
    for (int i = 0; i < 3; ++i) {
      work.Run([&taken, i]() -> std::function<void()> {
        const std::string result = "parsed " + std::to_string(i);
        return [&taken, result] { taken.push_back(result); };
      });
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ui.Size() == 3; }));
    EXPECT_TRUE(taken.empty()) << "nothing runs off the UI thread's queue";
    ui.RunAll();
  }
  EXPECT_EQ(taken, (std::vector<std::string>{"parsed 0", "parsed 1", "parsed 2"}));
}

TEST(OffThreadWork, AResultPostedBeforeTheOwnerWentDoesNotRunAfter) {
  UiQueue ui;
  auto ran = std::make_shared<std::atomic<bool>>(false);
  {
    OffThreadWork work("test-work", ui.Poster());
    work.Run([ran]() -> std::function<void()> { return [ran] { ran->store(true); }; });
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ui.Size() == 1; }));
  }
  // The owner is gone; its result still sits in the UI thread's queue.
  ui.RunAll();
  EXPECT_FALSE(ran->load());
}

}  // namespace
