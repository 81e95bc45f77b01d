/*
 * Takes batches of blocks for one partial download, writes them into the data file, marks them in
 * a bitmap and brings those marks to disk behind the data. Load runs first, then Open, which sizes
 * the claims from the bitmap Load installed. A batch passes through Claim, WriteRuns, Mark and
 * FlushWhenDue, which settle its results along the way. A failed flush sets writeFailed_, which
 * turns away later batches and flushes until the next Open.
 */
#include "service/transfer/block_write_path.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "service/transfer/block_flusher.h"

BlockWritePath::BlockWritePath(BlockMapFile& file, BlockDigestTable& digests, BlockFlusher& flusher,
                               platform::Clock& clock, FlushPolicy policy, std::atomic<bool>& changed)
    : file_(file), digests_(digests), flusher_(flusher), clock_(clock), policy_(policy), changed_(changed) {}

uint32_t BlockWritePath::Load(uint64_t size, BlockBitmap marks, bool takenOver) {
  size_ = size;
  const uint32_t count = marks.Count();
  bitmap_ = std::move(marks);
  fresh_.Reset(count);
  takenOver_ = takenOver;
  const std::optional<uint32_t> missing = bitmap_.FirstMissing();
  // Only the unbroken run from block 0 counts: with blocks 0, 1, 2 and 5 marked, both counts start
  // at 3, though 5 stays marked.
  const uint32_t start = missing.value_or(0);
  done_ = start;
  doneAtStart_ = start;
  if (missing) changed_ = true;
  return start;
}

void BlockWritePath::Open(const std::string& target) {
  std::lock_guard<std::mutex> write(writeLock_);
  target_ = target;
  writeFailed_ = false;
  writeError_ = 0;
  claimed_.Reset(bitmap_.Count());
  dirtyFrom_ = 0;
  dirtyTo_ = 0;
  unsyncedBytes_ = 0;
  lastFlushMs_ = clock_.NowMs();
}

uint32_t BlockWritePath::ExpectedByteCount(uint32_t block) const {
  return block < bitmap_.Count() ? BlockByteCount(size_, block) : 0;
}

std::vector<BlockWritePath::WriteResult> BlockWritePath::Write(std::span<const BlockRecord> records,
                                                               const std::function<void()>& claimed) {
  std::vector<WriteResult> results(records.size(), WriteResult::kFailed);
  std::vector<size_t> mine;
  if (!Claim(records, results, mine)) return results;
  // Runs without the write lock, once the claims are visible to other sources and before the disk
  // work, even when this batch claimed nothing.
  if (claimed) claimed();
  if (mine.empty()) return results;
  // Blocks that follow one another in the file go to it in one write.
  std::sort(mine.begin(), mine.end(), [&](size_t a, size_t b) { return records[a].number < records[b].number; });
  int error = 0;
  const std::vector<bool> written = WriteRuns(records, mine, error);
  // What a resume checks the blocks' bytes against; worked out on the sources' own threads.
  std::vector<BlockDigestTable::Digest> sums(records.size());
  for (size_t i : mine) {
    if (written[i]) sums[i] = BlockDigestTable::Of(records[i].data, records[i].count);
  }
  if (!FlushWhenDue(Mark(records, mine, written, sums, error, results))) {
    // Blocks just written fail too, while records refused or already written keep their results.
    for (size_t i : mine) results[i] = WriteResult::kFailed;
  }
  return results;
}

bool BlockWritePath::Claim(std::span<const BlockRecord> records, std::vector<WriteResult>& results,
                           std::vector<size_t>& mine) {
  std::lock_guard<std::mutex> lock(writeLock_);
  if (writeFailed_ || !file_.IsDataOpen()) return false;
  for (size_t i = 0; i < records.size(); ++i) {
    const BlockRecord& record = records[i];
    const uint32_t expected = ExpectedByteCount(record.number);
    // A number past the end gives an expected count of 0, tested by itself because a record with
    // count 0 would otherwise match it.
    if (expected == 0 || record.count != expected || record.data == nullptr) {
      LogPrintf("Block %u with %u bytes refused: %s has %u blocks", record.number, record.count,
                QuoteForLog(target_).c_str(), bitmap_.Count());
      results[i] = WriteResult::kRefused;
      continue;
    }
    // A block another source is writing right now counts as written, as one it wrote before.
    if (bitmap_.Has(record.number) || claimed_.Has(record.number)) {
      LogPrintf(GBK("此块已经写过了! id = %u").c_str(), record.number);
      results[i] = WriteResult::kAlreadyWritten;
      continue;
    }
    // Claiming inside the loop also catches a number that occurs twice in one batch: the second
    // record gets kAlreadyWritten.
    claimed_.Mark(record.number);
    mine.push_back(i);
  }
  // Counts batches, not blocks. One that claimed nothing stays out, since Write returns before
  // Mark could take it back.
  if (!mine.empty()) ++writesUnderWay_;
  return true;
}

