/*
 * Goes through the server hosts first to learn whether all the named ones are on loopback, which
 * then decides whether a loopback adapter is enough.
 */
#include "platform/network_state.h"

#include <algorithm>
#include <cctype>

#include "platform/network_adapters.h"

namespace platform {

bool IsLoopbackHost(const std::string& host) {
  std::string lower(host);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "localhost") return true;
  uint32_t ip = 0;
  return TextToIpv4(host, ip) && (ip >> 24) == 127;
}

bool IsNetworkConnected(const std::vector<std::string>& serverHosts, const AdapterSource& adapters) {
  bool anyHost = false;
  bool allLoopback = true;
  for (const auto& host : serverHosts) {
    if (host.empty()) continue;
    anyHost = true;
    if (!IsLoopbackHost(host)) allLoopback = false;
  }
  // Without anyHost, a list with no named host would count as local.
  const bool localNetwork = anyHost && allLoopback;
  for (const auto& adapter : adapters()) {
    if (!adapter.up || adapter.ip == 0) continue;
    if (!adapter.loopback) return true;
    if (localNetwork) return true;
  }
  return false;
}

}  // namespace platform
