// libFuzzer target: the word-list files and the word filters. Run: fuzz_word_lists fuzz/corpus/word_lists

#include <cstddef>
#include <cstdint>

#include "fuzz/word_lists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedWordLists(data, size);
  return 0;
}
