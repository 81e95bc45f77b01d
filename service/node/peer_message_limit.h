#pragma once
// How many messages of their own (chats, friend notices, any kind without a handler) peers may
// hand to the desktop program: one sender at most kMaxPerWindow (or the number the limit is made
// with) in a window of kWindowMs (clock time) that starts with his first message; the rest of that window's are dropped
// and counted, and the count goes to the console when the window has ended (at the next message of anyone, or at
// Report). At most kMaxSenders are followed at once: while that many have windows open, a new
// sender's messages are dropped and counted the same way, so the table stays bounded too.
// Thread-safe.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/clock.h"

class PeerMessageLimit {
 public:
  static constexpr int64_t kWindowMs = 10000;
  static constexpr uint32_t kMaxPerWindow = 50;
  static constexpr size_t kMaxSenders = 4096;

  explicit PeerMessageLimit(const platform::Clock& clock, uint32_t maxPerWindow = kMaxPerWindow)
      : clock_(clock), maxPerWindow_(maxPerWindow) {}

  // True when the sender's message may go to the desktop program.
  bool Admit(uint32_t sender);
  // Writes the counts of every window that dropped messages and forgets all windows.
  void Report();

 private:
  struct Window {
    int64_t startMs = 0;
    uint32_t admitted = 0;
    uint64_t dropped = 0;
  };
  // Forgets the windows that have ended, writing their counts. Lock held.
  void SweepLocked(int64_t now, bool all);

  const platform::Clock& clock_;
  const uint32_t maxPerWindow_;
  std::mutex lock_;
  std::unordered_map<uint32_t, Window> windows_;
  int64_t nextSweepMs_ = 0;
  uint64_t untracked_ = 0;  // dropped while the table was full
};
