// libFuzzer target: the datagrams the broadcast library receives. Run: fuzz_brocast_datagrams
// fuzz/corpus/brocast_datagrams

#include <cstddef>
#include <cstdint>

#include "fuzz/brocast_datagrams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedBrocastDatagram(data, size);
  return 0;
}
