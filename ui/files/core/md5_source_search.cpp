#include "ui/files/core/md5_source_search.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct Md5SourceSearches::Shared {
  Search search;
  Poster post;
  mutable std::mutex lock;
  std::condition_variable ended;
  struct Job {
    std::string md5;
    std::string server;
    Done done;
  };
  std::deque<Job> queue;  // under lock
  size_t workers = 0;     // under lock
  size_t running = 0;     // jobs taken and not yet handed over, under lock
  bool alive = true;      // under lock; cleared by the owner's destructor
};

Md5SourceSearches::Md5SourceSearches(Search search, Poster post) : shared_(std::make_shared<Shared>()) {
  shared_->search = std::move(search);
  shared_->post = std::move(post);
}

Md5SourceSearches::~Md5SourceSearches() {
  std::unique_lock<std::mutex> guard(shared_->lock);
  shared_->alive = false;
  shared_->queue.clear();
  // A worker blocked in a search is left to end by itself; it holds the shared state.
  shared_->ended.wait_for(guard, std::chrono::seconds(1), [this] { return shared_->workers == 0; });
}

void Md5SourceSearches::Start(const std::string& md5, const std::string& server, Done done) {
  std::lock_guard<std::mutex> guard(shared_->lock);
  shared_->queue.push_back({md5, server, std::move(done)});
  if (shared_->workers >= kMaxWorkers) return;
  ++shared_->workers;
  std::thread([shared = shared_] { Work(shared); }).detach();
}

size_t Md5SourceSearches::Outstanding() const {
  std::lock_guard<std::mutex> guard(shared_->lock);
  return shared_->queue.size() + shared_->running;
}

size_t Md5SourceSearches::Workers() const {
  std::lock_guard<std::mutex> guard(shared_->lock);
  return shared_->workers;
}

void Md5SourceSearches::Work(const std::shared_ptr<Shared>& shared) {
  for (;;) {
    Shared::Job job;
    {
      std::lock_guard<std::mutex> guard(shared->lock);
      if (!shared->alive || shared->queue.empty()) {
        --shared->workers;
        shared->ended.notify_all();
        return;
      }
      job = std::move(shared->queue.front());
      shared->queue.pop_front();
      ++shared->running;
    }
    FoundSources found = shared->search(job.md5, job.server);
    std::lock_guard<std::mutex> guard(shared->lock);
    --shared->running;
    if (!shared->alive) continue;
    // The owner may go between the post and the job: the job looks again on its own thread.
    shared->post([shared, done = std::move(job.done), found = std::move(found)] {
      bool alive;
      {
        std::lock_guard<std::mutex> guard(shared->lock);
        alive = shared->alive;
      }
      if (alive) done(found);
    });
  }
}
