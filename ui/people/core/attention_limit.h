#pragma once
// How often a window may ask the desktop for the user's attention: once, then not again until a
// gap of clock time has passed, however many messages arrive meanwhile (a flood of messages
// asks once per gap). Times are milliseconds of the platform clock.

#include <cstdint>

class AttentionLimit {
 public:
  static constexpr int64_t kGapMs = 1500;

  explicit AttentionLimit(int64_t gapMs = kGapMs) : gapMs_(gapMs) {}
  // True when a request may go out now; it then counts as the last one.
  bool Allow(int64_t nowMs) {
    if (asked_ && nowMs - lastMs_ < gapMs_) return false;
    asked_ = true;
    lastMs_ = nowMs;
    return true;
  }

 private:
  int64_t gapMs_;
  int64_t lastMs_ = 0;
  bool asked_ = false;
};
