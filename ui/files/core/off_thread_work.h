#pragma once
// OffThreadWork: computations a window hands to a thread of its own (a large answer parsed, say),
// run one after another; what each gives back runs on the user-interface thread, through the
// poster, so the window takes the result there. Once the owner is gone nothing more reaches the
// UI thread: the destructor drops the jobs that wait and waits for the one that runs (a job is a
// computation over its own copies, which ends by itself). The thread starts with the first job.
//
// Run and the destructor are called on the UI thread only.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class OffThreadWork {
 public:
  // Runs a callable on the UI thread (from any thread).
  using Poster = std::function<void(std::function<void()> job)>;
  // Runs on the worker; what it gives back runs on the UI thread.
  using Job = std::function<std::function<void()>()>;

  // name: the thread's name (at most 15 bytes are kept).
  OffThreadWork(std::string name, Poster post);
  ~OffThreadWork();
  OffThreadWork(const OffThreadWork&) = delete;
  OffThreadWork& operator=(const OffThreadWork&) = delete;

  void Run(Job job);

 private:
  struct Shared {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool open = true;  // written under the lock on the UI thread
  };
  static void Work(const std::shared_ptr<Shared>& shared, const Poster& post);

  const std::string name_;
  const Poster post_;
  const std::shared_ptr<Shared> shared_;
  std::thread thread_;
};
