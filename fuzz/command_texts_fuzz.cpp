// libFuzzer target: the command texts of the command link and their handlers.
// Run: fuzz_command_texts fuzz/corpus/command_texts

#include <cstddef>
#include <cstdint>

#include "fuzz/command_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SilenceLogForFuzzing();
  FeedCommandText(data, size);
  return 0;
}
