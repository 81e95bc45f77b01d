/*
 * Measures a download against a byte floor, window by window, on its own thread. The downloader's
 * calls and that thread share the counters under lock_; pauses push the window's end back.
 */
#include "service/transfer/rate_floor_watch.h"

#include "platform/thread_name.h"

RateFloorWatch::RateFloorWatch(platform::Clock& clock, int64_t windowMs, uint64_t floorBytes, std::function<void()> cut)
    : clock_(clock), windowMs_(windowMs), floorBytes_(floorBytes), cut_(std::move(cut)) {
  windowEnd_ = clock_.NowMs() + windowMs_;
  thread_ = std::thread(&RateFloorWatch::Run, this);
}

RateFloorWatch::~RateFloorWatch() {
  running_ = false;
  {
    // Notifying under the lock means Run either sees running_ false or is already waiting, so the
    // wake-up cannot be missed.
    std::lock_guard<std::mutex> lock(lock_);
    resumed_.notify_all();
  }
  clock_.Wake();
  if (thread_.joinable()) thread_.join();
}

void RateFloorWatch::Count(uint64_t bytes) {
  std::lock_guard<std::mutex> lock(lock_);
  bytes_ += bytes;
}

void RateFloorWatch::Pause() {
  std::lock_guard<std::mutex> lock(lock_);
  if (pauses_++ == 0) pausedAt_ = clock_.NowMs();
}

void RateFloorWatch::Resume() {
  std::lock_guard<std::mutex> lock(lock_);
  if (pauses_ == 0 || --pauses_ > 0) return;
  // A window due to end at 10000, paused from 4000 to 7000, now ends at 13000.
  windowEnd_ += clock_.NowMs() - pausedAt_;
  resumed_.notify_all();
}

void RateFloorWatch::Run() {
  platform::NameThisThread("url-watch");
  std::unique_lock<std::mutex> lock(lock_);
  while (running_) {
    if (pauses_ > 0) {
      resumed_.wait(lock, [this] { return pauses_ == 0 || !running_; });
      continue;
    }
    const int64_t now = clock_.NowMs();
    if (now < windowEnd_) {
      // The end is looked at again after the sleep: a pause in between has moved it.
      const int64_t left = windowEnd_ - now;
      lock.unlock();
      clock_.SleepUntilWoken(left, running_);
      lock.lock();
      continue;
    }
    if (bytes_ < floorBytes_) {
      // Set before the cut, so a downloader whose read the cut ends already finds TooSlow true.
      tooSlow_ = true;
      lock.unlock();
      cut_();
      return;
    }
    bytes_ = 0;
    // Counted from now, so a late wake-up does not shorten the next window.
    windowEnd_ = now + windowMs_;
  }
}
