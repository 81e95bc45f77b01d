#include "ui/views/core/worker_thread.h"

#include <chrono>
#include <utility>

#include "platform/thread_name.h"

WorkerThread::WorkerThread(std::string name) : name_(std::move(name)) {}

WorkerThread::~WorkerThread() { Stop(0); }

bool WorkerThread::Start(Job job) {
  if (Running()) return false;
  if (thread_.joinable()) thread_.join();  // ended already
  auto shared = std::make_shared<Shared>();
  shared_ = shared;
  thread_ = std::thread([shared, name = name_, job = std::move(job)] {
    platform::NameThisThread(name);
    job(shared->stop);
    std::lock_guard<std::mutex> hold(shared->lock);
    shared->done = true;
    shared->ended.notify_all();
  });
  return true;
}

bool WorkerThread::Stop(int64_t waitMs) {
  if (!thread_.joinable()) return true;
  shared_->stop.store(true);
  shared_->stop.notify_all();  // a job may wait on its flag
  bool ended = false;
  {
    std::unique_lock<std::mutex> hold(shared_->lock);
    ended = shared_->ended.wait_for(hold, std::chrono::milliseconds(waitMs > 0 ? waitMs : 0),
                                    [this] { return shared_->done; });
  }
  if (ended) {
    thread_.join();
    return true;
  }
  // Blocked in a call it cannot leave: it runs on with its own copies and ends by itself.
  thread_.detach();
  return false;
}

bool WorkerThread::Finished() const {
  if (!shared_) return false;
  std::lock_guard<std::mutex> hold(shared_->lock);
  return shared_->done;
}

bool WorkerThread::Running() const { return thread_.joinable() && !Finished(); }
