#include "ui/core/event_lock.h"

#include "common/log.h"
#include "platform/clock.h"

namespace {

constexpr time_t kStaleSeconds = 10;

}  // namespace

void CEventLock::AutoResetEvent::Set() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    signalled_ = true;
  }
  changed_.notify_one();
}

void CEventLock::AutoResetEvent::WaitAndReset() {
  std::unique_lock<std::mutex> hold(mutex_);
  changed_.wait(hold, [this] { return signalled_; });
  signalled_ = false;
}

void CEventLock::Enter() {
  // The very first taker finds 0 and raises the count once more, to the idle level 1 plus itself;
  // every later taker passes the event, which each Leave sets once.
  if (++count_ == 1) {
    ++count_;
  } else {
    lockEvent_.WaitAndReset();
  }
  takenTime_ = clock_.WallSeconds();
}

void CEventLock::Leave() {
  takenTime_ = 0;
  if (--count_ > 0) lockEvent_.Set();
}

void CEventLock::EnterTraced(const std::string& name) {
  LogLine("Enter: " + name);
  Enter();
}

void CEventLock::LeaveTraced(const std::string& name) {
  LogLine("Leave: " + name);
  Leave();
}

void CEventLock::Signal() { signalEvent_.Set(); }

void CEventLock::Wait() { signalEvent_.WaitAndReset(); }

bool CEventLock::ReleaseIfStale() const {
  const time_t taken = takenTime_;
  return taken != 0 && clock_.WallSeconds() - taken > kStaleSeconds;
}
