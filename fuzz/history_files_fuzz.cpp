// libFuzzer target: the history files and the ranking file of the history library.
// Run: fuzz_history_files fuzz/corpus/history_files

#include <cstddef>
#include <cstdint>

#include "fuzz/history_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedHistoryFiles(data, size);
  return 0;
}
