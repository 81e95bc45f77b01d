/*
 * Runs socket calls against a deadline and an optional stop flag, on blocking and non-blocking
 * descriptors alike. Connecting, sending and receiving try the system call first and go through
 * WaitReady to PollUntil only when it cannot finish at once. PollUntil answers 0 both for a passed
 * deadline and for a stop, and SetWaitError then turns that into the errno callers see. A
 * descriptor passed in is never closed here, so after a failure the caller still holds it.
 */
#include "common/net/net_io.h"

#include <fcntl.h>
#include <sys/socket.h>

#include <cerrno>

namespace net {

namespace {

bool IsRetryable(int error) { return error == EINTR || error == EAGAIN || error == EWOULDBLOCK; }

// errno for a wait that ended without the descriptor being ready.
void SetWaitError(int ready, const std::atomic<bool>* keepRunning) {
  // A negative result keeps the errno that poll left. The flag is looked at afresh, so a stop that
  // comes just after the deadline is told as ECANCELED.
  if (ready == 0) errno = keepRunning != nullptr && !keepRunning->load() ? ECANCELED : ETIMEDOUT;
}

bool ConnectNonBlocking(int fd, const sockaddr* address, socklen_t length, const Deadline& deadline,
                        const std::atomic<bool>* keepRunning) {
  if (::connect(fd, address, length) == 0) return true;
  // A connect broken off by a signal goes on in the background, as with EINPROGRESS, so it is
  // waited for and not called again.
  if (errno != EINPROGRESS && errno != EINTR) return false;
  const int ready = WaitReady(fd, POLLOUT, deadline, keepRunning);
  if (ready <= 0) {
    SetWaitError(ready, keepRunning);
    return false;
  }
  // A refused connection also shows as writable; its error tells.
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return false;
  if (error != 0) {
    errno = error;
    return false;
  }
  return true;
}

}  // namespace

UniqueFd OpenSocket(int type, bool blocking) {
  return UniqueFd(::socket(AF_INET, type | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0));
}

bool SetBlocking(int fd, bool blocking) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return wanted == flags || ::fcntl(fd, F_SETFL, wanted) == 0;
}

int PollUntil(pollfd* fds, nfds_t count, const Deadline& deadline, const std::atomic<bool>* keepRunning) {
  for (;;) {
    if (keepRunning != nullptr && !keepRunning->load()) return 0;
    // Slices only where a stop flag must be looked at, or where the clock may be stepped.
    const int slice = deadline.NextSliceMs(keepRunning != nullptr);
    if (slice == 0) return 0;
    const int ready = ::poll(fds, count, slice);
    if (ready > 0) return ready;
    // A slice that ran out or a signal only starts another round; the deadline decides when the
    // time is up.
    if (ready < 0 && errno != EINTR) return -1;
  }
}

int WaitReady(int fd, short events, const Deadline& deadline, const std::atomic<bool>* keepRunning) {
  pollfd p{fd, events, 0};
  return PollUntil(&p, 1, deadline, keepRunning);
}

bool ConnectWithDeadline(int fd, const sockaddr* address, socklen_t length, const Deadline& deadline,
                         const std::atomic<bool>* keepRunning) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  const bool wasBlocking = (flags & O_NONBLOCK) == 0;
  if (wasBlocking && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  const bool connected = ConnectNonBlocking(fd, address, length, deadline, keepRunning);
  if (wasBlocking) {
    // Putting the mode back may overwrite errno, which the caller needs to tell why the connection
    // failed.
    const int saved = errno;
    ::fcntl(fd, F_SETFL, flags);
    errno = saved;
  }
  return connected;
}

bool ConnectWithDeadline(int fd, const sockaddr_in& address, const Deadline& deadline,
                         const std::atomic<bool>* keepRunning) {
  return ConnectWithDeadline(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address, deadline, keepRunning);
}

bool SendAll(int fd, const void* data, size_t length, const Deadline& deadline, const std::atomic<bool>* keepRunning) {
  const char* bytes = static_cast<const char*>(data);
  size_t sent = 0;
  // Each send is tried first and waited for only when the socket has no room: a socket with room
  // costs one call, not a wait and a call.
  bool wait = false;
  while (sent < length) {
    if (keepRunning != nullptr && !keepRunning->load()) {
      SetWaitError(0, keepRunning);
      return false;
    }
    if (wait) {
      const int ready = WaitReady(fd, POLLOUT, deadline, keepRunning);
      if (ready <= 0) {
        SetWaitError(ready, keepRunning);
        return false;
      }
    }
    // MSG_DONTWAIT keeps a blocking socket from stalling here past the deadline, and MSG_NOSIGNAL
    // makes a closed peer an EPIPE error instead of a SIGPIPE that could end the process. Of 10
    // bytes, a send that takes 4 leaves sent at 4, and the next round offers the other 6 without a
    // wait.
    const ssize_t n = ::send(fd, bytes + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    wait = n < 0 && IsRetryable(errno);
    if (wait) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

ssize_t ReceiveWithDeadline(int fd, void* buffer, size_t size, const Deadline& deadline,
                            const std::atomic<bool>* keepRunning) {
  // The read is tried first and waited for only when nothing is there yet.
  for (bool wait = false;; wait = true) {
    if (keepRunning != nullptr && !keepRunning->load()) {
      SetWaitError(0, keepRunning);
      return -1;
    }
    if (wait) {
      const int ready = WaitReady(fd, POLLIN, deadline, keepRunning);
      if (ready <= 0) {
        SetWaitError(ready, keepRunning);
        return -1;
      }
    }
    const ssize_t n = ::recv(fd, buffer, size, MSG_DONTWAIT);
    // Readiness is only a hint: when nothing can be read after all, the loop waits again instead
    // of failing.
    if (n < 0 && IsRetryable(errno)) continue;
    return n;
  }
}

}  // namespace net
