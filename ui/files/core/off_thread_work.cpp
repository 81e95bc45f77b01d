/*
 * Runs queued jobs in order on one lazily started thread and posts their results back. Run and the
 * worker share the queue, the open flag and the wake signal; closing clears the flag and joins the
 * thread.
 */
#include "ui/files/core/off_thread_work.h"

#include <utility>

#include "platform/thread_name.h"

OffThreadWork::OffThreadWork(std::string name, Poster post)
    : name_(std::move(name)), post_(std::move(post)), shared_(std::make_shared<Shared>()) {}

OffThreadWork::~OffThreadWork() {
  {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->open = false;
    shared_->jobs.clear();
  }
  shared_->wake.notify_all();
  if (thread_.joinable()) thread_.join();
}

void OffThreadWork::Run(Job job) {
  {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->jobs.push_back(std::move(job));
  }
  shared_->wake.notify_all();
  // Only the first Run finds no joinable thread; later jobs go to the same worker.
  if (!thread_.joinable()) {
    thread_ = std::thread([shared = shared_, post = post_, name = name_] {
      platform::NameThisThread(name);
      Work(shared, post);
    });
  }
}

void OffThreadWork::Work(const std::shared_ptr<Shared>& shared, const Poster& post) {
  std::unique_lock<std::mutex> hold(shared->lock);
  while (true) {
    shared->wake.wait(hold, [&] { return !shared->open || !shared->jobs.empty(); });
    if (!shared->open) return;
    Job job = std::move(shared->jobs.front());
    shared->jobs.pop_front();
    // The job runs unlocked, so Run can queue more meanwhile without blocking the UI thread.
    hold.unlock();
    std::function<void()> then = job();
    hold.lock();
    // Posted under the lock: once the owner closed, nothing more is posted. A posted result
    // still looks whether the owner is there when it runs.
    if (shared->open && then) {
      post([shared, then = std::move(then)] {
        // Reading open without the lock relies on the poster running this on the UI thread, the
        // only one that writes it.
        if (shared->open) then();
      });
    }
  }
}
