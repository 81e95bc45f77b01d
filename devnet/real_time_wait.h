#pragma once
// The stand-in servers stand outside the system: they must answer whatever the test clock does.
// A socket's own waits run on that clock (a frozen clock would hold a server in its pause between
// tries), so the servers first wait for input here, in real time.

#include "service/messages/net_socket.h"

// Waits up to limitMs of real time for the socket to become readable; false when it did not or the
// socket was stopped.
bool WaitReadableInRealTime(const NetSocket& socket, int limitMs);
