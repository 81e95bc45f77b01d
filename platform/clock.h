#pragma once
// The time source of every long period (heartbeats, time-outs, retries). Tests speed it up with
// SetScale or move it with Step (scale 0 freezes it between steps), so no test sleeps for seconds.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>

namespace platform {

class Clock {
 public:
  Clock();

  // Monotonic milliseconds since the clock was made (or last reset).
  int64_t NowMs() const;
  // Wall-clock seconds since 1970, moved along with the monotonic time.
  time_t WallSeconds() const;

  // Waits for ms of clock time.
  bool SleepMs(int64_t ms);
  // As SleepMs, but returns false early once keepRunning is false. Whoever clears the flag calls
  // Wake() afterwards: the flag is looked at only when the sleeper is woken, never on a timer, so
  // a long sleep costs no wake-ups in between.
  bool SleepUntilWoken(int64_t ms, const std::atomic<bool>& keepRunning);
  // Every sleeper looks at its flag and the time again.
  void Wake();

  // Clock time passes factor times as fast as real time; 0 stops it (only Step moves it).
  void SetScale(double factor);
  double Scale() const;
  // Moves clock time forward at once and wakes every sleeper. A step counts only for the
  // sleeps begun before it: whoever steps for a sleeper on another thread first waits for it with
  // WaitForSleepers.
  void Step(int64_t ms);
  // Waits (real time, at most realTimeoutMs) until at least count threads sleep in SleepMs;
  // false when the time ran out.
  bool WaitForSleepers(int count, int64_t realTimeoutMs);
  // Back to real time, scale 1.
  void Reset();
  // True while clock time has kept pace with real time since the last Reset (never stepped, never
  // set to another scale): a wait on it may then be handed to the system whole.
  bool RunsInRealTime() const;

 private:
  int64_t RealMs() const;
  int64_t NowLocked() const;
  bool Sleep(int64_t ms, const std::atomic<bool>* keepRunning);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  double scale_ = 1.0;
  int64_t baseReal_ = 0;   // real ms at the last rebase
  int64_t baseClock_ = 0;  // clock ms at the last rebase
  time_t wallAtZero_ = 0;  // wall seconds when clock ms was 0
  bool realTime_ = true;   // see RunsInRealTime
  int sleepers_ = 0;       // threads inside SleepMs
  std::condition_variable sleepersChanged_;
};

}  // namespace platform
