#pragma once
// The links of the command port that are accepted but not yet known. Each must send the cookie
// frame (common/admin_cookie.h) within its time; the links are read side by side as their bytes
// come, never one waiting on another, so a link that stays silent holds no other back. At most
// kMaxWaiting links wait: a further one puts the link that has waited longest out. Nothing past
// the cookie frame is read, so the commands behind it stay for the session, which takes one known
// link at a time.
//
// Used by the command server's listener thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/net/deadline.h"
#include "common/net/unique_fd.h"
#include "platform/clock.h"

class LinkAdmission {
 public:
  static constexpr size_t kMaxWaiting = 16;

  // cookie: the command link's secret; timeoutMs: clock time a link has for its cookie frame.
  LinkAdmission(std::string cookie, int64_t timeoutMs, const platform::Clock& clock);

  // Takes an accepted (non-blocking) link.
  void Add(net::UniqueFd link);
  size_t Waiting() const { return waiting_.size(); }
  // When the first waiting link runs out of time (never while none waits; now while a link whose
  // cookie frame came waits for its turn).
  net::Deadline Earliest() const;
  // Appends the descriptors of the links still to send their cookie frame, to be polled for input.
  void AppendDescriptors(std::vector<int>& fds) const;
  // Reads what every waiting link has sent. Closes a link that closed, failed, sent anything but
  // the cookie frame or ran out of time; returns the oldest link whose cookie frame came whole
  // (an invalid descriptor when none did). Such a link no longer runs out of time.
  net::UniqueFd Advance();

 private:
  struct Arrival {
    net::UniqueFd link;
    std::string bytes;   // received so far, at most the whole cookie frame
    int64_t endMs = 0;   // clock time
    bool known = false;  // its cookie frame came whole
  };
  enum class Progress { kWaiting, kAdmitted, kRefused };

  Progress Read(Arrival& arrival) const;

  const std::string cookie_;
  const std::string frame_;  // the whole cookie frame: length word, text, zero byte
  const int64_t timeoutMs_;
  const platform::Clock& clock_;
  std::vector<Arrival> waiting_;  // oldest first
};
