/*
 * Builds IPv4 address records from names, dotted texts, host-order numbers and native socket
 * addresses, and turns them back into text. Both resolvers share LookUp, and ParseNetAddress
 * splits off the port before it hands the host to ResolveNetAddress. Address and port stay in
 * network order inside a record, so bytes are swapped only where host-order numbers enter or
 * leave.
 */
#include "service/messages/net_address.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kNoAddress = 0xFFFFFFFFu;  // what a failed dotted-text parse leaves

// A dotted text or a host name to an IPv4 address in network order; false when it does not resolve.
bool LookUp(const std::string& host, uint32_t& networkIp) {
  // Numeric text is settled here without asking the resolver; inet_aton also takes short forms, so
  // "10.1" is 10.0.0.1.
  in_addr parsed{};
  if (inet_aton(host.c_str(), &parsed) != 0) {
    networkIp = parsed.s_addr;
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  bool ok = false;
  for (addrinfo* item = found; item != nullptr; item = item->ai_next) {
    // The cast below needs a full sockaddr_in; the first entry that qualifies wins.
    if (item->ai_family == AF_INET && item->ai_addrlen >= sizeof(sockaddr_in)) {
      networkIp = reinterpret_cast<const sockaddr_in*>(item->ai_addr)->sin_addr.s_addr;
      ok = true;
      break;
    }
  }
  freeaddrinfo(found);
  return ok;
}

}  // namespace

NetAddress NetAddress::Resolve(const std::string& host, uint16_t port) {
  NetAddress result;
  result.family = AF_INET;
  if (host.empty()) {
    result.port = htons(port);
    return result;
  }
  uint32_t ip = 0;
  if (!LookUp(host, ip)) {
    // Returns before the port is set, unlike ResolveNetAddress, which keeps the port on failure.
    result.address = kNoAddress;
    return result;
  }
  result.address = ip;
  result.port = htons(port);
  return result;
}

std::string NetAddress::ToText(const NetAddress& address) { return FormatNetAddress(address); }

std::string NetAddress::ToDottedText(const NetAddress& address) {
  // Network order puts the leading number first in memory, so the bytes print in order on any
  // host.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&address.address);
  char text[32];
  std::snprintf(text, sizeof(text), "%u.%u.%u.%u:%d", bytes[0], bytes[1], bytes[2], bytes[3],
                static_cast<int>(address.HostPort()));
  return text;
}

NetAddress NetAddress::SetHostOrder(uint32_t hostIp, uint16_t hostPort) {
  NetAddress result;
  result.family = AF_INET;
  result.port = htons(hostPort);
  result.address = htonl(hostIp);
  return result;
}

sockaddr_in NetAddress::ToSockaddr() const {
  sockaddr_in native{};
  native.sin_family = AF_INET;
  native.sin_port = port;
  native.sin_addr.s_addr = address;
  return native;
}

NetAddress NetAddress::FromSockaddr(const sockaddr_in& native) {
  NetAddress result;
  result.family = native.sin_family;
  result.port = native.sin_port;
  result.address = native.sin_addr.s_addr;
  return result;
}

bool ResolveNetAddress(NetAddress& out, const char* name, uint16_t port) {
  out.family = AF_INET;
  out.port = htons(port);
  if (name == nullptr || *name == '\0') {
    out.address = 0;
    return true;
  }
  uint32_t ip = 0;
  if (!LookUp(name, ip)) {
    out.address = kNoAddress;
    return false;
  }
  out.address = ip;
  return true;
}

bool ParseNetAddress(NetAddress& out, const std::string& text) {
  // A colon at index 50 or beyond is cut off and counts as missing.
  const std::string head = text.substr(0, 50);
  const size_t colon = head.find(':');
  if (colon == std::string::npos) return false;
  // atol stops at the first character that is no digit and gives 0 when there is none: "host:80x"
  // means port 80, "host:" port 0.
  const long port = std::atol(head.c_str() + colon + 1);
  if (port < 0 || port > 65535) return false;
  return ResolveNetAddress(out, head.substr(0, colon).c_str(), static_cast<uint16_t>(port));
}

std::string FormatNetAddress(const NetAddress& address) {
  in_addr ip{};
  ip.s_addr = address.address;
  char dotted[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &ip, dotted, sizeof(dotted));
  // The longest text takes 15 + 1 + 5 characters and a zero byte, 22 of the 48.
  char text[48];
  std::snprintf(text, sizeof(text), "%s:%hu", dotted, address.HostPort());
  return text;
}

bool IsPrivateAddress(uint32_t hostIp) {
  return (hostIp >= 0x0A000000u && hostIp <= 0x0AFFFFFFu) ||  // 10.0.0.0 - 10.255.255.255
         (hostIp >= 0xAC100000u && hostIp <= 0xAC1FFFFFu) ||  // 172.16.0.0 - 172.31.255.255
         (hostIp >= 0xC0A80000u && hostIp <= 0xC0A8FFFFu);    // 192.168.0.0 - 192.168.255.255
}
