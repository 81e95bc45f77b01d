#pragma once
// The end of a wait, on a clock (which tests scale or step) or on real time, and the
// real-time slices a wait is cut into so that a stop flag is seen promptly.

#include <cstdint>

namespace platform {
class Clock;
}

namespace net {

class Deadline {
 public:
  static constexpr int kSliceMs = 50;

  // ms of clock time from now; negative: never. The clock must outlive the deadline.
  static Deadline OnClock(const platform::Clock& clock, int64_t ms);
  // As OnClock, for a waiter that is woken through its descriptors when it is to stop (its socket
  // is shut down): while the clock runs as real time the wait is not cut into slices.
  static Deadline OnClockWoken(const platform::Clock& clock, int64_t ms);
  // ms of real (steady) time from now; negative: never.
  static Deadline RealTime(int64_t ms);
  static Deadline Never() { return Deadline(nullptr, -1); }

  bool Passed() const { return NextSliceMs() == 0; }
  // The earlier of this deadline and ms from now, on the same time source.
  Deadline Within(int64_t ms) const;
  // Real milliseconds to wait next: 0 once passed, else 1 to kSliceMs, never much past the end.
  // A wait that needs no slices gets all that is left (-1 for never): one on real time or on a
  // clock that runs as real time, when it is woken (OnClockWoken) or looks at no stop flag.
  int NextSliceMs(bool looksAtAFlag = true) const;

 private:
  // clock: null for real time.
  Deadline(const platform::Clock* clock, int64_t ms);
  // Now in the units of end_: clock milliseconds, or real-time nanoseconds.
  int64_t NowUnits() const;

  const platform::Clock* clock_ = nullptr;  // null: real time
  bool never_ = true;
  bool woken_ = false;
  int64_t end_ = 0;  // clock ms, or steady-clock nanoseconds for a real-time deadline
};

}  // namespace net
