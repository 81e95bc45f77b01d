#pragma once
// One direction's rate counter of a framed connection: bytes over a window of up to 10 seconds,
// the rate measured over the last closed window, and the limit that decides when to slow down.
// A limit of 0 means no limit. Thread-safe.

#include <cstdint>
#include <ctime>
#include <mutex>

class RateWindow {
 public:
  static constexpr uint32_t kNoLimit = 0x7FFFFFFF;
  static constexpr time_t kWindowSeconds = 10;

  explicit RateWindow(time_t start) : start_(start) {}

  // Counts bytes without limiting and without closing the window.
  void Add(uint32_t bytes);
  // Counts bytes; returns the seconds to sleep so that the window's rate stays under the limit,
  // and closes the window (measuring its rate) once 10 seconds have passed since it began.
  int64_t AddLimited(uint32_t bytes, time_t now);

  // A limit other than the one in force starts a new window at now (the measured rate stays): the
  // bytes sent under the old limit do not hold back the next under the new one, as a peer limited
  // after a fast start would otherwise wait for minutes before its next byte.
  void SetLimit(uint32_t bytesPerSecond, time_t now);
  uint32_t Limit() const;
  uint32_t Rate() const;
  uint64_t Bytes() const;
  time_t Start() const;

 private:
  mutable std::mutex mutex_;
  time_t start_;
  uint32_t limit_ = kNoLimit;
  uint64_t bytes_ = 0;
  uint32_t rate_ = 0;
};
