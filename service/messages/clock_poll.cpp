/*
 * Waits for sockets in short real-time slices, rereading the flag and the service clock before
 * each one, so a cleared flag or a stepped clock is noticed after at most about one slice.
 */
#include "service/messages/clock_poll.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>

#include "platform/clock.h"

namespace {
constexpr int kSliceMs = 50;
}

int ClockPoll(pollfd* fds, nfds_t count, int timeoutMs, const std::atomic<bool>* live) {
  platform::Clock& clock = platform::GetClock();
  const bool forever = timeoutMs < 0;
  const int64_t deadline = clock.NowMs() + std::max(timeoutMs, 0);
  for (;;) {
    if (live != nullptr && !live->load()) return 0;
    int slice = kSliceMs;
    if (!forever) {
      const int64_t left = deadline - clock.NowMs();
      if (left <= 0) return 0;
      const double scale = clock.Scale();
      // With 200 ms left at scale 10 the slice is 20 real ms.
      if (scale > 0) slice = static_cast<int>(std::min<double>(slice, std::ceil(static_cast<double>(left) / scale)));
    }
    const int ready = poll(fds, count, std::max(slice, 1));
    if (ready > 0) return ready;
    if (ready < 0 && errno != EINTR) return -1;
  }
}
