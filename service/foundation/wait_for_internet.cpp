/*
 * Polls for a network connection, sleeping on the given clock between checks, until one exists
 * (true) or the sleep reports a stop (false).
 */
#include "service/foundation/wait_for_internet.h"

#include "common/log.h"
#include "platform/clock.h"
#include "platform/network_state.h"

bool WaitForInternet(const std::vector<std::string>& serverHosts, const platform::AdapterSource& adapters,
                     platform::Clock& clock, const std::atomic<bool>& keepRunning) {
  bool told = false;
  // A machine already connected returns without sleeping or logging.
  while (!platform::IsNetworkConnected(serverHosts, adapters)) {
    if (!told) {
      LogPrintf("waiting for a network connection");
      told = true;
    }
    if (!clock.SleepUntilWoken(5000, keepRunning)) return false;
  }
  return true;
}
