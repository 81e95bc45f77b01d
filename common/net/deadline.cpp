#include "common/net/deadline.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "platform/clock.h"

namespace net {

// Real-time ends are kept in nanoseconds, so a wait never ends up to a millisecond before a
// deadline the caller computed with a finer clock; clock-time ends in the clock's milliseconds.
Deadline::Deadline(const platform::Clock* clock, int64_t ms) : clock_(clock), never_(ms < 0) {
  if (!never_) end_ = NowUnits() + (clock_ ? ms : ms * 1000000);
}

Deadline Deadline::OnClock(const platform::Clock& clock, int64_t ms) { return Deadline(&clock, ms); }

Deadline Deadline::OnClockWoken(const platform::Clock& clock, int64_t ms) {
  Deadline deadline(&clock, ms);
  deadline.woken_ = true;
  return deadline;
}

Deadline Deadline::RealTime(int64_t ms) { return Deadline(nullptr, ms); }

int64_t Deadline::NowUnits() const {
  if (clock_) return clock_->NowMs();
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

Deadline Deadline::Within(int64_t ms) const {
  Deadline other(clock_, ms);
  other.woken_ = woken_;
  if (never_ || (!other.never_ && other.end_ < end_)) return other;
  return *this;
}

int Deadline::NextSliceMs(bool looksAtAFlag) const {
  const bool realTime = clock_ == nullptr || clock_->RunsInRealTime();
  const bool whole = realTime && (woken_ || !looksAtAFlag);
  if (never_) return whole ? -1 : kSliceMs;
  const int64_t left = end_ - NowUnits();
  if (left <= 0) return 0;
  if (!clock_) {
    const int64_t ms = (left + 999999) / 1000000;
    return static_cast<int>(std::min<int64_t>(ms, whole ? INT32_MAX : kSliceMs));
  }
  if (whole) return static_cast<int>(std::min<int64_t>(left, INT32_MAX));
  // Clock time runs scale times as fast as real time; a stopped clock only moves by steps.
  const double scale = clock_->Scale();
  if (scale <= 0) return kSliceMs;
  const double real = std::ceil(static_cast<double>(left) / scale);
  return std::max(1, static_cast<int>(std::min<double>(kSliceMs, real)));
}

}  // namespace net