std::vector<bool> BlockWritePath::WriteRuns(std::span<const BlockRecord> records, const std::vector<size_t>& mine,
                                            int& error) {
  std::vector<bool> written(records.size(), false);
  for (size_t first = 0; first < mine.size();) {
    size_t end = first + 1;
    // One write lays its parts end to end, so a run goes on only while the numbers are consecutive
    // and the block before is full. Numbers 4, 5, 6 and 9 give two writes, at the offsets of 4 and
    // 9.
    while (end < mine.size() && records[mine[end]].number == records[mine[end - 1]].number + 1 &&
           records[mine[end - 1]].count == kBlockSize) {
      ++end;
    }
    std::vector<iovec> parts;
    for (size_t k = first; k < end; ++k) {
      parts.push_back({const_cast<uint8_t*>(records[mine[k]].data), records[mine[k]].count});
    }
    const int failure = file_.WriteData(BlockOffset(records[mine[first]].number), parts);
    if (failure != 0) error = failure;
    // A run succeeds or fails as a whole, and the runs after a failed one are still tried.
    for (size_t k = first; k < end; ++k) written[mine[k]] = failure == 0;
    first = end;
  }
  return written;
}

BlockWritePath::FlushNeed BlockWritePath::Mark(std::span<const BlockRecord> records, const std::vector<size_t>& mine,
                                               const std::vector<bool>& written,
                                               const std::vector<BlockDigestTable::Digest>& sums, int error,
                                               std::vector<WriteResult>& results) {
  FlushNeed need;
  bool failed = false;
  {
    std::lock_guard<std::mutex> lock(writeLock_);
    for (size_t i : mine) {
      const uint32_t number = records[i].number;
      // The claim goes for a failed block too, so that it can be claimed again.
      claimed_.Clear(number);
      if (!written[i]) {
        failed = true;
        continue;
      }
      // The mark follows the data; it reaches ".blk" only after the data is synced.
      bitmap_.Mark(number);
      fresh_.Mark(number);
      digests_.Add(number, sums[i]);
      const size_t word = number / 32;
      // Equal ends mean an empty range. Block 70 lies in word 2 and gives [2, 3); block 5 in word
      // 0 then widens it to [0, 3), taking word 1 along.
      if (dirtyFrom_ == dirtyTo_) {
        dirtyFrom_ = word;
        dirtyTo_ = word + 1;
      } else {
        dirtyFrom_ = std::min(dirtyFrom_, word);
        dirtyTo_ = std::max(dirtyTo_, word + 1);
      }
      ++done_;
      unsyncedBytes_ += records[i].count;
      results[i] = WriteResult::kWritten;
    }
    // Must come before this batch flushes: Close waits for this count with the flush lock held, so
    // a batch still counted while it waits for that lock would block both for good.
    if (--writesUnderWay_ == 0) writesDone_.notify_all();
    if (failed) writeError_ = error;
    changed_ = true;
    // Time is looked at only when a batch ends. With the default policy a flush is due from 16 MiB
    // or 2 seconds on, and the backlog begins at 128 MiB.
    need.due = unsyncedBytes_ >= policy_.bytes || clock_.NowMs() - lastFlushMs_ >= policy_.ms;
    need.backlog = unsyncedBytes_ >= kMaxUnsyncedPolicies * policy_.bytes;
  }
  if (failed) LogPrintf("Writing file Error");
  return need;
}

bool BlockWritePath::FlushWhenDue(FlushNeed need) {
  const bool requested = need.due && flusher_.Request();
  if (need.backlog) {
    // The disk falls behind: wait for the flush under way, then sync what came meanwhile.
    std::lock_guard<std::mutex> flush(flushLock_);
    return FlushLocked();
  }
  if (need.due && !requested) {
    // One source syncs while the others go on writing; a flush under way takes the later marks
    // with the next one.
    std::unique_lock<std::mutex> flush(flushLock_, std::try_to_lock);
    if (flush.owns_lock()) return FlushLocked();
  }
  return true;
}

bool BlockWritePath::Flush() {
  std::lock_guard<std::mutex> flush(flushLock_);
  return FlushLocked();
}

