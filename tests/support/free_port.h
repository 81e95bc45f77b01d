#pragma once
// A loopback port with nothing bound to it, for tests that need an address nobody answers on or
// a port to hand to a server they start later; and the loopback address of a port.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace testsupport {

// A loopback port of the given socket type (SOCK_STREAM or SOCK_DGRAM) with nothing bound to it.
inline uint16_t FreePort(int type) {
  int fd = ::socket(AF_INET, type, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A port for a service's peers, which it binds twice on every address: UDP for the peer node and
// TCP for the file server. A port free for UDP alone may be held by a TCP connection of another
// program (both draw from the same ephemeral range), and the file server would then not listen.
inline uint16_t FreePeerPort() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof address;
    const bool bound = ::bind(udp, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                       ::getsockname(udp, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    const int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
    const bool both = bound && ::bind(tcp, reinterpret_cast<sockaddr*>(&address), size) == 0;
    ::close(tcp);
    ::close(udp);
    if (both) return ntohs(address.sin_port);
  }
  return FreePort(SOCK_DGRAM);
}

// 127.0.0.1 and the port (host order) as a socket address.
inline sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace testsupport
