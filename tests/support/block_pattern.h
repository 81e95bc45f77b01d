#pragma once
// The bytes of a test download: every block of a file of a given size filled with a pattern of
// its own, so that a block written at the wrong place, short or stale shows at once; another
// version of such a file; and the marks of a ".blk" file as a set of block numbers.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "service/transfer/transfer_block.h"

namespace testsupport {

inline uint8_t PatternByte(uint32_t block, uint32_t index) {
  return static_cast<uint8_t>((block * 131u + index * 7u + (index >> 8)) & 0xFF);
}

// The data of one block of a file of that size (empty for a block the file does not have).
inline std::vector<uint8_t> PatternBlock(uint64_t size, uint32_t block) {
  std::vector<uint8_t> data(BlockByteCount(size, block));
  for (uint32_t i = 0; i < data.size(); ++i) data[i] = PatternByte(block, i);
  return data;
}

// The whole file.
inline std::string PatternFile(uint64_t size) {
  std::string bytes;
  bytes.reserve(size);
  for (uint32_t b = 0; b < BlockCount(size); ++b) {
    const std::vector<uint8_t> data = PatternBlock(size, b);
    bytes.append(data.begin(), data.end());
  }
  return bytes;
}

// Another version of a file: the same length, every byte other.
inline std::string OtherVersion(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(c ^ 0x5A);
  return bytes;
}

// The whole file written block by block, for files too large to hold; false when it cannot be written.
inline bool WritePatternFile(const std::string& path, uint64_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (uint32_t b = 0; out && b < BlockCount(size); ++b) {
    const std::vector<uint8_t> data = PatternBlock(size, b);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  out.close();
  return static_cast<bool>(out);
}

// The blocks below count that a ".blk" file marks (none when it is missing).
inline std::set<uint32_t> MarkedBlocks(const std::string& bitmapPath, uint32_t count) {
  std::ifstream in(bitmapPath, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<uint32_t> marked;
  for (uint32_t b = 0; b < count && b / 8 < bytes.size(); ++b) {
    if ((static_cast<uint8_t>(bytes[b / 8]) >> (b % 8)) & 1u) marked.insert(b);
  }
  return marked;
}

}  // namespace testsupport
