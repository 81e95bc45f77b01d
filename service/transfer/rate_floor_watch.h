#pragma once
// The floor a download from a server must keep: at least floorBytes in every window of windowMs
// of clock time. A thread of its own wakes at the end of each window; when less came in that
// window (a server that trickles a byte now and then, or sends nothing while its connection
// stays open), it marks the download too slow and calls cut once, which ends the exchange in
// progress (a blocking read or a response head that never ends). The watch never ends the
// download itself: its thread only cuts, and the downloader gives the file up when it sees
// TooSlow.
//
// The downloader's own work (opening its files, choosing and writing blocks) is not the
// server's: between Pause and Resume the window stands still.
//
// Locks: the state lock, alone; cut is called without it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/clock.h"

class RateFloorWatch {
 public:
  // Starts the thread; the first window begins now.
  RateFloorWatch(platform::Clock& clock, int64_t windowMs, uint64_t floorBytes, std::function<void()> cut);
  // Ends and joins the thread.
  ~RateFloorWatch();
  RateFloorWatch(const RateFloorWatch&) = delete;
  RateFloorWatch& operator=(const RateFloorWatch&) = delete;

  // Bytes of the download arrived.
  void Count(uint64_t bytes);
  // The window stands still until Resume (the calls may nest).
  void Pause();
  void Resume();
  // A window ended below the floor; cut has been called.
  bool TooSlow() const { return tooSlow_.load(); }

  // Pauses the window for the life of the scope.
  class PauseScope {
   public:
    // A null watch is no watch: nothing is paused.
    explicit PauseScope(RateFloorWatch* watch) : watch_(watch) {
      if (watch_) watch_->Pause();
    }
    ~PauseScope() {
      if (watch_) watch_->Resume();
    }
    PauseScope(const PauseScope&) = delete;
    PauseScope& operator=(const PauseScope&) = delete;

   private:
    RateFloorWatch* watch_;
  };

 private:
  void Run();

  platform::Clock& clock_;
  const int64_t windowMs_;
  const uint64_t floorBytes_;
  const std::function<void()> cut_;

  std::mutex lock_;
  std::condition_variable resumed_;
  int64_t windowEnd_ = 0;  // clock time; moved on by the time paused
  int64_t pausedAt_ = 0;
  int pauses_ = 0;
  uint64_t bytes_ = 0;  // in the window so far
  std::atomic<bool> running_{true};
  std::atomic<bool> tooSlow_{false};
  std::thread thread_;
};
