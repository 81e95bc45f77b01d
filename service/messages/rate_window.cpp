/*
 * Adds transferred bytes to the current window and works out how long the caller must pause to
 * keep the window's average under the limit. The clock comes in through now, and one mutex guards
 * start, byte count, limit and last measured rate together.
 */
#include "service/messages/rate_window.h"

#include <algorithm>

void RateWindow::Add(uint32_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  bytes_ += bytes;
}

int64_t RateWindow::AddLimited(uint32_t bytes, time_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  bytes_ += bytes;
  const int64_t elapsed = static_cast<int64_t>(now) - static_cast<int64_t>(start_);
  int64_t sleepSeconds = 0;
  if (elapsed >= 1) {
    if (limit_ != 0 && bytes_ / static_cast<uint64_t>(elapsed) > limit_) {
      // The pause is the time the bytes should have taken less the time already gone: 1500 bytes
      // after 5 seconds at a limit of 100 give 15 - 5 = 10.
      sleepSeconds = static_cast<int64_t>(bytes_ / limit_) + start_ - now;
    }
    if (elapsed >= kWindowSeconds) {
      rate_ = static_cast<uint32_t>(std::min<uint64_t>(bytes_ / static_cast<uint64_t>(elapsed), UINT32_MAX));
      start_ = now;
      bytes_ = 0;
    }
  } else if (limit_ != 0 && bytes_ > limit_) {
    // With less than a second elapsed there is nothing to divide by, so the total is compared with
    // one second's allowance.
    sleepSeconds = static_cast<int64_t>(bytes_ / limit_);
  }
  return std::max<int64_t>(sleepSeconds, 0);
}

void RateWindow::SetLimit(uint32_t bytesPerSecond, time_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (bytesPerSecond == limit_) return;
  limit_ = bytesPerSecond;
  start_ = now;
  bytes_ = 0;
}

uint32_t RateWindow::Limit() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return limit_;
}

uint32_t RateWindow::Rate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rate_;
}

uint64_t RateWindow::Bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_;
}

time_t RateWindow::Start() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return start_;
}
