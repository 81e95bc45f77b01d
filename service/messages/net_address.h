#pragma once
// The IPv4 socket address record of the service and its text and resolution helpers.

#include <netinet/in.h>

#include <cstdint>
#include <string>

// 16 bytes laid out as the C library's IPv4 socket address: family, port and address in network
// byte order, eight zero bytes. A default-made record is all zero.
struct NetAddress {
  uint16_t family = 0;
  uint16_t port = 0;     // network byte order
  uint32_t address = 0;  // network byte order, 0 = any address
  uint8_t zero[8] = {};

  // Family 2 and the port; an empty host gives the any address. A name that does not resolve
  // leaves the address 255.255.255.255 and the port 0.
  static NetAddress Resolve(const std::string& host, uint16_t port);
  // The same text as FormatNetAddress: "a.b.c.d:port".
  static std::string ToText(const NetAddress& address);
  // "%u.%u.%u.%u:%d" of the four address bytes in memory order and the host-order port.
  static std::string ToDottedText(const NetAddress& address);
  // Family 2 with a host-order IPv4 address and port.
  static NetAddress SetHostOrder(uint32_t hostIp, uint16_t hostPort);

  uint16_t HostPort() const { return ntohs(port); }
  uint32_t HostIp() const { return ntohl(address); }
  sockaddr_in ToSockaddr() const;
  static NetAddress FromSockaddr(const sockaddr_in& native);

  bool operator==(const NetAddress& other) const {
    return family == other.family && port == other.port && address == other.address;
  }
};
static_assert(sizeof(NetAddress) == 16, "NetAddress is the 16-byte socket address record");

// Sets family and port first; a null or empty name gives the any address and true, a dotted text
// true, a name that does not resolve false with the address 255.255.255.255.
bool ResolveNetAddress(NetAddress& out, const char* name, uint16_t port);
// "host:port" within the first 50 characters; false (record untouched) without a colon or with a
// port outside 0..65535, else ResolveNetAddress's result.
bool ParseNetAddress(NetAddress& out, const std::string& text);
// "%s:%hu" of the dotted address and the host-order port.
std::string FormatNetAddress(const NetAddress& address);
// True inside 10.0.0.0/8, 172.16.0.0/12 and 192.168.0.0/16; the address is in host byte order.
bool IsPrivateAddress(uint32_t hostIp);
