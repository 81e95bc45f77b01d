#pragma once
// The write path of a partial download: sources claim blocks, write them into the data file and
// mark them; a flush syncs the data and then writes the blocks' digests and the changed marks into
// ".blk". It keeps the marks: the blocks that are in (taken over from disk at a resume or written
// since), those this writer wrote, those being written, and the progress counts.
//
// Crash safety: a block's data is written with pwrite and marked in memory once the write is
// done; the words of the bitmap that changed are written into ".blk" (in place) only after an
// fdatasync of the data they mark, once enough bytes or time have passed (FlushPolicy) and
// whenever the writer closes. A crash loses at most the unsynced tail and never leaves a block
// marked that is not on disk. A flush that falls due while blocks arrive goes to the flusher, so
// sources do not wait for the disk; a source waits only when the data not yet synced grows past
// kMaxUnsyncedPolicies times the policy's bytes (the disk is slower than the network), which
// bounds what a crash can lose. Without a flusher the source that finds a flush due runs it.
//
// Sources write side by side: a block is claimed under the write lock and written outside it, so
// one source's write never waits for another's.
//
// Locks: the flush lock (one sync and ".blk" write at a time, in the order of the marks), then the
// write lock (claims, marks, progress counts, the flush bookkeeping and the pending digests of
// BlockDigestTable). The write lock is never held during a write or a sync, nor while the flusher
// is asked for a flush. Callers may hold their own locks around any call (BlockWriter's header
// says which); the flusher's flush takes the flush lock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "service/transfer/block_bitmap.h"
#include "service/transfer/block_digest_table.h"
#include "service/transfer/block_map_file.h"
#include "service/transfer/transfer_block.h"

class BlockFlusher;

class BlockWritePath {
 public:
  struct FlushPolicy {
    uint64_t bytes = 16u << 20;  // marks reach ".blk" after this much new data...
    int64_t ms = 2000;           // ...or this much clock time, whichever comes first
  };
  // A source waits for the disk once this many policies' bytes are written but not yet synced.
  static constexpr uint64_t kMaxUnsyncedPolicies = 8;

  enum class WriteResult {
    kWritten,
    kAlreadyWritten,  // counts as written
    kRefused,         // not a block of this file, or the wrong byte count: ignore it
    kFailed,          // the file could not be written: the source fails (Failure says why)
  };

  // changed is set whenever the marks or the progress counts change (the state report clears it).
  BlockWritePath(BlockMapFile& file, BlockDigestTable& digests, BlockFlusher& flusher, platform::Clock& clock,
                 FlushPolicy policy, std::atomic<bool>& changed);

  // Begin: a file of size bytes starts from these marks (none written by this writer; those set
  // were taken over from disk when takenOver); the blocks before the first missing one count as
  // done. Gives that block (0 when none is missing).
  uint32_t Load(uint64_t size, BlockBitmap marks, bool takenOver);
  // Begin, once the files are open: no failure, claim or unsynced data is left from before; target
  // names the download in console lines.
  void Open(const std::string& target);

  // The byte count a block of this file must carry; 0 for a block the file does not have.
  uint32_t ExpectedByteCount(uint32_t block) const;
  // See BlockWriter::WriteBlocks.
  std::vector<WriteResult> Write(std::span<const BlockRecord> records, const std::function<void()>& claimed);
  // Syncs the data and writes the marks made so far; a failure is sticky.
  bool Flush();
  enum class Closed { kNotOpen, kFlushed, kFlushFailed };
  // Flushes, then closes the files once no write is under way.
  Closed Close();
  // Why the last write or flush failed, as the task's reason (see BlockWriter::WriteFailure).
  std::string Failure();

  const BlockBitmap& Marks() const { return bitmap_; }
  // Neither in nor being written.
  bool Unclaimed(uint32_t block) const { return !bitmap_.Has(block) && !claimed_.Has(block); }
  uint32_t Done() const { return done_; }
  uint32_t DoneAtStart() const { return doneAtStart_; }
  // Marks taken over from disk are not yet vouched for.
  bool TakenOver() const { return takenOver_; }

  // The check of the blocks taken over from disk. Every block is in, none is being written, and
  // some were taken over and are not yet vouched for.
  bool TakenOverAllIn();
  std::vector<uint32_t> TakenOverBlocks();
  // These blocks lose their marks and no longer count as done at the start.
  void Drop(const std::vector<uint32_t>& blocks);
  // The blocks taken over are vouched for.
  void Vouch();
  // Every block taken over loses its mark: how many did; nothing while a write is under way.
  std::optional<uint32_t> DropTakenOver();
  // While a block is missing, every block loses its mark and none counts as done, written by this
  // writer or taken over: true. False, with nothing changed, when every block is in. (Blocks
  // being written are marked when their write ends.)
  bool DropAllUnlessAllIn();

 private:
  struct FlushNeed {
    bool due = false;      // the policy's bytes or time have passed
    bool backlog = false;  // the source waits for the disk
  };
  // Claims the blocks this call writes (their places in records) and gives the others' results;
  // false when the files are closed or failed.
  bool Claim(std::span<const BlockRecord> records, std::vector<WriteResult>& results, std::vector<size_t>& mine);
  // Writes the claimed blocks (mine, in the order of their numbers), those that follow one another
  // in one write; which were written, by their places in records.
  std::vector<bool> WriteRuns(std::span<const BlockRecord> records, const std::vector<size_t>& mine, int& error);
  // Marks the blocks written and notes what the next flush takes; whether a flush is due.
  FlushNeed Mark(std::span<const BlockRecord> records, const std::vector<size_t>& mine,
                 const std::vector<bool>& written, const std::vector<BlockDigestTable::Digest>& sums, int error,
                 std::vector<WriteResult>& results);
  // Asks the flusher for a due flush, or flushes here; false when a flush failed.
  bool FlushWhenDue(FlushNeed need);
  // The caller holds the flush lock.
  bool FlushLocked();
  // Every bitmap word is written at the next flush. The write lock is held.
  void AllDirtyLocked();

  BlockMapFile& file_;
  BlockDigestTable& digests_;  // pending entries under the write lock
  BlockFlusher& flusher_;
  platform::Clock& clock_;
  const FlushPolicy policy_;
  std::atomic<bool>& changed_;
  std::string target_;  // set by Open
  uint64_t size_ = 0;   // set by Load

  BlockBitmap bitmap_;             // marked under the write lock, read at any time
  BlockBitmap fresh_;              // blocks this writer wrote (under the write lock)
  BlockBitmap claimed_;            // blocks being written (set and cleared under the write lock)
  std::atomic<uint32_t> done_{0};  // blocks marked since Begin, plus the resume point
  std::atomic<uint32_t> doneAtStart_{0};
  std::atomic<bool> takenOver_{false};  // cleared under the write lock
  bool writeFailed_ = false;            // under the write lock
  int writeError_ = 0;                  // under the write lock: the error number of the last failure
  int writesUnderWay_ = 0;              // under the write lock
  std::condition_variable writesDone_;
  size_t dirtyFrom_ = 0;        // under the write lock: bitmap words changed since the
  size_t dirtyTo_ = 0;          // last flush, [from, to)
  uint64_t unsyncedBytes_ = 0;  // under the write lock
  int64_t lastFlushMs_ = 0;     // under the write lock

  std::mutex flushLock_;
  std::mutex writeLock_;
};
