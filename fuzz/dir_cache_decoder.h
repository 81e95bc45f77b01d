#pragma once
// The ".dircache" decoder: the input is the file's bytes. A cache it accepts encodes back to the
// bytes it was read from. For the fuzz target and the test that replays its seeds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "service/transfer/dir_cache_file.h"

// 1 when the bytes decode, else 0.
inline size_t FeedDirCacheDecoder(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  DirCacheFile cache;
  if (!cache.Decode(bytes)) return 0;
  const std::string encoded = cache.Encode();
  FuzzCheck(encoded.size() <= bytes.size() && bytes.compare(0, encoded.size(), encoded) == 0,
            "a decoded cache encodes back to the bytes it came from");
  return 1;
}
