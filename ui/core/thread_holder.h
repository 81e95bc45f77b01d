#pragma once
// CThreadHolder: one worker thread of a window (a source search, a re-query, a page opened in the
// background). The worker is handed a running flag and ends when it turns false; Stop clears the
// flag and waits a while for the worker. A worker that is still busy then (blocked in a library
// call) is left to end by itself: it owns copies of its inputs and shares only its own small state
// with the holder, so nothing it touches goes away under it. No thread is ended by force.
// Used from its owner's thread only.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class CThreadHolder {
 public:
  // The worker's body; it returns once keepRunning reads false (or its job is done).
  using Body = std::function<void(const std::atomic<bool>& keepRunning)>;

  static constexpr std::chrono::milliseconds kStopWait{1000};

  CThreadHolder() = default;
  // Stops the worker as Stop does.
  ~CThreadHolder();
  CThreadHolder(const CThreadHolder&) = delete;
  CThreadHolder& operator=(const CThreadHolder&) = delete;

  // Starts body on a new thread named name (at most 15 bytes are kept). A worker that still runs
  // is stopped first, so the holder owns one thread at a time. False when no thread could be
  // made; the holder is then not running.
  bool Start(const std::string& name, Body body);
  // Nothing when not running. Otherwise clears the running flag and waits up to wait for the
  // worker to end; a worker that has not ended by then runs on without an owner. Returns at once
  // for a worker that has already ended; the holder is empty afterwards.
  void Stop(std::chrono::milliseconds wait = kStopWait);
  // Set by Start, cleared by Stop; a worker that ends by itself leaves it set.
  bool IsRunning() const { return running_; }
  // True while a started worker has not yet returned from its body.
  bool WorkerBusy() const;

 private:
  struct Shared;

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  bool running_ = false;
};
