#include "ui/core/thread_holder.h"

#include <condition_variable>
#include <mutex>
#include <system_error>

#include "platform/thread_name.h"

// What the worker and its holder share; the worker keeps it alive as long as it runs.
struct CThreadHolder::Shared {
  std::atomic<bool> keepRunning{true};
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

CThreadHolder::~CThreadHolder() { Stop(); }

bool CThreadHolder::Start(const std::string& name, Body body) {
  Stop();
  auto shared = std::make_shared<Shared>();
  try {
    thread_ = std::thread([shared, name, body = std::move(body)] {
      platform::NameThisThread(name.substr(0, 15));
      body(shared->keepRunning);
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->done = true;
      shared->ended.notify_all();
    });
  } catch (const std::system_error&) {
    return false;
  }
  shared_ = std::move(shared);
  running_ = true;
  return true;
}

void CThreadHolder::Stop(std::chrono::milliseconds wait) {
  if (!running_) return;
  running_ = false;
  shared_->keepRunning.store(false);
  shared_->keepRunning.notify_all();  // a worker may wait on its flag
  bool ended;
  {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    ended = shared_->ended.wait_for(lock, wait, [this] { return shared_->done; });
  }
  if (ended)
    thread_.join();
  else
    thread_.detach();
  shared_.reset();
}

bool CThreadHolder::WorkerBusy() const {
  if (!shared_) return false;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return !shared_->done;
}
