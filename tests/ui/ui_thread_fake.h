#pragma once
// The UI thread as the tests play it: the thread that made the object, and a queue of the tasks
// posted to it that the test runs when it chooses.

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "ui/link/message_box_sink.h"

namespace testsupport {

class FakeUiThread : public UiThread {
 public:
  bool IsCurrent() const override { return std::this_thread::get_id() == id_; }
  void Post(std::function<void()> task) override {
    std::lock_guard<std::mutex> guard(lock_);
    tasks_.push_back(std::move(task));
  }
  // Runs the tasks posted so far, on the calling thread; how many ran.
  size_t RunPending() {
    std::deque<std::function<void()>> tasks;
    {
      std::lock_guard<std::mutex> guard(lock_);
      tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
    return tasks.size();
  }

 private:
  const std::thread::id id_ = std::this_thread::get_id();
  std::mutex lock_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace testsupport
