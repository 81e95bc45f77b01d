#pragma once
// Waits until what was written to a TCP socket has reached the peer: a scripted server that
// sends an answer in pieces lets each piece arrive before it sends the next.

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <functional>

#include "tests/support/wait_until.h"

namespace testsupport {

// True once the socket's send queue is empty (every byte acknowledged by the peer); false when
// the socket failed, stopping() turned true or the bytes still wait after the bound.
inline bool WaitUntilDelivered(int fd, const std::function<bool()>& stopping = nullptr) {
  bool failed = false;
  const bool delivered = WaitUntil([&] {
    int queued = 0;
    failed = ::ioctl(fd, SIOCOUTQ, &queued) != 0 || (stopping && stopping());
    return failed || queued == 0;
  });
  return delivered && !failed;
}

}  // namespace testsupport
