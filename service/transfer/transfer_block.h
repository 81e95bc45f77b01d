#pragma once
// A block: 60,000 bytes of a file, the unit of transfer and of the block bitmap. Block i covers
// the bytes i x 60,000 up to i x 60,000 + 59,999; the last block of a file holds what is left.

#include <cstdint>

constexpr uint32_t kBlockSize = 60000;
// The block record: 32-bit block number, 32-bit byte count, 60,000 data bytes, 4 spare bytes.
constexpr uint32_t kBlockRecordSize = 60012;
// Blocks a source asks for at once.
constexpr uint32_t kBlocksPerRun = 10;
// The largest file a 32-bit block number can cover.
constexpr uint64_t kMaxBlockedFileSize = static_cast<uint64_t>(0xFFFFFFFFu) * kBlockSize;

// One block as it arrives: data points at count bytes owned by the caller.
struct BlockRecord {
  uint32_t number = 0;
  uint32_t count = 0;
  const uint8_t* data = nullptr;
};

// Blocks of a file of that size (0 for an empty file). Sizes above kMaxBlockedFileSize give
// 0xFFFFFFFF; callers refuse them first.
constexpr uint32_t BlockCount(uint64_t size) {
  const uint64_t count = (size + kBlockSize - 1) / kBlockSize;
  return count > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(count);
}

// The byte count block b of a file of that size carries: 60,000, the rest for the last block,
// 0 for a block the file does not have.
constexpr uint32_t BlockByteCount(uint64_t size, uint32_t block) {
  const uint64_t start = static_cast<uint64_t>(block) * kBlockSize;
  if (start >= size) return 0;
  const uint64_t left = size - start;
  return left >= kBlockSize ? kBlockSize : static_cast<uint32_t>(left);
}

// The byte offset of block b.
constexpr uint64_t BlockOffset(uint32_t block) { return static_cast<uint64_t>(block) * kBlockSize; }
