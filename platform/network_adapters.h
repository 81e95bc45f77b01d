#pragma once
// Network adapters with their IPv4 address and gateway, read from getifaddrs and the kernel's
// routing table. The parts that look at adapters take an AdapterSource from their owner, so
// tests can point gateway discovery at a stand-in gateway with a list of their own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct AdapterInfo {
  std::string name;         // interface name, e.g. "eth0"
  std::string ipText;       // first IPv4 address, dotted
  std::string gatewayText;  // gateway of the adapter's default route, dotted; "0.0.0.0" without one
  uint32_t ip = 0;          // host byte order
  uint32_t gateway = 0;     // host byte order
  bool loopback = false;
  bool up = false;
};

// Adapters in the kernel's order, each with its first IPv4 address.
std::vector<AdapterInfo> ListAdapters();

// Where a part reads the adapters from: ListAdapters for the machine's own.
using AdapterSource = std::function<std::vector<AdapterInfo>()>;
// A source that always gives these adapters.
AdapterSource FixedAdapters(std::vector<AdapterInfo> adapters);

// Dotted text of a host-order IPv4 address, and back (false for anything but four 0-255 parts).
std::string Ipv4ToText(uint32_t hostOrder);
bool TextToIpv4(const std::string& text, uint32_t& hostOrder);

}  // namespace platform
