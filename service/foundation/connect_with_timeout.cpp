/*
 * Opens a TCP socket, bounds its waits, resolves the host and connects, then hands the descriptor
 * to the caller. Until the last step succeeds the descriptor belongs to a local owner, so an early
 * return leaks nothing.
 */
#include "service/foundation/connect_with_timeout.h"

#include <sys/socket.h>
#include <sys/time.h>

#include "common/net/net_io.h"
#include "service/messages/net_address.h"

namespace {

bool Connect(int fd, const std::string& host, uint16_t port, int timeoutSeconds, const platform::Clock& clock) {
  // The time-outs are whole seconds here: a bare number would mean milliseconds elsewhere.
  timeval limit{timeoutSeconds, 0};
  if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0) {
    return false;
  }
  NetAddress address;
  if (host.empty() || port == 0 || !ResolveNetAddress(address, host.c_str(), port)) return false;
  // The deadline starts only after the name is resolved; 5 seconds become 5000 ms. Once the socket
  // is blocking, the time-outs set above bound its sends and receives.
  return net::ConnectWithDeadline(fd, address.ToSockaddr(), net::Deadline::OnClock(clock, timeoutSeconds * 1000)) &&
         net::SetBlocking(fd, true);
}

}  // namespace

bool ConnectWithTimeout(int& socket, const std::string& host, uint16_t port, int timeoutSeconds,
                        const platform::Clock& clock) {
  net::UniqueFd fd = net::OpenSocket(SOCK_STREAM, false);
  socket = -1;
  if (!fd.IsValid() || !Connect(fd.Get(), host, port, timeoutSeconds, clock)) return false;
  socket = fd.Release();
  return true;
}
