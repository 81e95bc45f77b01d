#pragma once
// poll() measured on the service clock (platform::GetClock()), so a scaled or stepped clock
// shortens or freezes socket waits, and a flag can end the wait early.

#include <poll.h>

#include <atomic>

// Waits up to timeoutMs of clock time (negative: no limit) for one of the descriptors to be
// ready, in real-time slices of at most 50 ms. >0 as poll, 0 when the time passed or *live
// turned false, -1 on error with errno set (EINTR is retried).
int ClockPoll(pollfd* fds, nfds_t count, int timeoutMs, const std::atomic<bool>* live = nullptr);