bool BlockWritePath::FlushLocked() {
  std::vector<uint32_t> words;
  BlockDigestTable::Entries entries;
  size_t from = 0;
  {
    std::lock_guard<std::mutex> lock(writeLock_);
    if (writeFailed_ || !file_.IsDataOpen()) return false;
    // Every block marked here has its data written already, so the sync below covers it. Only
    // the words that changed go to ".blk".
    from = dirtyFrom_;
    words = bitmap_.Words(dirtyFrom_, dirtyTo_);
    entries = digests_.TakePending();
    // Emptied in the same locked step as the copy, so blocks marked during the sync open a new
    // range for the next flush. After a failure the range is not restored, as writeFailed_ stops
    // later flushes.
    dirtyFrom_ = 0;
    dirtyTo_ = 0;
    unsyncedBytes_ = 0;
    lastFlushMs_ = clock_.NowMs();
  }
  // A block's digest goes before its mark: a crash that keeps the mark alone costs a fetch.
  if (file_.SyncData() && digests_.Write(std::move(entries)) &&
      (words.empty() || file_.WriteBitmapWords(from, words))) {
    return true;
  }
  // The first step that fails skips the rest, so after a failed sync neither digests nor marks are
  // written.
  const int error = errno != 0 ? errno : EIO;
  std::lock_guard<std::mutex> lock(writeLock_);
  writeFailed_ = true;
  writeError_ = error;
  LogPrintf("Writing file Error");
  return false;
}

BlockWritePath::Closed BlockWritePath::Close() {
  std::lock_guard<std::mutex> flush(flushLock_);
  const bool open = file_.IsDataOpen();
  const bool flushed = open && FlushLocked();
  {
    std::unique_lock<std::mutex> write(writeLock_);
    // Writes run outside the write lock and still need the data file open. Once it is closed,
    // Claim turns new batches away.
    writesDone_.wait(write, [this] { return writesUnderWay_ == 0; });
    file_.CloseData();
  }
  if (!open) return Closed::kNotOpen;
  return flushed ? Closed::kFlushed : Closed::kFlushFailed;
}

std::string BlockWritePath::Failure() {
  std::lock_guard<std::mutex> lock(writeLock_);
  // A full disk and a used-up quota share one text; any other error number gives the general one.
  return writeError_ == ENOSPC || writeError_ == EDQUOT ? GBK("硬盘空间不足") : GBK("文件写错误");
}

bool BlockWritePath::TakenOverAllIn() {
  std::lock_guard<std::mutex> write(writeLock_);
  // Only once every block is in and written: no write is under way.
  return takenOver_ && writesUnderWay_ == 0 && bitmap_.AllSet();
}

std::vector<uint32_t> BlockWritePath::TakenOverBlocks() {
  std::vector<uint32_t> blocks;
  std::lock_guard<std::mutex> write(writeLock_);
  for (uint32_t block = 0; block < bitmap_.Count(); ++block) {
    // Marked but not fresh means taken over: with 0 to 5 marked and 4 and 5 fresh, the result is 0
    // to 3.
    if (bitmap_.Has(block) && !fresh_.Has(block)) blocks.push_back(block);
  }
  return blocks;
}

void BlockWritePath::Drop(const std::vector<uint32_t>& blocks) {
  std::lock_guard<std::mutex> write(writeLock_);
  for (const uint32_t block : blocks) bitmap_.Clear(block);
  // The start count covers only the leading run, so more blocks may be dropped than it holds; the
  // cap keeps the unsigned counts from wrapping. Dropping 5 with a start of 3 lowers both by 3.
  const uint32_t lower = std::min<uint32_t>(static_cast<uint32_t>(blocks.size()), doneAtStart_);
  doneAtStart_ -= lower;
  done_ -= lower;
  AllDirtyLocked();
}

void BlockWritePath::Vouch() {
  std::lock_guard<std::mutex> write(writeLock_);
  takenOver_ = false;
}

std::optional<uint32_t> BlockWritePath::DropTakenOver() {
  std::lock_guard<std::mutex> write(writeLock_);
  // Leaves takenOver_ set, so the check can be made again later.
  if (writesUnderWay_ > 0) return std::nullopt;
  takenOver_ = false;
  uint32_t dropped = 0;
  for (uint32_t block = 0; block < bitmap_.Count(); ++block) {
    if (bitmap_.Has(block) && !fresh_.Has(block)) {
      bitmap_.Clear(block);
      ++dropped;
    }
  }
  if (dropped == 0) return 0;
  // Only blocks this writer wrote stay: the progress counts them alone.
  done_ = done_ - doneAtStart_;
  doneAtStart_ = 0;
  AllDirtyLocked();
  return dropped;
}

bool BlockWritePath::DropAllUnlessAllIn() {
  std::lock_guard<std::mutex> write(writeLock_);
  if (bitmap_.AllSet()) return false;
  // Cleared in place: the range scan and the state report read the marks without the lock.
  bitmap_.ClearFrom(0);
  // The claims are left alone: a write under way still ends in Mark, which clears its claim and
  // counts its block.
  fresh_.ClearFrom(0);
  takenOver_ = false;
  done_ = 0;
  doneAtStart_ = 0;
  AllDirtyLocked();
  return true;
}

void BlockWritePath::AllDirtyLocked() {
  // Marks may have been cleared in any word, and ".blk" keeps the old ones until the next flush
  // overwrites them.
  dirtyFrom_ = 0;
  dirtyTo_ = bitmap_.WordCount();
  changed_ = true;
}
