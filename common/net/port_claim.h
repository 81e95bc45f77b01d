#pragma once
// A free port for a server that is started later (a service reads its ports from its settings),
// claimed for the rest of this process so that no other draw hands it out in the meantime.
//
// The port is drawn at random below the range the system hands out for port 0 and for outgoing
// connections (a port from that range, closed again, may be taken by any program's next
// connection). Between the draw and the server's bind the port is free, so two draws (in this
// process, or in another process of this user: a second run of the tests, the local network of
// the run command) could name the same port, and two services would then share it: their
// datagram sockets set SO_REUSEADDR and their listeners SO_REUSEPORT, so neither bind fails and
// each takes the other's messages. A draw therefore also takes an exclusive lock on a file named
// after the port in a folder of this user's own ("/tmp/vorn-ports-<uid>"), held until the process
// ends; a port whose file another draw holds is passed over. A claim that ends removes its file
// (and the folder once it is empty), so draws leave nothing behind.

#include <cstdint>

namespace net {

// A port that nothing binds for TCP nor UDP (a service binds its peer port for both) and that no
// other draw holds; 0 when none of many draws was free.
uint16_t ClaimFreePort();
// The same, drawn from low..high (inclusive).
uint16_t ClaimFreePortIn(uint16_t low, uint16_t high);

// The folder of the claims, made (0700) when missing; empty when it cannot be used (not a folder
// of this user's own), and draws then fall back to the bind check alone.
const char* PortClaimFolder();

}  // namespace net
