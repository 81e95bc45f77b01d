#pragma once
// A few threads that answer the peer requests which read the disk, so that a worker never waits
// for them. The queue is bounded: a job that finds every thread busy and the queue full is
// refused (Submit is false), and its caller tells the peer or drops the request. The node keeps
// one pool for listings and one for digests, so that neither kind waits behind the other.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class AnswerPool {
 public:
  static constexpr size_t kDefaultThreads = 4;
  static constexpr size_t kDefaultQueue = 16;

  // threadName names the pool's threads (at most 15 bytes).
  explicit AnswerPool(size_t threads = kDefaultThreads, size_t queueLimit = kDefaultQueue,
                      const char* threadName = "peer-answer");
  ~AnswerPool();
  AnswerPool(const AnswerPool&) = delete;
  AnswerPool& operator=(const AnswerPool&) = delete;

  // Queues the job (threads start on first use); false when the queue is full or the pool stopped.
  bool Submit(std::function<void()> job);
  // Drops the jobs not yet started and waits for the running ones.
  void Stop();
  size_t Dropped();
  // The jobs queued and not yet begun.
  size_t Waiting();

 private:
  void Run();

  const size_t threadCount_;
  const size_t queueLimit_;
  const char* const threadName_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopped_ = false;
  size_t dropped_ = 0;
};
