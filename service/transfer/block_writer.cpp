/*
 * Lets several sources fill one data file together and turns it into the target when the last of
 * them is done. A full Begin sets up the size, files and cursor and raises begun_ near its end;
 * until then no range is handed out and every write fails. From there a source asks NextRange for
 * a run and passes the arrived blocks to WriteBlocks, which goes through writes_; the scan, the
 * progress figures and IsComplete all read its marks and counts. Finish counts the users down, and
 * the last one closes, verifies and moves the data.
 */
#include "service/transfer/block_writer.h"

#include <cmath>
#include <cstdio>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "service/transfer/download_task.h"
#include "service/transfer/file_quick_digest.h"

namespace {

using ull = unsigned long long;

// The negated test also sends a NaN to 0, and the upper bound comes before the cast because
// converting a double beyond the 32-bit range is undefined: 5e9 gives 4294967295, 12.9 gives 12.
uint32_t ClampSeconds(double value) {
  if (!(value > 0)) return 0;
  return value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

}  // namespace

BlockWriter::BlockWriter(BlockWriterLinks links) : BlockWriter(links, FlushPolicy{}) {}

// writes_ receives a reference to flusher_, which is declared after it and so is not built yet:
// the write path may keep that reference during construction but must not call through it.
BlockWriter::BlockWriter(BlockWriterLinks links, FlushPolicy policy)
    : links_(links), writes_(file_, digests_, flusher_, links_.clock, policy, changed_) {
  file_.SetDataWrite(links_.dataWrite);
}

// The flusher is stopped before the close, while every member its callback reaches is still alive.
// The begin lock covers only the stop and is released before the write path closes.
BlockWriter::~BlockWriter() {
  {
    std::lock_guard<std::mutex> begin(beginLock_);
    flusher_.Stop();
  }
  writes_.Close();
}

bool BlockWriter::Begin(const std::string& target, uint32_t sizeLow, uint32_t sizeHigh,
                        const std::string& expectedDigest) {
  std::lock_guard<std::mutex> lock(beginLock_);
  previewStarted_ = false;
  if (!begun_) versionGone_ = false;
  // Set ahead of the steps that can fail, so that each early return below leaves a reason behind.
  // HasRoom replaces it when space is short, and a full Begin clears it at the end.
  beginFailure_ = GBK("打开文件错误");
  const uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
  if (begun_) return SizeFits(size);
  LogPrintf("Begin to downloading file %s...", QuoteForLog(target).c_str());
  std::string folder;
  if (!PlaceFiles(target, size, folder)) return false;
  // The order counts: Find needs the stem PlaceFiles has set, its answer tells HasRoom whether
  // bytes already allocated are to be counted, and Open comes only once the room is known.
  const bool resume = resume_.Find(size);
  if (!HasRoom(target, folder, size, resume)) return false;
  target_ = target;
  size_ = size;
  {
    std::lock_guard<std::mutex> digest(digestLock_);
    expectedDigest_ = QuickDigestText(expectedDigest);
    digestAwaited_ = false;
  }
  startTime_ = links_.clock.WallSeconds();
  if (!resume_.Open(size, resume)) {
    LogPrintf("Could not create file.");
    return false;
  }
  // A first guess at the first gap: with 30 of 100 blocks taken over, the scan starts at block 30.
  // Gaps before it are still found, because the scan wraps to block 0.
  cursor_ = writes_.Done();
  // Sampling starts from the blocks already there, so those taken over do not show up as speed in
  // the first fill.
  lastSampleDone_ = writes_.Done();
  lastSampleTime_ = startTime_;
  writes_.Open(target_);
  users_ = 1;
  changed_ = true;
  finished_ = false;
  // Raised only after the size, cursor, files and user count are in place, because NextRange and
  // WriteBlocks test it without the begin lock.
  begun_ = true;
  beginFailure_.clear();
  flusher_.Start();
  return true;
}

bool BlockWriter::SizeFits(uint64_t size) const {
  if (size == size_) return true;
  LogPrintf("File size %llu of %s differs from %llu", static_cast<ull>(size), QuoteForLog(target_).c_str(),
            static_cast<ull>(size_));
  return false;
}

bool BlockWriter::PlaceFiles(const std::string& target, uint64_t size, std::string& folder) {
  // Checked before the folder is made, so a refused size leaves nothing on disk.
  if (size > kMaxBlockedFileSize) {
    LogPrintf("File size %llu of %s is beyond the block numbers", static_cast<ull>(size), QuoteForLog(target).c_str());
    return false;
  }
  std::string name;
  if (!SplitPath(target, folder, name) || name.empty()) {
    LogPrintf("No folder or no file name in %s", QuoteForLog(target).c_str());
    return false;
  }
  platform::MakeDirs(folder);
  if (!file_.SetStem(BlockMapFile::StemFor(folder, name))) {
    LogPrintf("Could not create file.");
    return false;
  }
  return true;
}

bool BlockWriter::HasRoom(const std::string& target, const std::string& folder, uint64_t size, bool resume) {
  std::string problem;
  const BlockMapFile::Capacity capacity =
      BlockMapFile::CheckCapacity(folder, size, resume ? file_.DataAllocated() : 0, problem);
  if (capacity == BlockMapFile::Capacity::kFits) return true;
  LogPrintf("Cannot download %s: %s", QuoteForLog(target).c_str(), problem.c_str());
  if (capacity == BlockMapFile::Capacity::kNoSpace) beginFailure_ = GBK("硬盘空间不足");
  return false;
}

std::string BlockWriter::BeginFailure() {
  std::lock_guard<std::mutex> lock(beginLock_);
  return beginFailure_;
}

bool BlockWriter::AddUser(uint32_t sizeLow, uint32_t sizeHigh) {
  if (!SizeFits((static_cast<uint64_t>(sizeHigh) << 32) | sizeLow)) return false;
  std::lock_guard<std::mutex> lock(usersLock_);
  ++users_;
  changed_ = true;
  return true;
}

void BlockWriter::SetExpectedDigest(const std::string& digest) {
  const std::string text = QuickDigestText(digest);
  std::lock_guard<std::mutex> lock(digestLock_);
  if (expectedDigest_.empty()) expectedDigest_ = text;
}

void BlockWriter::AwaitDigest() {
  std::lock_guard<std::mutex> lock(digestLock_);
  digestAwaited_ = true;
}

bool BlockWriter::DigestExpected() const {
  std::lock_guard<std::mutex> lock(digestLock_);
  return digestAwaited_ || !expectedDigest_.empty();
}

std::string BlockWriter::ExpectedDigest() {
  std::lock_guard<std::mutex> lock(digestLock_);
  return expectedDigest_;
}

bool BlockWriter::NextRange(uint32_t& first, uint32_t& last) {
  std::lock_guard<std::mutex> lock(rangeLock_);
  if (ScanLocked(first, last)) return true;
  // Nothing is missing: blocks taken over from disk that the source does not vouch for are
  // fetched again.
  bool awaited = false;
  std::string expected;
  {
    // Copied out rather than used under the lock: the digest lock is the last in the order, and
    // DropUnvouched works on the write path, which has locks of its own.
    std::lock_guard<std::mutex> digest(digestLock_);
    expected = expectedDigest_;
    awaited = digestAwaited_;
  }
  if (!resume_.DropUnvouched(expected, awaited, target_)) return false;
  // The dropped blocks can lie anywhere in the file, so the second scan covers it from the start.
  cursor_ = 0;
  return ScanLocked(first, last);
}

// Walks from the cursor to the first unclaimed block and moves the cursor past the run it hands
// out, so the next source gets a different run even before any block of this one has arrived. Only
// the first block of a run is tested; later ones in it may already be in.
bool BlockWriter::ScanLocked(uint32_t& first, uint32_t& last) {
  const uint32_t count = writes_.Marks().Count();
  // Also keeps a file without blocks away from the count - 1 below, which would wrap around.
  if (!begun_ || cursor_ >= count) return false;
  uint32_t i = cursor_;
  for (;;) {
    // A block another source is writing now is not asked for again.
    if (writes_.Unclaimed(i)) {
      first = i;
      // With 25 blocks, a gap at 10 gives 10 to 19 and moves the cursor to 20; a gap at 20 gives
      // the short run 20 to 24 and moves it to 0. With 20 blocks, a gap at 10 gives 10 to 19, and
      // the remainder brings the cursor to 0 instead of past the end.
      if (static_cast<uint64_t>(i) + kBlocksPerRun <= count) {
        last = i + kBlocksPerRun - 1;
        cursor_ = static_cast<uint32_t>((static_cast<uint64_t>(i) + kBlocksPerRun) % count);
      } else {
        last = count - 1;
        cursor_ = 0;
      }
      return true;
    }
    if (i == count - 1) {
      // A cursor of 0 means this pass saw the whole file, so nothing is left to claim. Otherwise
      // the blocks before the cursor were skipped and one more pass starts at 0; setting the
      // cursor to 0 as well is what ends the loop after that pass.
      if (cursor_ == 0) {
        LogLine(GBK("下载完毕"));
        return false;
      }
      cursor_ = 0;
      i = 0;
      continue;
    }
    ++i;
  }
}

uint32_t BlockWriter::ExpectedByteCount(uint32_t block) const { return writes_.ExpectedByteCount(block); }

BlockWriter::WriteResult BlockWriter::WriteBlock(const BlockRecord& record) {
  return WriteBlocks(std::span<const BlockRecord>(&record, 1)).front();
}

std::vector<BlockWriter::WriteResult> BlockWriter::WriteBlocks(std::span<const BlockRecord> records,
                                                               const std::function<void()>& claimed) {
  // Callers match results to records by position, so a writer that is not open still answers once
  // per record.
  if (!begun_) return std::vector<WriteResult>(records.size(), WriteResult::kFailed);
  return writes_.Write(records, claimed);
}

bool BlockWriter::Flush() { return writes_.Flush(); }

std::string BlockWriter::WriteFailure() { return writes_.Failure(); }

void BlockWriter::VersionGone() {
  // Under the range lock: no run is chosen, and no block taken over vouched for, meanwhile. The
  // look at the marks and their drop are one step of the write path, so a writer that a source
  // has found complete (and told the task so) is never made incomplete again.
  std::lock_guard<std::mutex> lock(rangeLock_);
  if (!begun_) return;
  if (writes_.DropAllUnlessAllIn()) {
    cursor_ = 0;
    LogPrintf("The blocks of %s may be of a version its server no longer has: all are fetched again",
              QuoteForLog(target_).c_str());
    // Marks that cannot be cleared in place go with their file: a resume then starts afresh.
    if (!writes_.Flush()) file_.RemoveBitmap();
    return;
  }
  // Every block is in, and the task may have heard so: the close drops the data, and a crash
  // before it leaves nothing to resume.
  LogPrintf("Every block of %s is in, some maybe of a version its server no longer has: dropped at the close",
            QuoteForLog(target_).c_str());
  versionGone_ = true;
  file_.RemoveBitmap();
}

bool BlockWriter::HasBlock(uint32_t block) const { return writes_.Marks().Has(block); }

bool BlockWriter::IsComplete() const {
  const uint32_t count = writes_.Marks().Count();
  const uint32_t done = writes_.Done();
  if (count == 0) return true;
  // Blocks taken over from disk count once their bytes are checked and the source has vouched
  // for them (NextRange).
  if (writes_.TakenOver() && (!resume_.Checked() || DigestExpected())) return false;
  if (done == count) return true;
  if (done > count) {
    LogPrintf("%s", GBK("计数出错").c_str());
    return true;
  }
  // The count falls short, so the marks themselves have the last word.
  return writes_.Marks().AllSet();
}

bool BlockWriter::FillState(DownloadStateRecord& record) {
  // Either side can ask for a fill: the writer after a change of its own, or the record through
  // its flag. Both flags are cleared at the end.
  if (!record.changed && !changed_) return false;
  const time_t now = links_.clock.WallSeconds();
  const uint32_t done = writes_.Done();
  const uint32_t total = static_cast<uint32_t>(size_);
  const uint32_t downloaded = done * kBlockSize;
  const uint32_t startBytes = writes_.DoneAtStart() * kBlockSize;
  const uint32_t elapsed = static_cast<uint32_t>(now - startTime_);
  record.state = TaskState::kDownloading;
  record.totalSize = total;
  record.downloadedSize = downloaded;
  record.sourcesDownloading = users_;
  record.elapsedTime = elapsed;
  // Blocks taken over from disk and dropped again lower the count: no speed from that sample.
  if (done < lastSampleDone_) lastSampleDone_ = done;
  // A second fill within the same second would divide by zero, so the record keeps its earlier
  // speed. Three more blocks of 60,000 bytes in two seconds give 90,000 bytes per second.
  if (now > lastSampleTime_) {
    const uint64_t bytes = static_cast<uint64_t>(done - lastSampleDone_) * kBlockSize;
    record.speed = static_cast<uint32_t>(bytes / static_cast<uint64_t>(now - lastSampleTime_));
  }
  // The rate counts only what arrived since Begin, as blocks taken over cost no time. With
  // 6,000,000 bytes in all, 3,000,000 in and 600,000 of them there at the start, 40 seconds
  // brought 2,400,000, so the other 3,000,000 need 50 seconds. With nothing new since the start
  // the divisor would be zero, and the old estimate stays.
  if (downloaded != 0 && downloaded != startBytes) {
    record.leftTime = downloaded >= total ? 0
                                          : ClampSeconds(static_cast<double>(total - downloaded) /
                                                         static_cast<double>(downloaded - startBytes) * elapsed);
  }
  lastSampleTime_ = now;
  lastSampleDone_ = done;
  changed_ = false;
  record.changed = false;
  return true;
}

// The finish lock is held through the whole close, so a second caller waits and then gets the
// stored result instead of closing again. The users lock is released before the slow part.
BlockWriter::FinishResult BlockWriter::Finish() {
  std::lock_guard<std::mutex> lock(finishLock_);
  {
    std::lock_guard<std::mutex> users(usersLock_);
    if (users_ > 0) {
      --users_;
      changed_ = true;
    } else {
      LogPrintf("%s", GBK("文件引用计数出错！").c_str());
    }
    if (users_ > 0) return {};
  }
  if (finished_) return closed_;
  finished_ = true;
  // The report and the charge do not depend on how the close ends: an incomplete or failed
  // download is reported and charged for its blocks too.
  links_.reports.ReportDownload(target_, size_);
  closed_ = CloseFiles();
  ChargePoints();
  return closed_;
}

// Each step relies on the one before: the flusher stops, the write path closes, and only then is
// the data judged, checked and moved. Every return but the last leaves the target untouched by
// this writer or reports the move that failed.
BlockWriter::FinishResult BlockWriter::CloseFiles() {
  {
    std::lock_guard<std::mutex> begin(beginLock_);
    flusher_.Stop();
  }
  const BlockWritePath::Closed closed = writes_.Close();
  if (closed == BlockWritePath::Closed::kNotOpen) return {EndState::kIncomplete, {}};
  // From here on NextRange hands out nothing and WriteBlocks fails every record, while the data
  // file is being checked and moved.
  begun_ = false;
  if (closed == BlockWritePath::Closed::kFlushFailed) return {EndState::kFailed, WriteFailure()};
  if (versionGone_) {
    // Never presented as the finished file, nor resumed.
    LogPrintf("Downloaded data of %s dropped: its file changed on the server", QuoteForLog(target_).c_str());
    file_.RemoveData();
    file_.RemoveBitmap();
    return IsComplete() ? FinishResult{EndState::kFailed, FileChangedText()} : FinishResult{EndState::kIncomplete, {}};
  }
  if (!IsComplete()) return {EndState::kIncomplete, {}};
  const std::string problem = VerifyData();
  if (!problem.empty()) {
    // Never presented as the finished file: the data goes, and the next attempt starts afresh.
    LogPrintf("Downloaded file %s dropped: %s", QuoteForLog(target_).c_str(), problem.c_str());
    file_.RemoveData();
    file_.RemoveBitmap();
    return {EndState::kFailed, GBK("文件校验错误")};
  }
  if (!file_.MoveDataOnto(target_)) {
    // ".blk" stays, so the next attempt finds the download complete and moves it again.
    LogPrintf("Move File %s", QuoteForLog(target_).c_str());
    return {EndState::kFailed, GBK("移动文件错误")};
  }
  // Only after the move: without its marks, data that could not be moved would not be recognised
  // as complete by the next attempt.
  file_.RemoveBitmap();
  LogPrintf("Downloading file %s finished!", QuoteForLog(target_).c_str());
  return {EndState::kComplete, {}};
}

// The length is compared first because it is cheap, while the digest has to read the file. The
// text returned is for the log; the task gets the general reason from CloseFiles.
std::string BlockWriter::VerifyData() {
  const uint64_t length = file_.DataLength();
  char line[160];
  if (length != size_) {
    std::snprintf(line, sizeof line, "it holds %llu bytes, not %llu", static_cast<ull>(length),
                  static_cast<ull>(size_));
    return line;
  }
  const std::string expected = ExpectedDigest();
  // Without a digest to compare with, the right length is all that is asked.
  if (expected.empty()) return {};
  const std::string digest = FileQuickDigest(file_.DataPath());
  if (digest == expected) return {};
  std::snprintf(line, sizeof line, "quick digest %s, the task asked for %s", digest.c_str(), expected.c_str());
  return line;
}

void BlockWriter::ChargePoints() {
  const uint32_t blocks = writes_.Done() - writes_.DoneAtStart();
  // A block counts as 60 K here, so 100 blocks make 5.86 M.
  const double megabytes = blocks * 60.0 / 1024.0;
  LogPrintf("Download total: %.0f M, %u Blocks", megabytes, blocks);
  char reason[64];
  std::snprintf(reason, sizeof reason, GBK("我下载%2.2fMB").c_str(), megabytes);
  // The change is negative because it is a debit, and the fraction is dropped in the user's
  // favour: 100 blocks cost 5 points. 17 blocks make 0.996 M and cost 0, and that change is queued
  // all the same.
  links_.points.QueueChgAccount(-static_cast<int32_t>(std::trunc(megabytes)), reason);
}
