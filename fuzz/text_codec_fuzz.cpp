// libFuzzer target: Base64 and the keyed text codec. Run: fuzz_text_codec fuzz/corpus/text_codec

#include <cstddef>
#include <cstdint>

#include "fuzz/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedTextCodec(data, size);
  return 0;
}
