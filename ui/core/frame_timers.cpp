/*
 * Keeps a period and a next due time for each timer id, measured against the time the caller
 * passes in.
 */
#include "ui/core/frame_timers.h"

#include <algorithm>

void FrameTimers::Set(int id, int64_t periodMs, int64_t nowMs) {
  // A period below 1 becomes 1, so a timer is not due again at the same nowMs.
  const int64_t period = std::max<int64_t>(periodMs, 1);
  timers_[id] = Timer{period, nowMs + period};
  if (changed_) changed_();
}

void FrameTimers::Kill(int id) {
  if (timers_.erase(id) != 0 && changed_) changed_();
}

std::vector<int> FrameTimers::TakeDue(int64_t nowMs) {
  std::vector<std::pair<int64_t, int>> due;
  for (auto& [id, timer] : timers_) {
    if (timer.due > nowMs) continue;
    due.emplace_back(timer.due, id);
    // Counts from nowMs, not from the old due time: with period 100 and due time 100, a call at
    // 350 sets 450.
    timer.due = nowMs + timer.period;
  }
  std::sort(due.begin(), due.end());
  std::vector<int> ids;
  for (const auto& [when, id] : due) ids.push_back(id);
  return ids;
}

std::optional<int64_t> FrameTimers::MsUntilNext(int64_t nowMs) const {
  std::optional<int64_t> next;
  for (const auto& [id, timer] : timers_) {
    const int64_t left = std::max<int64_t>(0, timer.due - nowMs);
    if (!next || left < *next) next = left;
  }
  return next;
}
