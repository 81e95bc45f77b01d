#include "service/messages/interruptible_socket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

InterruptibleSocket::InterruptibleSocket() { wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

InterruptibleSocket::~InterruptibleSocket() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

void InterruptibleSocket::Interrupt() {
  const uint64_t one = 1;
  if (wakeFd_ >= 0) {
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof(one));
  }
}

bool InterruptibleSocket::TakeWake() {
  uint64_t count = 0;
  return wakeFd_ >= 0 && read(wakeFd_, &count, sizeof(count)) == static_cast<ssize_t>(sizeof(count));
}

int InterruptibleSocket::WaitSocketOrWake(int limit) {
  bool woken = false;
  if (timeoutMs_ > 0) {
    if (WaitReady(false, limit, wakeFd_, &woken) < 0) return -1;
  } else {
    // No time-out: wait as long as it takes, but still for the wake-up too.
    if (!valid_) return -1;
    pollfd fds[2] = {{handle_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    int ready = -1;
    do {
      ready = poll(fds, wakeFd_ >= 0 ? 2 : 1, -1);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) return -1;
    woken = wakeFd_ >= 0 && fds[1].revents != 0;
  }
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
    const ssize_t got = recv(handle_, buffer, static_cast<size_t>(size), MSG_DONTWAIT);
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
    const ssize_t got = recv(handle_, buffer + count, 1, MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got < 0) return -1;
    if (got == 0) return count;
    ++count;
    if (count >= 2 && buffer[count - 2] == '\r' && buffer[count - 1] == '\n') break;
  }
  return count;
}
