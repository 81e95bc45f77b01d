// libFuzzer target: the readers of a UPnP gateway's answers. Run: fuzz_upnp_answers fuzz/corpus/upnp_answers

#include <cstddef>
#include <cstdint>

#include "fuzz/upnp_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedUpnpAnswers(data, size);
  return 0;
}
