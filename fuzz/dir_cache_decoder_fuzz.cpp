// libFuzzer target: the ".dircache" decoder. Run: fuzz_dir_cache_decoder fuzz/corpus/dir_cache

#include <cstddef>
#include <cstdint>

#include "fuzz/dir_cache_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedDirCacheDecoder(data, size);
  return 0;
}
