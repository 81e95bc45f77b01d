#pragma once
// Whether the machine has a network the service can use: the stand-in for asking Windows
// whether the computer is connected. An ordinary machine counts as connected when an adapter
// other than loopback is up with an IPv4 address; a machine with only loopback counts as
// connected when every server the service talks to is on loopback (a local network).

#include <string>
#include <vector>

#include "platform/network_adapters.h"

namespace platform {

// True for "localhost" and for dotted IPv4 addresses in 127.0.0.0/8.
bool IsLoopbackHost(const std::string& host);

// serverHosts: the host names or addresses of the servers the service will contact; empty
// entries are ignored. The adapters are read from adapters.
bool IsNetworkConnected(const std::vector<std::string>& serverHosts, const AdapterSource& adapters);

}  // namespace platform
