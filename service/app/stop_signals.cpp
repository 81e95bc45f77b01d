/*
 * Turns the termination signals into a blocking call that another thread can cut short. The
 * constructor blocks the signals and opens both descriptors, Wait polls the two together, and
 * Cancel makes the second one readable.
 */
#include "service/app/stop_signals.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

StopSignals::StopSignals() {
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  // A signal descriptor delivers only blocked signals; an unblocked one would still take its
  // default action.
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
  signalFd_ = ::signalfd(-1, &set, SFD_CLOEXEC);
  cancelFd_ = ::eventfd(0, EFD_CLOEXEC);
  if (signalFd_ < 0 || cancelFd_ < 0) {
    // Without the descriptors the signals keep their default action: they end the process.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
}

StopSignals::~StopSignals() {
  if (signalFd_ >= 0) ::close(signalFd_);
  if (cancelFd_ >= 0) ::close(cancelFd_);
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool StopSignals::Wait() {
  if (signalFd_ < 0 || cancelFd_ < 0) return false;
  pollfd fds[2] = {{signalFd_, POLLIN, 0}, {cancelFd_, POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    // Cancel wins when both descriptors are ready. The eventfd is never read, so it stays readable
    // and ends later waits too.
    if (ready < 0 || (fds[1].revents & POLLIN) != 0) return false;
    if ((fds[0].revents & POLLIN) != 0) {
      signalfd_siginfo info;
      if (::read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) return true;
    }
    if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0) return false;
  }
}

void StopSignals::Cancel() {
  const uint64_t one = 1;
  if (cancelFd_ >= 0) (void)::write(cancelFd_, &one, sizeof one);
}
