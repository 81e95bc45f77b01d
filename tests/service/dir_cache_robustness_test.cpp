// The ".dircache" decoder against its fuzz seeds, prefixes and random edits of them, and the seed
// corpus replayed; the driver checks that an accepted cache encodes back to its bytes.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/dir_cache_decoder.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

std::string Encoded(uint64_t total, const std::string& text) {
  DirCacheFile cache;
  cache.total = total;
  cache.digest.Compute(text.data(), text.size());
  cache.text = text;
  return cache.Encode();
}

std::vector<FuzzSeed> Seeds() {
  const std::string listing = Encoded(0x100000005ull, "a.mp3|1024|1700000000|\nsub|0|1700000001|\n");
  std::string lengthPastEnd = listing;
  lengthPastEnd[27] = '\x7f';
  return {
      {"listing", BytesOf(listing), true},
      {"empty_listing", BytesOf(Encoded(0, "")), true},
      {"bytes_after_the_text", BytesOf(listing + "trailing"), true},
      {"short_head", BytesOf(listing.substr(0, DirCacheFile::kHeadSize - 1)), false},
      {"length_past_the_end", BytesOf(lengthPastEnd), false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedDirCacheDecoder(data, size); }

VORN_FUZZ_REPLAY_TESTS(DirCacheRobustnessTest, Feed, Seeds, "dir_cache", 2000, 20240615)

}  // namespace
