/*
 * Keeps a clock that can run faster, slower or not at all, and puts threads to sleep by it. The
 * time is baseClock_ carried forward from baseReal_ by the scale, all guarded by one mutex. A
 * change of time or scale signals changed_, and the loop in Sleep then works out afresh what is
 * left.
 */
#include "platform/clock.h"

#include <algorithm>
#include <chrono>

namespace platform {

namespace {

// One wait of the condition at most (a day): the clock's arithmetic never meets the end of time.
constexpr int64_t kLongestWaitMs = 86'400'000;

}  // namespace

Clock::Clock() { Reset(); }

int64_t Clock::RealMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t Clock::NowLocked() const {
  // With scale 10, a base of 2000 and 500 real milliseconds since then, the clock reads 7000.
  return baseClock_ + static_cast<int64_t>(static_cast<double>(RealMs() - baseReal_) * scale_);
}

int64_t Clock::NowMs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return NowLocked();
}

time_t Clock::WallSeconds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Follows the scale and the steps; the system time itself is read only in Reset.
  return wallAtZero_ + static_cast<time_t>(NowLocked() / 1000);
}

bool Clock::SleepMs(int64_t ms) { return Sleep(ms, nullptr); }

bool Clock::SleepUntilWoken(int64_t ms, const std::atomic<bool>& keepRunning) { return Sleep(ms, &keepRunning); }

void Clock::Wake() {
  // With the lock taken, a sleeper is either before its flag check or already waiting, so no wake
  // is lost. The flag must be cleared before this call.
  std::lock_guard<std::mutex> lock(mutex_);
  changed_.notify_all();
}

bool Clock::Sleep(int64_t ms, const std::atomic<bool>* keepRunning) {
  std::unique_lock<std::mutex> lock(mutex_);
  const int64_t target = NowLocked() + std::max<int64_t>(ms, 0);
  // Counted from the moment the target is fixed, so a step made after WaitForSleepers saw this
  // sleeper always counts for it.
  ++sleepers_;
  sleepersChanged_.notify_all();
  // Destroyed before lock, so the count changes with the mutex still held on each way out.
  struct Leave {
    Clock& clock;
    ~Leave() {
      --clock.sleepers_;
      clock.sleepersChanged_.notify_all();
    }
  } leave{*this};
  for (;;) {
    if (keepRunning && !keepRunning->load()) return false;
    int64_t left = target - NowLocked();
    if (left <= 0) return true;
    if (scale_ <= 0) {
      // Only a step, a new scale or a wake ends it.
      changed_.wait(lock);
      continue;
    }
    // left is clock time: 500 ms at scale 2 wait 251 real ms. The added 1 makes up for the
    // fraction cut off.
    const int64_t realWait =
        std::min<int64_t>(static_cast<int64_t>(static_cast<double>(left) / scale_) + 1, kLongestWaitMs);
    changed_.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(realWait, 1)));
  }
}

void Clock::SetScale(double factor) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The time so far must be fixed at the old scale before base and scale change, or the clock
  // would jump.
  baseClock_ = NowLocked();
  baseReal_ = RealMs();
  scale_ = std::max(factor, 0.0);
  // Going back to 1.0 does not set it again; Reset does.
  if (scale_ != 1.0) realTime_ = false;
  changed_.notify_all();
}

double Clock::Scale() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return scale_;
}

void Clock::Step(int64_t ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A negative step counts as 0, so stepping cannot turn the clock back.
  baseClock_ += std::max<int64_t>(ms, 0);
  realTime_ = false;
  changed_.notify_all();
}

bool Clock::WaitForSleepers(int count, int64_t realTimeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return sleepersChanged_.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(realTimeoutMs, 0)),
                                   [&] { return sleepers_ >= count; });
}

void Clock::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  scale_ = 1.0;
  baseReal_ = RealMs();
  baseClock_ = 0;
  wallAtZero_ = std::time(nullptr);
  realTime_ = true;
  changed_.notify_all();
}

bool Clock::RunsInRealTime() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return realTime_;
}

}  // namespace platform
