#pragma once
// The first step of start-up: wait until the machine has a network the service can use.

#include <atomic>
#include <string>
#include <vector>

#include "platform/clock.h"

// Tries every 5,000 ms (of clock) until platform::IsNetworkConnected reports a
// network for these server hosts; says once on the console that it waits. Returns false when
// keepRunning turned false first.
bool WaitForInternet(const std::vector<std::string>& serverHosts, platform::Clock& clock,
                     const std::atomic<bool>* keepRunning);
