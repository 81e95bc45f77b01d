// libFuzzer target: the ".map"/".blk" files a block writer resumes. Run: fuzz_block_map_files
// fuzz/corpus/block_map_files

#include <cstddef>
#include <cstdint>

#include "fuzz/block_map_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SilenceLogForFuzzing();
  FeedBlockMapFiles(data, size);
  return 0;
}
