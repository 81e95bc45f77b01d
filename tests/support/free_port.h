#pragma once
// A port with nothing bound to it, for tests that need an address nobody answers on or a port to
// hand to a server they start later (a service reads its ports from its settings); and the
// loopback address of a port.
//
// The port is claimed for the rest of the test's process (net::ClaimFreePort): no other draw, in
// this process or in another run of the suite, hands it out while the server has not bound it yet.

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

#include "common/net/port_claim.h"

namespace testsupport {

// A port that nothing holds for TCP nor UDP (a service binds its peer port for both) and that no
// other draw holds; 0 when none of many draws was free. type names the kind the caller uses; both
// are checked.
inline uint16_t FreePort([[maybe_unused]] int type) { return net::ClaimFreePort(); }

// 127.0.0.1 and the port (host order) as a socket address.
inline sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace testsupport
