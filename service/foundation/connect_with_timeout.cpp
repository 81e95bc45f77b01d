#include "service/foundation/connect_with_timeout.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

#include "service/messages/clock_poll.h"
#include "service/messages/net_address.h"

namespace {

bool SetBlocking(int fd, bool blocking) {
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0) return false;
  return ::fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

bool Connect(int fd, const std::string& host, uint16_t port, int timeoutSeconds) {
  // The time-outs are whole seconds here: a bare number would mean milliseconds elsewhere.
  timeval limit{timeoutSeconds, 0};
  if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0 || !SetBlocking(fd, false)) {
    return false;
  }
  NetAddress address;
  if (host.empty() || port == 0 || !ResolveNetAddress(address, host.c_str(), port)) return false;
  const sockaddr_in native = address.ToSockaddr();
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&native), sizeof native) != 0) {
    if (errno != EINPROGRESS) return false;
    pollfd p{fd, POLLOUT, 0};
    if (ClockPoll(&p, 1, timeoutSeconds * 1000) <= 0) return false;
    // A refused connection also shows as writable; its error tells.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
  }
  return SetBlocking(fd, true);
}

}  // namespace

bool ConnectWithTimeout(int& socket, const std::string& host, uint16_t port, int timeoutSeconds) {
  socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (socket < 0) return false;
  if (Connect(socket, host, port, timeoutSeconds)) return true;
  ::close(socket);
  socket = -1;
  return false;
}
