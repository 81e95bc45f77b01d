// libFuzzer target: the reader of "config.xml". Run: fuzz_config_text fuzz/corpus/config_text

#include <cstddef>
#include <cstdint>

#include "fuzz/config_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedConfigText(data, size);
  return 0;
}
