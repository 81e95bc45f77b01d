// libFuzzer target: a peer's folder listing as the folder page and a folder download read it.
// Run: fuzz_folder_listing -max_len=400000 fuzz/corpus/folder_listing

#include <cstddef>
#include <cstdint>

#include "fuzz/folder_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SilenceLogForFuzzing();
  FeedFolderListing(data, size);
  return 0;
}
