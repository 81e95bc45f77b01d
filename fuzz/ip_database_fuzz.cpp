// The IP location database reader: the input is the whole database file.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "iplookup/ip_database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MemorySource source(data, size);
  uint32_t fromInput = 0;
  std::memcpy(&fromInput, data, size < 4 ? size : 4);
  for (uint32_t address : {0u, 0x01000001u, 0x07000001u, 0xFFFFFFFFu, fromInput}) LookUpIpLocation(source, address);
  return 0;
}
