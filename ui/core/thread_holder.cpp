#include "ui/core/thread_holder.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/thread_name.h"

// What the job and its holder share; the job keeps it alive as long as it runs.
struct CThreadHolder::Shared {
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
};

CThreadHolder::CThreadHolder(std::string name) : name_(std::move(name)) {}

CThreadHolder::~CThreadHolder() { Stop(std::chrono::milliseconds(0)); }

bool CThreadHolder::Start(Body body) {
  if (WorkerBusy()) return false;
  if (thread_.joinable()) thread_.join();  // ended already
  auto shared = std::make_shared<Shared>();
  try {
    thread_ = std::thread([shared, name = name_, body = std::move(body)] {
      platform::NameThisThread(name);
      body(shared->stop);
      std::lock_guard<std::mutex> hold(shared->lock);
      shared->done = true;
      shared->ended.notify_all();
    });
  } catch (const std::system_error&) {
    shared_.reset();
    running_ = false;
    return false;
  }
  shared_ = std::move(shared);
  running_ = true;
  return true;
}

bool CThreadHolder::Stop(std::chrono::milliseconds wait) {
  running_ = false;
  if (!thread_.joinable()) return true;
  shared_->stop.store(true);
  shared_->stop.notify_all();  // a job may wait on its flag
  bool ended = false;
  {
    std::unique_lock<std::mutex> hold(shared_->lock);
    ended =
        shared_->ended.wait_for(hold, std::max(wait, std::chrono::milliseconds(0)), [this] { return shared_->done; });
  }
  if (ended) {
    thread_.join();
    return true;
  }
  // Blocked in a call it cannot leave: it runs on with its own copies and ends by itself.
  thread_.detach();
  shared_.reset();
  return false;
}

bool CThreadHolder::WorkerBusy() const {
  if (!shared_) return false;
  std::lock_guard<std::mutex> hold(shared_->lock);
  return !shared_->done;
}

bool CThreadHolder::Finished() const {
  if (!shared_) return false;
  std::lock_guard<std::mutex> hold(shared_->lock);
  return shared_->done;
}
