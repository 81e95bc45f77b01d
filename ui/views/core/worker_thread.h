#pragma once
// One worker thread of a window or page, named after its job. It stops cooperatively: Stop asks
// the job to end (the flag it is handed, which it looks at between its steps) and waits a while
// for it; a job still running then, blocked in a library call, is let go (detached) and ends by
// itself later. No thread is ever killed. A job that may be let go owns what it needs: copies of
// its inputs, and its own hold on a library it calls (LibraryModule::LoadAgain); the worker's
// own state is shared with the thread, so letting it go leaves nothing dangling.
//
// Start, Stop and Finished are called from the owner's thread only.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class WorkerThread {
 public:
  using Job = std::function<void(const std::atomic<bool>& stop)>;

  // name: the thread's name (at most 15 bytes are kept).
  explicit WorkerThread(std::string name);
  // Stop(0): a job still running is let go.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Starts the job on a new thread; false while the last job still runs.
  bool Start(Job job);
  // Asks the job to stop and waits up to waitMs for it: true when it ended (or none ran), false
  // when it still ran and was let go.
  bool Stop(int64_t waitMs);
  // The last job ran to its end (false while it runs, and before the first).
  bool Finished() const;
  bool Running() const;

 private:
  struct Shared {
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
  };

  const std::string name_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};
