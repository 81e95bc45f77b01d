#pragma once
// A port with nothing bound to it, for tests that need an address nobody answers on or a port to
// hand to a server they start later (a service reads its ports from its settings); and the
// loopback address of a port.
//
// The port is drawn below the range the system hands out for port 0 and for outgoing
// connections: a port from that range, closed again, may be taken by any other program's next
// connection before the server binds it (on a busy machine, or beside another run of the suite).
// Below it, only a program that names the port itself can take it.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>

namespace testsupport {

namespace detail {

// The lowest port the system hands out by itself (ip_local_port_range), 32768 when unknown.
inline uint16_t LowestSystemPort() {
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  unsigned low = 0;
  return range >> low && low > 2048 && low <= 65535 ? static_cast<uint16_t>(low) : 32768;
}

// True when a socket of the type can bind the port on every address.
inline bool CanBind(int type, uint16_t port) {
  const int fd = ::socket(AF_INET, type, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

}  // namespace detail

// A port that nothing holds for TCP nor UDP (a service binds its peer port for both), drawn at
// random from the ports below the system's own range; 0 when none of many draws was free. type
// names the kind the caller uses; both are checked.
inline uint16_t FreePort([[maybe_unused]] int type) {
  static thread_local std::mt19937 random{std::random_device{}()};
  const uint16_t high = detail::LowestSystemPort();
  const uint16_t low = high > 12000 ? 10000 : 2048;
  std::uniform_int_distribution<unsigned> draw(low, high - 1u);
  for (int i = 0; i < 1000; ++i) {
    const auto port = static_cast<uint16_t>(draw(random));
    if (detail::CanBind(SOCK_STREAM, port) && detail::CanBind(SOCK_DGRAM, port)) return port;
  }
  return 0;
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
