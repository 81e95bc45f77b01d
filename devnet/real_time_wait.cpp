/*
 * Polls the socket in slices of 50 ms, so a stop is noticed between slices instead of after the
 * whole limit.
 */
#include "devnet/real_time_wait.h"

#include <poll.h>

#include <cerrno>

bool WaitReadableInRealTime(const NetSocket& socket, int limitMs) {
  for (int waited = 0; waited < limitMs && !socket.IsStopped(); waited += 50) {
    pollfd fd{socket.Handle(), POLLIN, 0};
    const int ready = ::poll(&fd, 1, 50);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
  return false;
}
