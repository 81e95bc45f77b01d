#pragma once
// A TCP connection to a central server with a bounded wait.

#include <cstdint>
#include <string>

#include "platform/clock.h"

// Creates a TCP socket, sets its send and receive time-outs to timeoutSeconds and connects it to
// host (dotted or a name) and port, waiting at most timeoutSeconds. True with the connected,
// blocking handle in socket; false (nothing left open) when the host is empty or unknown, or the
// connection failed or took too long. The wait for the connection runs on clock.
bool ConnectWithTimeout(int& socket, const std::string& host, uint16_t port, int timeoutSeconds,
                        const platform::Clock& clock);
