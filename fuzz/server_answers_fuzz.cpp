// libFuzzer target: the length-frame reader and the answer texts of the user, seed and version
// servers. Run: fuzz_server_answers fuzz/corpus/server_answers

#include <cstddef>
#include <cstdint>

#include "fuzz/server_answers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceLogForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedServerAnswers(data, size);
  return 0;
}
