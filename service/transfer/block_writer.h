#pragma once
// One partial download, shared by every source of its task: the ".map" data file and the ".blk"
// bitmap beside the target (BlockMapFile), the choice of the next run of missing blocks, the
// writing of arriving blocks, the progress figures of the task's state, and at the end the move
// of the data onto the target, the download report and the points charge.
//
// Crash safety: a block's data is written with pwrite and marked in memory once the write is
// done; the words of the bitmap that changed are written into ".blk" (in place) only after an
// fdatasync of the data they mark, once enough bytes or time have passed (FlushPolicy) and
// whenever the writer closes. A crash loses at most the unsynced tail and never leaves a block
// marked that is not on disk. The flushes that fall due while blocks arrive run on the writer's
// flusher thread, so sources do not wait for the disk; a source waits only when the data not yet
// synced grows past kMaxUnsyncedPolicies times the policy's bytes (the disk is slower than the
// network), which bounds what a crash can lose.
//
// Sources write side by side: a block is claimed under the write lock and written outside it, so
// one source's write never waits for another's.
//
// Locks: begin lock (Begin), range lock (NextRange), flush lock (one sync and bitmap write at a
// time), write lock (claims, marks, the flush bookkeeping and the flusher's requests), finish lock
// (Finish), users lock (the users count), digest lock (the expected digest, taken alone). Order:
// finish lock, then users lock or flush lock, then write lock; range lock, then write lock. The
// write lock is never held during a write or a sync. FillState takes none.
//
// A resumed download trusts the marks of ".blk" only where the data file holds data and ".blk"
// keeps the digests of the blocks (BlockDigestTable, kept under the write lock). Once every block
// is in, each block taken over from disk must still hold the bytes written into it, and then the
// source must vouch for the data (NextRange): blocks that fail either are fetched again.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "service/transfer/block_bitmap.h"
#include "service/transfer/block_digest_table.h"
#include "service/transfer/block_map_file.h"
#include "service/transfer/block_writer_links.h"
#include "service/transfer/download_state_record.h"
#include "service/transfer/transfer_block.h"

