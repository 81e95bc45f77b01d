/*
 * Lets a blocked socket read be ended from another thread. Interrupt raises an event counter that
 * WaitSocketOrWake watches beside the socket, and both readers wait there before each recv,
 * returning kInterrupted once the wake-up is taken. A wake-up raised while nobody waits stays
 * pending and ends the next wait.
 */
#include "service/messages/interruptible_socket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "common/net/net_io.h"

InterruptibleSocket::InterruptibleSocket(platform::Clock& clock)
    : NetSocket(clock), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void InterruptibleSocket::Interrupt() {
  const uint64_t one = 1;
  if (wake_.IsValid()) {
    [[maybe_unused]] const ssize_t written = write(wake_.Get(), &one, sizeof(one));
  }
}

// One read resets the counter, so several interrupts before it merge into one wake-up.
bool InterruptibleSocket::TakeWake() {
  uint64_t count = 0;
  return wake_.IsValid() && read(wake_.Get(), &count, sizeof(count)) == static_cast<ssize_t>(sizeof(count));
}

int InterruptibleSocket::WaitSocketOrWake(int limit) {
  bool woken = false;
  if (timeoutMs_ > 0) {
    if (WaitReady(false, limit, wake_.Get(), &woken) < 0) return -1;
  } else {
    // No time-out: wait as long as it takes, but still for the wake-up too.
    if (!IsValid()) return -1;
    pollfd fds[2] = {{Handle(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
    if (net::PollUntil(fds, wake_.IsValid() ? 2 : 1, net::Deadline::Never()) < 0) return -1;
    woken = wake_.IsValid() && fds[1].revents != 0;
  }
  // The wake-up wins over data that is also ready; that data stays in the socket for a later call.
  if (woken && TakeWake()) return kInterrupted;
  return 1;
}

int InterruptibleSocket::Receive(void* buffer, int size) {
  if (size < 0) {
    errno = EINVAL;
    return -1;
  }
  for (;;) {
    const int wait = WaitSocketOrWake(100);
    if (wait != 1) return wait;
    const ssize_t got = recv(Handle(), buffer, static_cast<size_t>(size), MSG_DONTWAIT);
    // A wait may end with nothing to read, so an empty non-blocking read waits again.
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    return static_cast<int>(got);
  }
}

int InterruptibleSocket::ReadLine(char* buffer, int maximum) {
  if (maximum <= 0) return 0;
  int count = 0;
  while (count < maximum) {
    const int wait = WaitSocketOrWake(100);
    if (wait != 1) return wait;
    // Reads single bytes so that nothing after the line's end leaves the socket.
    const ssize_t got = recv(Handle(), buffer + count, 1, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got < 0) return -1;
    if (got == 0) return count;
    ++count;
    if (count >= 2 && buffer[count - 2] == '\r' && buffer[count - 1] == '\n') break;
  }
  return count;
}
