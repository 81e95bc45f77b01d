// libFuzzer target: every transfer-frame reader on arbitrary bytes.
// Run: fuzz_transfer_frame_readers fuzz/corpus/transfer_frames

#include <cstddef>
#include <cstdint>

#include "fuzz/transfer_frame_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedTransferFrameReaders(data, size);
  return 0;
}
