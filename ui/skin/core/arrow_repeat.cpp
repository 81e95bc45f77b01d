/*
 * Counts the ticks since the press and hands out only those not yet delivered, so a late call
 * catches up without repeating any.
 */
#include "ui/skin/core/arrow_repeat.h"

#include <limits>

void ArrowRepeat::Press(int64_t nowMs) {
  held_ = true;
  pressedAt_ = nowMs;
  ticksDone_ = 0;
}

void ArrowRepeat::Release() { held_ = false; }

int ArrowRepeat::Advance(int64_t nowMs) {
  if (!held_) return 0;
  const int64_t elapsed = nowMs - pressedAt_;
  // At 420 ms, (420 - 250) / 50 gives 3 ticks; below 300 ms there are none.
  const int64_t ticks = elapsed < kDelayMs + kRepeatMs ? 0 : (elapsed - kDelayMs) / kRepeatMs;
  const int64_t due = ticks - ticksDone_;
  if (due <= 0) return 0;
  ticksDone_ = ticks;
  return due > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(due);
}

std::optional<int64_t> ArrowRepeat::NextDueMs() const {
  if (!held_) return std::nullopt;
  return pressedAt_ + kDelayMs + kRepeatMs * (ticksDone_ + 1);
}
