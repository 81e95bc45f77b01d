#pragma once
// The resume of a partial download: what ".map" and ".blk" keep when a download begins again, and
// the check of the blocks taken over from them.
//
// A resumed download trusts the marks of ".blk" only where the data file holds data and ".blk"
// keeps the digests of the blocks (BlockDigestTable). Once every block is in, each block taken
// over from disk must still hold the bytes written into it, and then the source must vouch for
// the data (the file's quick digest): blocks that fail either are fetched again.
//
// No lock of its own: Find and Open run under the block writer's begin lock, DropUnvouched under
// its range lock; the marks are the write path's, changed under its write lock.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "service/transfer/block_digest_table.h"
#include "service/transfer/block_map_file.h"
#include "service/transfer/block_write_path.h"

class BlockResume {
 public:
  BlockResume(BlockMapFile& file, BlockDigestTable& digests, BlockWritePath& writes)
      : file_(file), digests_(digests), writes_(writes) {}

  // The files under the stem are a partial download of a file of size bytes: they can be read
  // and fit the size (what is on disk for another file starts over).
  bool Find(uint64_t size);
  // Opens the files: the marks Find read (those the data file backs and whose digests are kept)
  // when resume is true, else fresh files. Marks dropped here leave ".blk" before anything else
  // is written, and the digests start afresh where none are kept. False when a file cannot be
  // made or written.
  bool Open(uint64_t size, bool resume);

  // Every block is in: the blocks taken over from disk whose bytes changed are fetched first, and
  // then, when a digest is expected or awaited, the rest unless the data matches it. True when any
  // block lost its mark. expected and awaited are the writer's digest; target names the download.
  bool DropUnvouched(const std::string& expected, bool awaited, const std::string& target);
  // The bytes of the blocks taken over were checked.
  bool Checked() const { return checked_; }

 private:
  // Reads the stored bitmap; false when it cannot be read or does not fit a file of that size
  // (more words than its blocks and their digests need, or a data file longer than the file).
  bool ReadFittingBitmap(uint32_t count, uint64_t size);
  // Hands the stored marks to the write path; without the digests of a file of this size none is
  // kept. True when marks of the file were dropped so.
  bool TakeMarks(uint32_t count, uint64_t size);
  // A block counts as held only where the data file reaches its end and holds data.
  void ClearUnbacked(BlockBitmap& marks, uint32_t count, uint64_t size) const;
  // The blocks taken over whose bytes do not match their digests lose their marks; true when any
  // did.
  bool DropUnmatched(const std::string& target);

  BlockMapFile& file_;
  BlockDigestTable& digests_;
  BlockWritePath& writes_;
  BlockMapFile::StoredBitmap stored_;  // what Find read
  std::atomic<bool> checked_{false};   // set under the writer's range lock
};
