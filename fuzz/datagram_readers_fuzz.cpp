// libFuzzer target: every packed-datagram reader on arbitrary bytes.
// Run: fuzz_datagram_readers fuzz/corpus/datagram_readers

#include <cstddef>
#include <cstdint>

#include "fuzz/datagram_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedDatagramReaders(data, size);
  return 0;
}
