/*
 * Runs submitted jobs in order of arrival on a fixed set of threads that share one queue, one lock
 * and one wake condition. Submit starts the threads with the first accepted job, Run takes jobs
 * off the queue and runs them outside the lock, and Stop ends it for good.
 */
#include "service/node/answer_pool.h"

#include <exception>
#include <utility>

#include "common/log.h"
#include "platform/thread_name.h"

AnswerPool::AnswerPool(size_t threads, size_t queueLimit, const char* threadName)
    : threadCount_(threads == 0 ? 1 : threads), queueLimit_(queueLimit), threadName_(threadName) {}

AnswerPool::~AnswerPool() { Stop(); }

bool AnswerPool::Submit(std::function<void()> job) {
  std::lock_guard<std::mutex> guard(lock_);
  // Running jobs have left the queue and don't count: 4 busy threads and a limit of 16 allow 20
  // unfinished jobs.
  if (stopped_ || jobs_.size() >= queueLimit_) {
    ++dropped_;
    return false;
  }
  if (threads_.empty()) {
    for (size_t i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { Run(); });
  }
  jobs_.push_back(std::move(job));
  wake_.notify_one();
  return true;
}

void AnswerPool::Stop() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopped_ = true;
    jobs_.clear();
    // Moved out so that the joins happen without the lock, which Run needs to finish. A job must
    // not call Stop, as its thread would join itself.
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (std::thread& thread : threads) thread.join();
}

size_t AnswerPool::Dropped() {
  std::lock_guard<std::mutex> guard(lock_);
  return dropped_;
}

size_t AnswerPool::Waiting() {
  std::lock_guard<std::mutex> guard(lock_);
  return jobs_.size();
}

void AnswerPool::Run() {
  platform::NameThisThread(threadName_);
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [this] { return stopped_ || !jobs_.empty(); });
      // Empty after the wait means stopped.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    try {
      job();
    } catch (const std::exception& e) {
      // The peer may ask again; the pool goes on with the next job.
      LogPrintf("AnswerPool: an answer failed: %s", e.what());
    }
  }
}
