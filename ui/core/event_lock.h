#pragma once
// The lock that guards lists which the desktop program's worker threads fill and its window
// thread reads: a counter changed atomically and an auto-reset event that hands the lock from
// one holder to the next. It is not re-entrant: a thread that takes it twice waits for ever.
// Every Enter is paired with exactly one Leave by the holder.

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <string>

#include "common/critical_section.h"
#include "platform/clock.h"

class CEventLock {
 public:
  // clock: the time a holder took the lock, by which it is found stale.
  explicit CEventLock(const platform::Clock& clock) : clock_(clock) {}
  virtual ~CEventLock() = default;
  CEventLock(const CEventLock&) = delete;
  CEventLock& operator=(const CEventLock&) = delete;

  // Takes the lock; waits without limit while another thread holds it.
  void Enter();
  void Leave();
  // As Enter and Leave, after writing "Enter: <name>" or "Leave: <name>" and a line end to
  // standard output.
  void EnterTraced(const std::string& name);
  void LeaveTraced(const std::string& name);

  // A wake-up event of its own, apart from the lock.
  void Signal();
  void Wait();

  // Diagnostics: true when the lock has been held for more than 10 seconds of the platform
  // clock. It never releases the lock: only its holder does.
  bool ReleaseIfStale() const;

  // 0 before the first Enter; then 1 + the threads that hold or wait for the lock.
  int32_t Count() const { return count_.load(); }

 private:
  // An auto-reset event: Set wakes one waiter, or the next one to come when nobody waits.
  class AutoResetEvent {
   public:
    void Set();
    void WaitAndReset();

   private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_ = false;
  };

  const platform::Clock& clock_;
  std::atomic<int32_t> count_{0};
  std::atomic<time_t> takenTime_{0};  // clock seconds when taken; 0 while free
  AutoResetEvent lockEvent_;
  AutoResetEvent signalEvent_;
};

// Owns one critical section for the life of its owner, which enters and leaves it directly.
class CCriticalSectionHolder {
 public:
  CriticalSection& Section() { return section_; }

 private:
  CriticalSection section_;
};
