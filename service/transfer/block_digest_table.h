#pragma once
// The digests of a partial download's blocks, kept in ".blk" behind the bitmap words, so that a
// resumed download trusts a block only while its bytes in ".map" are still the ones written.
//
// The table: a 16-byte head (the text "VornSum2" and the file's size, 64-bit little-endian), then
// 16 bytes per block: the 128-bit XXH3 hash of the block's bytes as written (canonical form), or
// zeros for a block without one. A ".blk" without the table (older versions wrote none), or with
// the table of another size or kind ("VornSum1" held halves of SHA-256), gives no block a digest:
// its marks are not trusted. The digest guards against accidental change of the data file (another
// program, a user, the disk), not against someone who writes it on purpose: a fast checksum does,
// at about a fifth of SHA-256's cost to the source that writes the block.
//
// An entry reaches the file in the same flush as the mark of its block and before it, after the
// data is synced; a crash that keeps a mark but not its entry only makes the block be fetched
// again. The table has no lock of its own: the write path's write lock guards the pending entries
// (Add, TakePending); the file work runs outside it, Write under the write path's flush lock,
// Open and Unmatched under the block writer's begin and range lock (BlockResume).

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BlockMapFile;

class BlockDigestTable {
 public:
  using Digest = std::array<uint8_t, 16>;
  using Entries = std::vector<std::pair<uint32_t, Digest>>;
  static constexpr size_t kHeadBytes = 16;
  static constexpr size_t kEntryBytes = 16;

  explicit BlockDigestTable(BlockMapFile& file) : file_(file) {}

  // The bytes of the table of a file of count blocks.
  static uint64_t TableBytes(uint32_t count) { return kHeadBytes + uint64_t{count} * kEntryBytes; }
  static Digest Of(const uint8_t* data, size_t count);
  // The head of a file of that size, and whether the bytes stored after the bitmap words begin
  // with it.
  static std::string Head(uint64_t size);
  static bool HeadFits(const std::string& stored, uint64_t size) { return stored == Head(size); }

  // For a file of size bytes whose ".blk" is open: keep the table there when kept is true, else
  // make it empty. False (errno says why) when the file cannot be written.
  bool Open(uint64_t size, bool kept);
  // The digest of a block just written, for the next Write. Under the writer's write lock.
  void Add(uint32_t block, const Digest& digest) { pending_.emplace_back(block, digest); }
  // The entries added since the last take. Under the writer's write lock.
  Entries TakePending();
  // Writes the entries into the table (errno says why it failed).
  bool Write(Entries entries);
  // Of the given blocks, those whose bytes in ".map" do not match their entry, or have none.
  std::vector<uint32_t> Unmatched(const std::vector<uint32_t>& blocks);

 private:
  BlockMapFile& file_;
  uint64_t size_ = 0;
  Entries pending_;
};
