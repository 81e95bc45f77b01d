#pragma once
// The main frame's numbered timers on a clock: each runs with its period from when it was set
// and comes due again one period after it last fired. The frame asks which are due whenever its
// one toolkit timer wakes it (tests step the clock and ask), so timing follows platform::Clock.

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <optional>
#include <vector>

class FrameTimers {
 public:
  // Told after every Set and Kill (the frame then wakes itself for the next due timer).
  void SetOnChange(std::function<void()> changed) { changed_ = std::move(changed); }

  // Starts (or restarts) the timer: first due periodMs after nowMs.
  void Set(int id, int64_t periodMs, int64_t nowMs);
  void Kill(int id);
  bool IsSet(int id) const { return timers_.count(id) != 0; }

  // The timers due at nowMs, earliest first (ties by id), each once however many periods
  // passed; each is due again one period after nowMs. A handler run for one of them may kill or
  // set others, so the caller checks IsSet before it runs the next.
  std::vector<int> TakeDue(int64_t nowMs);
  // Milliseconds until the next timer is due (0 when one is due now); none when none is set.
  std::optional<int64_t> MsUntilNext(int64_t nowMs) const;

 private:
  struct Timer {
    int64_t period = 0;
    int64_t due = 0;
  };
  std::map<int, Timer> timers_;
  std::function<void()> changed_;
};