class BlockWriter {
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
    kFailed,          // the file could not be written: the source fails (WriteFailure says why)
  };

  enum class EndState {
    kUsersRemain,  // other sources still hold the writer
    kIncomplete,   // closed; ".map" and ".blk" stay for a later resume
    kComplete,     // closed; the data is the target file now
    kFailed,       // closed; see reason
  };
  struct FinishResult {
    EndState state = EndState::kUsersRemain;
    std::string reason;  // GBK, for a failed end
    bool Closed() const { return state != EndState::kUsersRemain; }
  };

  explicit BlockWriter(BlockWriterLinks links);
  BlockWriter(BlockWriterLinks links, FlushPolicy policy);
  // Pushes the marks to disk and closes the files when Finish never closed them; ends the flusher.
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Opens or resumes the download of target (GBK path with a folder) of the given size; on
  // completion the data must match expectedDigest when that is a quick-digest text (32 hex
  // digits). Called again after success it only compares the size. Files on disk that do not fit
  // the size (they belong to another file) are dropped and the download starts over. False when
  // the path has no folder or name, the size does not fit the file system or its free space, or
  // the data file cannot be opened.
  bool Begin(const std::string& target, uint32_t sizeLow, uint32_t sizeHigh, const std::string& expectedDigest);
  // Why the last Begin failed, as the task's reason (GBK): "硬盘空间不足" when the folder lacks
  // the space, "打开文件错误" otherwise; "" after a Begin that succeeded.
  std::string BeginFailure();
  // Another source takes the writer for a file of the size it learned. False, and no user is
  // added, when that size differs from the writer's.
  bool AddUser(uint32_t sizeLow, uint32_t sizeHigh);

  // The next run of at most 10 blocks from the first missing block at or after the scan cursor
  // (wrapping to block 0 once); false when no block is missing. Blocks a resumed download took
  // over from disk are fetched again when nothing else is missing and their bytes are no longer
  // those written, and then when the source does not vouch for them: the data does not match the
  // expected digest, or a digest is awaited and has not come (without either, they are taken).
  bool NextRange(uint32_t& first, uint32_t& last);
  // The digest the data must match, given by a peer after Begin; a digest the task gave keeps its
  // place. Not a quick-digest text: ignored.
  void SetExpectedDigest(const std::string& digest);
  // A peer has been asked for the file's digest: until it comes, blocks taken over from disk are
  // not vouched for.
  void AwaitDigest();
  std::string ExpectedDigest();
  // A digest is known or awaited.
  bool DigestExpected() const;
  // The byte count a block of this file must carry (60,000, the rest for the last block); 0 for a
  // block the file does not have.
  uint32_t ExpectedByteCount(uint32_t block) const;
  WriteResult WriteBlock(const BlockRecord& record);
  // Writes several blocks (a run as it arrived) and gives the result of each, in order; blocks
  // that follow one another in the file go to the disk in one write. claimed, when given, is
  // called once the blocks are claimed and before they are written: the next range asked for
  // from there on leaves them out.
  std::vector<WriteResult> WriteBlocks(std::span<const BlockRecord> records,
                                       const std::function<void()>& claimed = nullptr);
  // Why the last write or flush failed, as the task's reason (GBK): "硬盘空间不足" when the disk
  // (or the user's quota) is full, as when Begin finds too little space; "文件写错误" otherwise.
  // The blocks written before stay marked, so the download resumes once there is room.
  std::string WriteFailure();
  bool HasBlock(uint32_t block) const;
  // Every block is in (and the blocks taken over from disk are vouched for, see NextRange).
  bool IsComplete() const;
  // Writes the marks of every block written so far to ".blk" (after syncing their data).
  bool Flush();

  uint32_t FileSize() const { return static_cast<uint32_t>(size_); }
  uint64_t FileSize64() const { return size_; }
  uint32_t BlockTotal() const { return bitmap_.Count(); }
  uint32_t Users() const { return users_.load(); }
  const std::string& Target() const { return target_; }
  const std::string& DataPath() const { return file_.DataPath(); }
  const std::string& BitmapPath() const { return file_.BitmapPath(); }
  // True for the one caller that starts the preview of this download.
  bool ClaimPreview() { return !previewStarted_.exchange(true); }

  // Fills the transfer figures of the task's record when the writer or the record changed since
  // the last fill; false otherwise.
  bool FillState(DownloadStateRecord& record);

  // Gives back one user. The last one closes the files, sends the download report, moves a
  // complete and verified download onto the target and charges the points for the blocks this
  // writer wrote. The task is complete only when this says kComplete; kFailed fails the task
  // with the reason (a download whose data does not match its digest has been dropped; one that
  // could not be moved keeps ".map" and ".blk" and is moved by the next writer for the path).
  FinishResult Finish();

 private:
  // NextRange's scan from the cursor. The range lock is held.
  bool ScanLocked(uint32_t& first, uint32_t& last);
  // Every block is in: the blocks taken over from disk that the source does not vouch for lose
  // their marks; true when any did. The range lock is held.
  bool DropUnvouchedLocked();
  // Every block is in: the blocks taken over from disk whose bytes do not match their digests
  // lose their marks; true when any did. The range lock is held.
  bool DropUnmatchedLocked();
  // Reads the stored bitmap of a resumed download; false when it cannot be read or does not fit
  // a file of that size (more words than its blocks and their digests need, or a data file
  // longer than the file).
  bool ReadFittingBitmap(uint32_t count, uint64_t size, BlockMapFile::StoredBitmap& stored);
  // Takes the stored marks (LoadBitmap); without the digests of a file of this size none is
  // kept. True when marks of the file were dropped so.
  bool ResumeMarks(uint32_t count, uint64_t size, const BlockMapFile::StoredBitmap& stored);
  // Takes the stored words; a block beyond the end of the data file counts as missing. True when
  // marks of the file were dropped so.
  bool LoadBitmap(uint32_t count, uint64_t size, const std::vector<uint32_t>& stored);
  // Syncs the data and writes the marks made so far; a failure is sticky. The caller holds the
  // flush lock, which keeps the bitmap writes in the order of their marks.
  bool FlushHoldingFlushLock();
  // Closes the files once no write is under way. The caller holds the write lock.
  void CloseDataLocked(std::unique_lock<std::mutex>& write);
  FinishResult CloseFiles();
  // The flusher thread runs the flushes that WriteBlock asks for. Started by Begin; stopped (and
  // joined) before the writer's files close. Without it WriteBlock flushes on its own thread.
  void StartFlusher();
  void StopFlusher();
  void FlushThread();
  // "" when the finished data file is what the task asked for, else why not.
  std::string VerifyData();
  void ChargePoints();

  BlockWriterLinks links_;
  FlushPolicy policy_;
  std::string target_;
  mutable std::mutex digestLock_;  // guards the two fields below (taken alone)
  std::string expectedDigest_;     // lower-case, or "" when none is known
  bool digestAwaited_ = false;     // a peer was asked for it
  uint64_t size_ = 0;
  BlockMapFile file_;
  BlockDigestTable digests_{file_};  // pending entries under the write lock
  BlockBitmap bitmap_;

  uint32_t cursor_ = 0;            // under the range lock
  std::atomic<uint32_t> done_{0};  // blocks marked since Begin, plus the resume point
  std::atomic<uint32_t> doneAtStart_{0};
  std::atomic<uint32_t> users_{0};
  std::atomic<bool> changed_{false};
  std::atomic<bool> begun_{false};
  bool finished_ = false;  // under the finish lock
  FinishResult closed_;    // what the closing Finish found
  std::atomic<bool> previewStarted_{false};
  std::string beginFailure_;            // under the begin lock
  bool writeFailed_ = false;            // under the write lock
  int writeError_ = 0;                  // under the write lock: the error number of the last failure
  BlockBitmap claimed_;                 // blocks being written (set and cleared under the write lock)
  BlockBitmap fresh_;                   // blocks this writer wrote (under the write lock)
  std::atomic<bool> takenOver_{false};  // marks taken over from disk not yet vouched for (set under the write lock)
  std::atomic<bool> takenOverChecked_{false};  // their bytes were checked (set under the range lock)
  int writesUnderWay_ = 0;                     // under the write lock
  std::condition_variable writesDone_;
  size_t dirtyFrom_ = 0;         // under the write lock: bitmap words changed since the
  size_t dirtyTo_ = 0;           // last flush, [from, to)
  uint64_t unsyncedBytes_ = 0;   // under the write lock
  int64_t lastFlushMs_ = 0;      // under the write lock
  bool flushRequested_ = false;  // under the write lock
  bool flusherRunning_ = false;  // under the write lock
  bool flusherStop_ = false;     // under the write lock
  std::condition_variable flushWanted_;
  std::thread flusher_;  // started and joined under the begin lock

  time_t startTime_ = 0;
  time_t endTime_ = 0;
  time_t lastSampleTime_ = 0;  // FillState's thread only
  uint32_t lastSampleDone_ = 0;

  std::mutex beginLock_;
  std::mutex rangeLock_;
  std::mutex flushLock_;
  std::mutex writeLock_;
  std::mutex finishLock_;
  std::mutex usersLock_;
};
