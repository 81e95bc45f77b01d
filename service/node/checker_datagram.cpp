/*
 * Converts the checker datagram to and from its 22 bytes, field by field through the small byte
 * helpers, so that neither the machine's byte order nor padding in the struct reaches the wire.
 * Pack and Unpack must use the same offsets.
 */
#include "service/node/checker_datagram.h"

#include <cstring>

namespace {

// Low byte first: 0x23AD is written as AD 23.
void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

uint32_t Get32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
         (static_cast<uint32_t>(at[3]) << 24);
}

}  // namespace

void CheckerDatagram::Pack(uint8_t out[kCheckerDatagramSize]) const {
  Put16(out, magic);
  out[2] = version;
  out[3] = type;
  std::memcpy(out + 4, reserved, sizeof reserved);
  Put32(out + 10, addressA);
  Put16(out + 14, portA);
  Put32(out + 16, addressB);
  Put16(out + 20, portB);
}

bool CheckerDatagram::Unpack(const uint8_t* data, size_t length) {
  // Length is the only test of content: magic, version and type are stored as they came. On false
  // the fields keep their old values.
  if (data == nullptr || length != kCheckerDatagramSize) return false;
  magic = Get16(data);
  version = data[2];
  type = data[3];
  std::memcpy(reserved, data + 4, sizeof reserved);
  addressA = Get32(data + 10);
  portA = Get16(data + 14);
  addressB = Get32(data + 16);
  portB = Get16(data + 20);
  return true;
}
