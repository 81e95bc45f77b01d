#pragma once
// Holding a scroll arrow down, as a function of a clock: nothing for the first 250 ms, then one
// line at every 50 ms tick while the arrow is held (the first at 300 ms). Releasing stops it
// whole, whenever it happens. The bar asks when to look again and how many lines are due then,
// so the lines scrolled depend on the time held, not on how busy the machine is.

#include <cstdint>
#include <optional>

class ArrowRepeat {
 public:
  static constexpr int64_t kDelayMs = 250;
  static constexpr int64_t kRepeatMs = 50;

  void Press(int64_t nowMs);
  void Release();
  bool Held() const { return held_; }
  // Lines due since the last call, at the time nowMs.
  int Advance(int64_t nowMs);
  // When the next line is due; nothing while the arrow is not held.
  std::optional<int64_t> NextDueMs() const;

 private:
  bool held_ = false;
  int64_t pressedAt_ = 0;
  int64_t ticksDone_ = 0;
};
