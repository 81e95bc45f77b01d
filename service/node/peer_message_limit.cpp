/*
 * Counts messages per sender in fixed windows, with one lock over the table and its counters.
 * Admit opens and fills the windows; SweepLocked, run from Admit and Report, logs their drops and
 * erases them.
 */
#include "service/node/peer_message_limit.h"

#include "common/log.h"

bool PeerMessageLimit::Admit(uint32_t sender) {
  std::lock_guard<std::mutex> guard(lock_);
  const int64_t now = clock_.NowMs();
  if (now >= nextSweepMs_) SweepLocked(now, false);
  auto found = windows_.find(sender);
  // The sender's window can end before the next sweep: after a sweep at 10000, one begun at 9000
  // ends at 19000, not 20000. The sweep erases it, so the lookup is repeated.
  if (found != windows_.end() && now - found->second.startMs >= kWindowMs) {
    SweepLocked(now, false);
    found = windows_.find(sender);
  }
  if (found == windows_.end()) {
    if (windows_.size() >= kMaxSenders) {
      ++untracked_;
      return false;
    }
    found = windows_.emplace(sender, Window{now, 0, 0}).first;
  }
  Window& window = found->second;
  if (window.admitted < maxPerWindow_) {
    ++window.admitted;
    return true;
  }
  // Only the first drop logs here; with a limit of 50, 73 messages leave 23 for the sweep to
  // report.
  if (window.dropped++ == 0) {
    LogPrintf("PeerNode: %u sends more than %u messages in %lld s; the rest of them are dropped", sender, maxPerWindow_,
              static_cast<long long>(kWindowMs / 1000));
  }
  return false;
}

void PeerMessageLimit::Report() {
  std::lock_guard<std::mutex> guard(lock_);
  SweepLocked(clock_.NowMs(), true);
}

void PeerMessageLimit::SweepLocked(int64_t now, bool all) {
  for (auto it = windows_.begin(); it != windows_.end();) {
    const Window& window = it->second;
    if (!all && now - window.startMs < kWindowMs) {
      ++it;
      continue;
    }
    if (window.dropped != 0) {
      LogPrintf("PeerNode: %llu messages from %u were dropped (more than %u in %lld s)",
                static_cast<unsigned long long>(window.dropped), it->first, maxPerWindow_,
                static_cast<long long>(kWindowMs / 1000));
    }
    // erase returns the next entry, so the loop header does not advance.
    it = windows_.erase(it);
  }
  if (untracked_ != 0) {
    LogPrintf("PeerNode: %llu messages of further senders were dropped (more than %zu senders at once)",
              static_cast<unsigned long long>(untracked_), kMaxSenders);
    untracked_ = 0;
  }
  nextSweepMs_ = now + kWindowMs;
}
