#pragma once
// CThreadHolder: one worker thread of a window or page, one holder per kind of background job (a
// recommendation run, a source search, a re-query, a page opened in the background), the thread
// named after its job. It stops cooperatively: Stop clears the running flag, asks the job to end
// (the flag it is handed, which it looks at between its steps) and waits a while for it. A job
// still running then, blocked in a library call, is let go (detached) and ends by itself later.
// No thread is ever ended by force. A job that may be let go owns what it needs: copies of its
// inputs, and its own hold on a library it calls (LibraryModule::LoadAgain); the holder's state is
// shared with the thread, so letting it go leaves nothing dangling.
//
// Used from its owner's thread only; the job never touches its holder.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class CThreadHolder {
 public:
  // The job; stop reads true once its holder asks it to end.
  using Body = std::function<void(const std::atomic<bool>& stop)>;

  static constexpr std::chrono::milliseconds kStopWait{1000};

  // name: the thread's name (at most 15 bytes are kept).
  explicit CThreadHolder(std::string name);
  // Stop(0): a job still running is let go.
  ~CThreadHolder();
  CThreadHolder(const CThreadHolder&) = delete;
  CThreadHolder& operator=(const CThreadHolder&) = delete;

  // Starts the job on a new thread and sets the running flag. One job at a time: false, changing
  // nothing, while the last job still runs; a job that ended by itself is joined first. False,
  // with the flag cleared, when no thread could be made.
  bool Start(Body body);
  // Clears the running flag, asks the job to end and waits up to wait for it: true when it ended
  // (or none ran; at once for a job that had ended already), false when it still ran and was let
  // go. The holder owns no thread afterwards; a second Stop does nothing.
  bool Stop(std::chrono::milliseconds wait = kStopWait);
  // Set by Start, cleared by Stop; a job that ends by itself leaves it set.
  bool IsRunning() const { return running_; }
  // The job the holder owns has not yet returned (false before the first, and once let go).
  bool WorkerBusy() const;
  // The last job ran to its end (false while it runs, before the first, and once let go).
  bool Finished() const;

 private:
  struct Shared;

  const std::string name_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  bool running_ = false;
};
