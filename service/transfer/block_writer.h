#pragma once
// One partial download, shared by every source of its task: the ".map" data file and the ".blk"
// bitmap beside the target (BlockMapFile), the choice of the next run of missing blocks, the
// writing of arriving blocks, the progress figures of the task's state, and at the end the move
// of the data onto the target, the download report and the points charge.
//
// Its parts: the write path (BlockWritePath: claims, writes, marks and flushes, with the crash
// safety of the marks), the flusher thread that runs the flushes falling due while blocks arrive
// (BlockFlusher), and the resume (BlockResume: what the files keep when a download begins again,
// and the check of the blocks taken over from them).
//
// Locks: begin lock (Begin, the flusher's start and stop), range lock (NextRange, with the check
// of the blocks taken over), finish lock (Finish), users lock (the users count), digest lock (the
// expected digest). Order: finish lock, then users lock or begin lock; begin lock, then the
// flusher's lock; finish, begin or range lock, then the write path's locks (flush lock, then
// write lock, see BlockWritePath); the digest lock last (nothing is taken while it is held). The
// flusher's thread holds none of these while it flushes. FillState takes none.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "service/transfer/block_digest_table.h"
#include "service/transfer/block_flusher.h"
#include "service/transfer/block_map_file.h"
#include "service/transfer/block_resume.h"
#include "service/transfer/block_write_path.h"
#include "service/transfer/block_writer_links.h"
#include "service/transfer/download_state_record.h"
#include "service/transfer/transfer_block.h"

class BlockWriter {
 public:
  using FlushPolicy = BlockWritePath::FlushPolicy;
  static constexpr uint64_t kMaxUnsyncedPolicies = BlockWritePath::kMaxUnsyncedPolicies;
  // kFailed: the file could not be written, the source fails (WriteFailure says why).
  using WriteResult = BlockWritePath::WriteResult;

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
  // The file the blocks were fetched of changed on its server, and which blocks are of the
  // version gone cannot be told: none of them may complete the file beside blocks of another.
  // While a block is missing, every block loses its mark (".blk" says so at once, or goes when it
  // cannot be written) and the sources fetch them all again. Once every block is in, ".blk" goes
  // at once and the close drops the data and fails the task with "文件已改变".
  void VersionGone();
  bool HasBlock(uint32_t block) const;
  // Every block is in (and the blocks taken over from disk are vouched for, see NextRange).
  bool IsComplete() const;
  // Writes the marks of every block written so far to ".blk" (after syncing their data).
  bool Flush();

  uint32_t FileSize() const { return static_cast<uint32_t>(size_); }
  uint64_t FileSize64() const { return size_; }
  uint32_t BlockTotal() const { return writes_.Marks().Count(); }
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
  // The size is the writer's; one that differs is logged.
  bool SizeFits(uint64_t size) const;
  // The target's folder is made and the files' stem set; false (logged) when the size or the
  // path cannot be taken.
  bool PlaceFiles(const std::string& target, uint64_t size, std::string& folder);
  // The folder holds a file of that size, counting what a resumed data file already holds.
  bool HasRoom(const std::string& target, const std::string& folder, uint64_t size, bool resume);
  // NextRange's scan from the cursor. The range lock is held.
  bool ScanLocked(uint32_t& first, uint32_t& last);
  FinishResult CloseFiles();
  // "" when the finished data file is what the task asked for, else why not.
  std::string VerifyData();
  void ChargePoints();

  BlockWriterLinks links_;
  std::string target_;
  mutable std::mutex digestLock_;  // guards the two fields below
  std::string expectedDigest_;     // lower-case, or "" when none is known
  bool digestAwaited_ = false;     // a peer was asked for it
  uint64_t size_ = 0;
  std::atomic<bool> changed_{false};
  BlockMapFile file_;
  BlockDigestTable digests_{file_};
  BlockWritePath writes_;
  BlockResume resume_{file_, digests_, writes_};
  BlockFlusher flusher_{[this] { writes_.Flush(); }};  // a failed flush is sticky: the next writes report it

  uint32_t cursor_ = 0;  // under the range lock
  std::atomic<uint32_t> users_{0};
  std::atomic<bool> begun_{false};
  bool finished_ = false;  // under the finish lock
  FinishResult closed_;    // what the closing Finish found
  std::atomic<bool> previewStarted_{false};
  std::atomic<bool> versionGone_{false};  // the data is dropped at the close (VersionGone)
  std::string beginFailure_;              // under the begin lock

  time_t startTime_ = 0;
  time_t lastSampleTime_ = 0;  // FillState's thread only
  uint32_t lastSampleDone_ = 0;

  std::mutex beginLock_;
  std::mutex rangeLock_;
  std::mutex finishLock_;
  std::mutex usersLock_;
};
