// libFuzzer target: the HTTP answer reader of the downloads. Run: fuzz_http_answer fuzz/corpus/http_answer

#include <cstddef>
#include <cstdint>

#include "fuzz/http_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedHttpAnswer(data, size);
  return 0;
}
