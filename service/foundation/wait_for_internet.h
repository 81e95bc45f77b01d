#pragma once
// The first step of start-up: wait until the machine has a network the service can use.

#include <atomic>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/network_adapters.h"

// Tries every 5,000 ms (of clock) until platform::IsNetworkConnected reports a
// network of adapters for these server hosts; says once on the console that it waits. Returns
// false when keepRunning turned false first (whoever clears it wakes the clock).
bool WaitForInternet(const std::vector<std::string>& serverHosts, const platform::AdapterSource& adapters,
                     platform::Clock& clock, const std::atomic<bool>& keepRunning);
