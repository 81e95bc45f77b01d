/*
 * Lists the machine's IPv4 adapters by joining two sources on the interface name: getifaddrs for
 * addresses and flags, and the kernel's route table for default gateways. Addresses are kept as
 * host-order numbers, and the text forms are made from those. A fixed list can be wrapped as a
 * source in place of the real one.
 */
#include "platform/network_adapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace platform {
namespace {

// Interface name -> default gateway (host order), from /proc/net/route.
std::map<std::string, uint32_t> DefaultGateways() {
  std::map<std::string, uint32_t> gateways;
  std::ifstream route("/proc/net/route");
  std::string line;
  std::getline(route, line);  // header
  while (std::getline(route, line)) {
    std::istringstream in(line);
    std::string iface, dest, gate, flags;
    if (!(in >> iface >> dest >> gate >> flags)) continue;
    unsigned long d = std::strtoul(dest.c_str(), nullptr, 16);
    unsigned long g = std::strtoul(gate.c_str(), nullptr, 16);
    unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
    const unsigned long kRouteGateway = 0x2;
    if (d != 0 || !(f & kRouteGateway) || g == 0) continue;
    // The table holds addresses in network byte order, printed as a native-endian number.
    uint32_t gw = ntohl(static_cast<uint32_t>(g));
    // emplace does not overwrite, so the first matching route of an interface wins.
    gateways.emplace(iface, gw);
  }
  return gateways;
}

}  // namespace

std::string Ipv4ToText(uint32_t h) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", h >> 24, (h >> 16) & 255, (h >> 8) & 255, h & 255);
  return buf;
}

bool TextToIpv4(const std::string& text, uint32_t& hostOrder) {
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
  hostOrder = ntohl(a.s_addr);
  return true;
}

AdapterSource FixedAdapters(std::vector<AdapterInfo> adapters) {
  // The closure owns the list and hands out a fresh copy on each call.
  return [adapters = std::move(adapters)] { return adapters; };
}

std::vector<AdapterInfo> ListAdapters() {
  std::vector<AdapterInfo> result;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return result;
  auto gateways = DefaultGateways();
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // An interface without an address has a null ifa_addr, so that is tested before the family.
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
    bool seen = false;
    for (const auto& a : result)
      if (a.name == it->ifa_name) seen = true;
    if (seen) continue;  // first address of each adapter only
    AdapterInfo info;
    info.name = it->ifa_name;
    info.ip = ntohl(reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr);
    info.ipText = Ipv4ToText(info.ip);
    info.loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
    info.up = (it->ifa_flags & IFF_UP) != 0;
    auto gw = gateways.find(info.name);
    info.gateway = gw == gateways.end() ? 0 : gw->second;
    info.gatewayText = Ipv4ToText(info.gateway);
    result.push_back(std::move(info));
  }
  freeifaddrs(list);
  return result;
}

}  // namespace platform
