// libFuzzer target: the bridge's readers of the service's answers. Run: fuzz_bridge_answers fuzz/corpus/bridge_answers

#include <cstddef>
#include <cstdint>

#include "fuzz/bridge_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedBridgeAnswer(data, size);
  return 0;
}
