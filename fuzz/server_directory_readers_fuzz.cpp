// libFuzzer target: the readers of the server-directory file.
// Run: fuzz_server_directory_readers fuzz/corpus/server_directory

#include <cstddef>
#include <cstdint>

#include "fuzz/server_directory_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedServerDirectoryReaders(data, size);
  return 0;
}
