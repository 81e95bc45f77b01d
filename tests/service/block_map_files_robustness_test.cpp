// The ".map"/".blk" files a block writer resumes, against their fuzz seeds, prefixes and random
// edits of them, and the seed corpus replayed: whatever is on disk, the download resumes or is
// refused, never writes outside the file, and finishes complete with the file's size (files that do
// not fit the download are set aside and it starts over).

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/block_map_files.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::FuzzSeed;

// The input for a file of fileSize bytes with a data file of mapLength bytes and these bitmap bytes.
std::vector<uint8_t> Files(uint32_t fileSize, uint32_t mapLength, uint8_t flags, const std::vector<uint8_t>& bitmap) {
  std::vector<uint8_t> input;
  for (uint32_t word : {fileSize, mapLength}) {
    for (int shift = 0; shift < 32; shift += 8) input.push_back(static_cast<uint8_t>(word >> shift));
  }
  input.push_back(flags);
  input.insert(input.end(), bitmap.begin(), bitmap.end());
  return input;
}

std::vector<FuzzSeed> Seeds() {
  const uint32_t size = 5 * kBlockSize + 777;  // six blocks
  return {
      {"fresh", Files(size, 0, 3, {}), true},
      {"half_done", Files(size, 3 * kBlockSize, 0, {0x07, 0, 0, 0}), true},
      {"all_marked", Files(size, size, 0, {0x3F, 0, 0, 0}), true},
      {"marks_beyond_the_data", Files(size, kBlockSize, 0, {0x3E, 0, 0, 0}), true},
      {"bitmap_of_a_larger_file", Files(size, size, 0, {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}), true},
      {"data_longer_than_the_file", Files(size, size + 1, 0, {0, 0, 0, 0}), true},
      {"bitmap_cut_short", Files(size, size, 0, {0x01, 0x00}), true},
      {"no_bitmap", Files(size, size, 2, {}), true},
      {"empty_file", Files(0, 0, 0, {}), true},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedBlockMapFiles(data, size); }

VORN_FUZZ_REPLAY_TESTS(BlockMapFilesRobustnessTest, Feed, Seeds, "block_map_files", 30, 20240626)

}  // namespace
