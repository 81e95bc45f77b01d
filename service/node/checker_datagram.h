#pragma once
// The 22-byte datagram spoken with the NAT checker servers: magic AD 23, version 1, a type, six
// reserved bytes and two address/port pairs, every field little-endian, addresses and ports as
// host-order numbers.

#include <cstddef>
#include <cstdint>

constexpr size_t kCheckerDatagramSize = 22;
constexpr uint16_t kCheckerMagic = 0x23AD;
constexpr uint8_t kCheckerVersion = 1;
constexpr uint8_t kCheckerProbe = 0x20;
constexpr uint8_t kCheckerMappingReply = 0x21;
constexpr uint8_t kCheckerRelayRequest = 0x22;
constexpr uint8_t kCheckerFilterReply = 0x23;

struct CheckerDatagram {
  uint16_t magic = kCheckerMagic;
  uint8_t version = kCheckerVersion;
  uint8_t type = 0;
  uint8_t reserved[6] = {};
  uint32_t addressA = 0;
  uint16_t portA = 0;
  uint32_t addressB = 0;
  uint16_t portB = 0;

  void Pack(uint8_t out[kCheckerDatagramSize]) const;
  // Reads exactly 22 bytes; false for any other length.
  bool Unpack(const uint8_t* data, size_t length);
};
