// libFuzzer target: a search server's answer as the desktop program reads it.
// Run: fuzz_search_result_text -max_len=400000 fuzz/corpus/search_result_text

#include <cstddef>
#include <cstdint>

#include "fuzz/search_result_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SilenceLogForFuzzing();
  FeedSearchResultText(data, size);
  return 0;
}
