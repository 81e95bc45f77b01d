/*
 * Keeps a hash per block in the tail of the bitmap file and compares it with the data read back.
 * New digests gather in memory, are taken out as a batch, and go to the file sorted, with
 * neighbours joined. Open must come first, as it sets the size from which block lengths are worked
 * out.
 */
#include "service/transfer/block_digest_table.h"

#include <xxhash.h>

#include <algorithm>
#include <cerrno>

#include "service/transfer/block_map_file.h"
#include "service/transfer/transfer_block.h"

namespace {

constexpr char kTag[] = "VornSum2";
constexpr size_t kTagBytes = sizeof kTag - 1;

}  // namespace

BlockDigestTable::Digest BlockDigestTable::Of(const uint8_t* data, size_t count) {
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, XXH3_128bits(data, count));
  Digest digest{};
  // The canonical form has a fixed byte order, so a table reads the same on machines of either
  // endianness.
  std::copy_n(canonical.digest, digest.size(), digest.begin());
  return digest;
}

std::string BlockDigestTable::Head(uint64_t size) {
  std::string head(kTag, kTagBytes);
  for (int b = 0; b < 8; ++b) head.push_back(static_cast<char>(size >> (8 * b)));
  return head;
}

bool BlockDigestTable::Open(uint64_t size, bool kept) {
  size_ = size;
  pending_.clear();
  if (kept) return true;
  const std::string head = Head(size);
  // The old entries are zeroed before the head is written, so a new head does not stand before
  // digests of an earlier download.
  return file_.ResetTail(TableBytes(BlockCount(size))) &&
         file_.WriteTail(0, reinterpret_cast<const uint8_t*>(head.data()), head.size());
}

BlockDigestTable::Entries BlockDigestTable::TakePending() {
  Entries taken;
  // Swapping empties the list without copying digests, which keeps the time under the caller's
  // lock short.
  taken.swap(pending_);
  return taken;
}

bool BlockDigestTable::Write(Entries entries) {
  std::sort(entries.begin(), entries.end());
  // Entries of blocks that follow one another go to the file in one write.
  std::vector<uint8_t> run;
  for (size_t first = 0; first < entries.size();) {
    size_t end = first + 1;
    while (end < entries.size() && entries[end].first == entries[end - 1].first + 1) ++end;
    run.clear();
    for (size_t i = first; i < end; ++i) run.insert(run.end(), entries[i].second.begin(), entries[i].second.end());
    // Blocks 4, 5 and 9 give two writes: 32 bytes at offset 80 and 16 bytes at offset 160.
    if (!file_.WriteTail(kHeadBytes + uint64_t{entries[first].first} * kEntryBytes, run.data(), run.size())) {
      return false;
    }
    first = end;
  }
  return true;
}

std::vector<uint32_t> BlockDigestTable::Unmatched(const std::vector<uint32_t>& blocks) {
  std::vector<uint32_t> unmatched;
  std::vector<uint8_t> data(kBlockSize);
  const Digest none{};
  for (const uint32_t block : blocks) {
    Digest stored{};
    const uint32_t count = BlockByteCount(size_, block);
    const bool read = count != 0 &&
                      file_.ReadTail(kHeadBytes + uint64_t{block} * kEntryBytes, stored.data(), stored.size()) &&
                      file_.ReadData(BlockOffset(block), data.data(), count);
    // An all-zero entry means no digest was recorded, so the block counts as unmatched, as does
    // one that cannot be read in full.
    if (!read || stored == none || Of(data.data(), count) != stored) unmatched.push_back(block);
  }
  return unmatched;
}
