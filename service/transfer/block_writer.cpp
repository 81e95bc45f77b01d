#include "service/transfer/block_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "platform/thread_name.h"
#include "service/transfer/file_quick_digest.h"

namespace {

using ull = unsigned long long;

// The task's reason for a write that failed with the error number.
std::string WriteFailureReason(int error) {
  return error == ENOSPC || error == EDQUOT ? GBK("硬盘空间不足") : GBK("文件写错误");
}

uint32_t ClampSeconds(double value) {
  if (!(value > 0)) return 0;
  return value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

}  // namespace

BlockWriter::BlockWriter(BlockWriterLinks links) : BlockWriter(links, FlushPolicy{}) {}

BlockWriter::BlockWriter(BlockWriterLinks links, FlushPolicy policy) : links_(links), policy_(policy) {
  file_.SetDataWrite(links_.dataWrite);
}

BlockWriter::~BlockWriter() {
  StopFlusher();
  std::lock_guard<std::mutex> flush(flushLock_);
  FlushHoldingFlushLock();
  std::unique_lock<std::mutex> write(writeLock_);
  CloseDataLocked(write);
}

void BlockWriter::CloseDataLocked(std::unique_lock<std::mutex>& write) {
  writesDone_.wait(write, [this] { return writesUnderWay_ == 0; });
  file_.CloseData();
}

bool BlockWriter::Begin(const std::string& target, uint32_t sizeLow, uint32_t sizeHigh,
                        const std::string& expectedDigest) {
  std::lock_guard<std::mutex> lock(beginLock_);
  previewStarted_ = false;
  beginFailure_ = GBK("打开文件错误");
  const uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
  if (begun_) {
    if (size == size_) return true;
    LogPrintf("File size %llu of %s differs from %llu", static_cast<ull>(size), QuoteForLog(target_).c_str(),
              static_cast<ull>(size_));
    return false;
  }
  LogPrintf("Begin to downloading file %s...", QuoteForLog(target).c_str());
  if (size > kMaxBlockedFileSize) {
    LogPrintf("File size %llu of %s is beyond the block numbers", static_cast<ull>(size), QuoteForLog(target).c_str());
    return false;
  }
  std::string folder, name;
  if (!SplitPath(target, folder, name) || name.empty()) {
    LogPrintf("No folder or no file name in %s", QuoteForLog(target).c_str());
    return false;
  }
  platform::MakeDirs(folder);
  if (!file_.SetStem(BlockMapFile::StemFor(folder, name))) {
    LogPrintf("Could not create file.");
    return false;
  }
  const uint32_t count = BlockCount(size);
  BlockMapFile::StoredBitmap stored;
  bool resume = file_.CanResume();
  if (resume && !ReadFittingBitmap(count, size, stored)) {
    // What is on disk belongs to another file (or cannot be read): the download starts over
    // rather than fail on it at every attempt.
    LogPrintf("The partial download of %s does not fit a file of %llu bytes: it starts over",
              QuoteForLog(file_.DataPath()).c_str(), static_cast<ull>(size));
    resume = false;
  }
  std::string problem;
  const BlockMapFile::Capacity capacity =
      BlockMapFile::CheckCapacity(folder, size, resume ? file_.DataAllocated() : 0, problem);
  if (capacity != BlockMapFile::Capacity::kFits) {
    LogPrintf("Cannot download %s: %s", QuoteForLog(target).c_str(), problem.c_str());
    if (capacity == BlockMapFile::Capacity::kNoSpace) beginFailure_ = GBK("硬盘空间不足");
    return false;
  }
  target_ = target;
  size_ = size;
  {
    std::lock_guard<std::mutex> digest(digestLock_);
    expectedDigest_ = QuickDigestText(expectedDigest);
    digestAwaited_ = false;
  }
  startTime_ = links_.clock.WallSeconds();
  bool dropped = false;
  fresh_.Reset(count);
  takenOver_ = false;
  takenOverChecked_ = false;
  if (resume) {
    dropped = ResumeMarks(count, size, stored);
  } else {
    if (!file_.CreateFresh()) {
      LogPrintf("Could not create file.");
      return false;
    }
    bitmap_.Reset(count);
    cursor_ = 0;
    done_ = 0;
    doneAtStart_ = 0;
  }
  lastSampleDone_ = done_;
  lastSampleTime_ = startTime_;
  if (!file_.OpenData(bitmap_.WordCount(), BlockDigestTable::TableBytes(count))) {
    LogPrintf("Could not create file.");
    return false;
  }
  // Marks dropped at the resume leave the file before the data file can grow past them again
  // (only the words that change are written from here on), and before the digests start afresh.
  if ((dropped && !(file_.WriteBitmapWords(0, bitmap_.Words()) && file_.SyncBitmap())) ||
      !digests_.Open(size, resume && BlockDigestTable::HeadFits(stored.tailHead, size))) {
    LogPrintf("Could not create file.");
    file_.CloseData();
    return false;
  }
  {
    std::lock_guard<std::mutex> write(writeLock_);
    writeFailed_ = false;
    writeError_ = 0;
    claimed_.Reset(count);
    dirtyFrom_ = 0;
    dirtyTo_ = 0;
    unsyncedBytes_ = 0;
    lastFlushMs_ = links_.clock.NowMs();
  }
  users_ = 1;
  changed_ = true;
  finished_ = false;
  begun_ = true;
  beginFailure_.clear();
  StartFlusher();
  return true;
}

std::string BlockWriter::BeginFailure() {
  std::lock_guard<std::mutex> lock(beginLock_);
  return beginFailure_;
}

void BlockWriter::StartFlusher() {
  if (flusher_.joinable()) return;
  {
    std::lock_guard<std::mutex> write(writeLock_);
    flushRequested_ = false;
    flusherStop_ = false;
  }
  try {
    flusher_ = std::thread(&BlockWriter::FlushThread, this);
  } catch (const std::system_error&) {
    return;  // WriteBlock then flushes on the sources' threads
  }
  std::lock_guard<std::mutex> write(writeLock_);
  flusherRunning_ = true;
}

void BlockWriter::StopFlusher() {
  std::lock_guard<std::mutex> begin(beginLock_);
  if (!flusher_.joinable()) return;
  {
    std::lock_guard<std::mutex> write(writeLock_);
    flusherStop_ = true;
  }
  flushWanted_.notify_all();
  flusher_.join();
  std::lock_guard<std::mutex> write(writeLock_);
  flusherRunning_ = false;
}

void BlockWriter::FlushThread() {
  platform::NameThisThread("block-flush");
  std::unique_lock<std::mutex> write(writeLock_);
  for (;;) {
    flushWanted_.wait(write, [this] { return flushRequested_ || flusherStop_; });
    if (flusherStop_) return;
    flushRequested_ = false;
    write.unlock();
    {
      // A failure is sticky: the sources' next writes report it.
      std::lock_guard<std::mutex> flush(flushLock_);
      FlushHoldingFlushLock();
    }
    write.lock();
  }
}

bool BlockWriter::ReadFittingBitmap(uint32_t count, uint64_t size, BlockMapFile::StoredBitmap& stored) {
  if (!file_.ReadBitmap(BlockBitmap::WordsFor(count), BlockDigestTable::TableBytes(count), BlockDigestTable::kHeadBytes,
                        stored)) {
    return false;
  }
  return !stored.longer && file_.DataLength() <= size;
}

bool BlockWriter::ResumeMarks(uint32_t count, uint64_t size, const BlockMapFile::StoredBitmap& stored) {
  bool dropped = LoadBitmap(count, size, stored.words);
  for (uint32_t block = 0; block < count && !takenOver_; ++block) takenOver_ = bitmap_.Has(block);
  if (takenOver_ && !BlockDigestTable::HeadFits(stored.tailHead, size)) {
    // Without the digests of what was written, no mark can be trusted.
    LogPrintf("The partial download of %s keeps no digests of its blocks: they are fetched again",
              QuoteForLog(file_.DataPath()).c_str());
    bitmap_.Reset(count);
    cursor_ = 0;
    done_ = 0;
    doneAtStart_ = 0;
    takenOver_ = false;
    dropped = true;
  }
  return dropped;
}

bool BlockWriter::LoadBitmap(uint32_t count, uint64_t size, const std::vector<uint32_t>& stored) {
  bitmap_.Load(count, stored);
  // A block counts as held only where the data file reaches its end and holds data: marks beyond
  // a data file cut short, or on a hole in it (set where nothing was written), are fetched again.
  const uint64_t length = file_.DataLength();
  const uint32_t backed = length >= size ? count : static_cast<uint32_t>(length / kBlockSize);
  const std::vector<uint32_t> before = bitmap_.Words();
  if (backed < count) bitmap_.ClearFrom(backed);
  // Nor where the data file has a hole: nothing was ever written there.
  for (const auto& [start, end] : file_.DataHoles()) {
    const uint64_t last = std::min<uint64_t>((end - 1) / kBlockSize, count == 0 ? 0 : count - 1);
    for (uint64_t block = start / kBlockSize; block <= last && block < count; ++block) {
      bitmap_.Clear(static_cast<uint32_t>(block));
    }
  }
  const std::optional<uint32_t> missing = bitmap_.FirstMissing();
  const uint32_t start = missing.value_or(0);
  cursor_ = start;
  done_ = start;
  doneAtStart_ = start;
  if (missing) changed_ = true;
  return bitmap_.Words() != before;
}

bool BlockWriter::AddUser(uint32_t sizeLow, uint32_t sizeHigh) {
  const uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
  if (size != size_) {
    LogPrintf("File size %llu of %s differs from %llu", static_cast<ull>(size), QuoteForLog(target_).c_str(),
              static_cast<ull>(size_));
    return false;
  }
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
  return DropUnvouchedLocked() && ScanLocked(first, last);
}

bool BlockWriter::DropUnvouchedLocked() {
  bool awaited = false;
  std::string expected;
  {
    std::lock_guard<std::mutex> lock(digestLock_);
    expected = expectedDigest_;
    awaited = digestAwaited_;
  }
  {
    std::lock_guard<std::mutex> write(writeLock_);
    // Only once every block is in and written: no write is under way.
    if (!takenOver_ || writesUnderWay_ > 0 || !bitmap_.AllSet()) return false;
  }
  // Each block taken over must still hold the bytes written into it; those that do not are
  // fetched first, and the rest is vouched for once every block is in again.
  if (!takenOverChecked_) {
    takenOverChecked_ = true;
    if (DropUnmatchedLocked()) return true;
  }
  // Without a digest to come (a server source without one) the checked blocks are taken.
  if (expected.empty() && !awaited) return false;
  std::string found;
  if (!expected.empty()) {
    found = FileQuickDigest(file_.DataPath());
    if (found == expected) {
      std::lock_guard<std::mutex> write(writeLock_);
      takenOver_ = false;
      return false;
    }
  }
  std::lock_guard<std::mutex> write(writeLock_);
  if (writesUnderWay_ > 0) return false;
  takenOver_ = false;
  uint32_t dropped = 0;
  for (uint32_t block = 0; block < bitmap_.Count(); ++block) {
    if (bitmap_.Has(block) && !fresh_.Has(block)) {
      bitmap_.Clear(block);
      ++dropped;
    }
  }
  if (dropped == 0) return false;
  if (expected.empty()) {
    LogPrintf("%u blocks of %s were taken over from disk and no digest of the file came: fetched again", dropped,
              QuoteForLog(target_).c_str());
  } else {
    LogPrintf(
        "%u blocks of %s were taken over from disk and the data does not match (quick digest %s, the source's "
        "%s): fetched again",
        dropped, QuoteForLog(target_).c_str(), found.c_str(), expected.c_str());
  }
  // Only blocks this writer wrote stay: the progress counts them alone.
  done_ = done_ - doneAtStart_;
  doneAtStart_ = 0;
  dirtyFrom_ = 0;
  dirtyTo_ = bitmap_.WordCount();
  cursor_ = 0;
  changed_ = true;
  return true;
}

bool BlockWriter::DropUnmatchedLocked() {
  std::vector<uint32_t> takenOver;
  {
    std::lock_guard<std::mutex> write(writeLock_);
    for (uint32_t block = 0; block < bitmap_.Count(); ++block) {
      if (bitmap_.Has(block) && !fresh_.Has(block)) takenOver.push_back(block);
    }
  }
  // Every block is marked, so no source writes while their bytes are read.
  const std::vector<uint32_t> unmatched = digests_.Unmatched(takenOver);
  if (unmatched.empty()) return false;
  std::lock_guard<std::mutex> write(writeLock_);
  for (const uint32_t block : unmatched) bitmap_.Clear(block);
  const uint32_t lower = std::min<uint32_t>(static_cast<uint32_t>(unmatched.size()), doneAtStart_);
  doneAtStart_ -= lower;
  done_ -= lower;
  dirtyFrom_ = 0;
  dirtyTo_ = bitmap_.WordCount();
  cursor_ = 0;
  changed_ = true;
  LogPrintf("%zu of %zu blocks of %s taken over from disk no longer hold what was written: fetched again",
            unmatched.size(), takenOver.size(), QuoteForLog(target_).c_str());
  return true;
}

bool BlockWriter::ScanLocked(uint32_t& first, uint32_t& last) {
  const uint32_t count = bitmap_.Count();
  if (!begun_ || cursor_ >= count) return false;
  uint32_t i = cursor_;
  for (;;) {
    // A block another source is writing now is not asked for again.
    if (!bitmap_.Has(i) && !claimed_.Has(i)) {
      first = i;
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

uint32_t BlockWriter::ExpectedByteCount(uint32_t block) const {
  return block < bitmap_.Count() ? BlockByteCount(size_, block) : 0;
}

BlockWriter::WriteResult BlockWriter::WriteBlock(const BlockRecord& record) {
  return WriteBlocks(std::span<const BlockRecord>(&record, 1)).front();
}

std::vector<BlockWriter::WriteResult> BlockWriter::WriteBlocks(std::span<const BlockRecord> records,
                                                               const std::function<void()>& claimed) {
  std::vector<WriteResult> results(records.size(), WriteResult::kFailed);
  if (!begun_) return results;
  // Claimed: the blocks this call writes, by their place in records.
  std::vector<size_t> mine;
  {
    std::lock_guard<std::mutex> lock(writeLock_);
    if (writeFailed_ || !file_.IsDataOpen()) return results;
    for (size_t i = 0; i < records.size(); ++i) {
      const BlockRecord& record = records[i];
      const uint32_t expected = ExpectedByteCount(record.number);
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
      claimed_.Mark(record.number);
      mine.push_back(i);
    }
    if (!mine.empty()) ++writesUnderWay_;
  }
  if (claimed) claimed();
  if (mine.empty()) return results;
  // Blocks that follow one another in the file go to it in one write.
  std::sort(mine.begin(), mine.end(), [&](size_t a, size_t b) { return records[a].number < records[b].number; });
  std::vector<bool> written(records.size(), false);
  int error = 0;
  for (size_t first = 0; first < mine.size();) {
    size_t end = first + 1;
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
    for (size_t k = first; k < end; ++k) written[mine[k]] = failure == 0;
    first = end;
  }
  // What a resume checks the blocks' bytes against; worked out on the sources' own threads.
  std::vector<BlockDigestTable::Digest> sums(records.size());
  for (size_t i : mine) {
    if (written[i]) sums[i] = BlockDigestTable::Of(records[i].data, records[i].count);
  }
  bool due = false;
  bool flusher = false;
  bool backlog = false;
  bool failed = false;
  {
    std::lock_guard<std::mutex> lock(writeLock_);
    for (size_t i : mine) {
      const uint32_t number = records[i].number;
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
    if (--writesUnderWay_ == 0) writesDone_.notify_all();
    if (failed) writeError_ = error;
    changed_ = true;
    due = unsyncedBytes_ >= policy_.bytes || links_.clock.NowMs() - lastFlushMs_ >= policy_.ms;
    flusher = flusherRunning_ && !flusherStop_;
    if (due && flusher) flushRequested_ = true;
    backlog = unsyncedBytes_ >= kMaxUnsyncedPolicies * policy_.bytes;
  }
  if (failed) LogPrintf("Writing file Error");
  if (due && flusher) flushWanted_.notify_one();
  bool flushed = true;
  if (backlog) {
    // The disk falls behind: wait for the flush under way, then sync what came meanwhile.
    std::lock_guard<std::mutex> flush(flushLock_);
    flushed = FlushHoldingFlushLock();
  } else if (due && !flusher) {
    // One source syncs while the others go on writing; a flush under way takes the later marks
    // with the next one.
    std::unique_lock<std::mutex> flush(flushLock_, std::try_to_lock);
    if (flush.owns_lock()) flushed = FlushHoldingFlushLock();
  }
  if (!flushed) {
    for (size_t i : mine) results[i] = WriteResult::kFailed;
  }
  return results;
}

bool BlockWriter::FlushHoldingFlushLock() {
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
    dirtyFrom_ = 0;
    dirtyTo_ = 0;
    unsyncedBytes_ = 0;
    lastFlushMs_ = links_.clock.NowMs();
  }
  // A block's digest goes before its mark: a crash that keeps the mark alone costs a fetch.
  if (file_.SyncData() && digests_.Write(std::move(entries)) &&
      (words.empty() || file_.WriteBitmapWords(from, words))) {
    return true;
  }
  const int error = errno != 0 ? errno : EIO;
  std::lock_guard<std::mutex> lock(writeLock_);
  writeFailed_ = true;
  writeError_ = error;
  LogPrintf("Writing file Error");
  return false;
}

bool BlockWriter::Flush() {
  std::lock_guard<std::mutex> flush(flushLock_);
  return FlushHoldingFlushLock();
}

std::string BlockWriter::WriteFailure() {
  std::lock_guard<std::mutex> lock(writeLock_);
  return WriteFailureReason(writeError_);
}

bool BlockWriter::HasBlock(uint32_t block) const { return bitmap_.Has(block); }

bool BlockWriter::IsComplete() const {
  const uint32_t count = bitmap_.Count();
  const uint32_t done = done_;
  if (count == 0) return true;
  // Blocks taken over from disk count once their bytes are checked and the source has vouched
  // for them (NextRange).
  if (takenOver_ && (!takenOverChecked_ || DigestExpected())) return false;
  if (done == count) return true;
  if (done > count) {
    LogPrintf("%s", GBK("计数出错").c_str());
    return true;
  }
  return bitmap_.AllSet();
}

bool BlockWriter::FillState(DownloadStateRecord& record) {
  if (!record.changed && !changed_) return false;
  const time_t now = links_.clock.WallSeconds();
  const uint32_t done = done_;
  const uint32_t total = static_cast<uint32_t>(size_);
  const uint32_t downloaded = done * kBlockSize;
  const uint32_t startBytes = doneAtStart_ * kBlockSize;
  const uint32_t elapsed = static_cast<uint32_t>(now - startTime_);
  record.state = TaskState::kDownloading;
  record.totalSize = total;
  record.downloadedSize = downloaded;
  record.sourcesDownloading = users_;
  record.elapsedTime = elapsed;
  // Blocks taken over from disk and dropped again lower the count: no speed from that sample.
  if (done < lastSampleDone_) lastSampleDone_ = done;
  if (now > lastSampleTime_) {
    const uint64_t bytes = static_cast<uint64_t>(done - lastSampleDone_) * kBlockSize;
    record.speed = static_cast<uint32_t>(bytes / static_cast<uint64_t>(now - lastSampleTime_));
  }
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
  links_.reports.ReportDownload(target_, size_);
  closed_ = CloseFiles();
  ChargePoints();
  return closed_;
}

BlockWriter::FinishResult BlockWriter::CloseFiles() {
  endTime_ = links_.clock.WallSeconds();
  StopFlusher();
  std::lock_guard<std::mutex> flush(flushLock_);
  if (!file_.IsDataOpen()) return {EndState::kIncomplete, {}};
  const bool flushed = FlushHoldingFlushLock();
  {
    std::unique_lock<std::mutex> lock(writeLock_);
    CloseDataLocked(lock);
    begun_ = false;
  }
  if (!flushed) return {EndState::kFailed, WriteFailure()};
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
  file_.RemoveBitmap();
  LogPrintf("Downloading file %s finished!", QuoteForLog(target_).c_str());
  return {EndState::kComplete, {}};
}

std::string BlockWriter::VerifyData() {
  const uint64_t length = file_.DataLength();
  char line[160];
  if (length != size_) {
    std::snprintf(line, sizeof line, "it holds %llu bytes, not %llu", static_cast<ull>(length),
                  static_cast<ull>(size_));
    return line;
  }
  const std::string expected = ExpectedDigest();
  if (expected.empty()) return {};
  const std::string digest = FileQuickDigest(file_.DataPath());
  if (digest == expected) return {};
  std::snprintf(line, sizeof line, "quick digest %s, the task asked for %s", digest.c_str(), expected.c_str());
  return line;
}

void BlockWriter::ChargePoints() {
  const uint32_t blocks = done_ - doneAtStart_;
  const double megabytes = blocks * 60.0 / 1024.0;
  LogPrintf("Download total: %.0f M, %u Blocks", megabytes, blocks);
  char reason[64];
  std::snprintf(reason, sizeof reason, GBK("我下载%2.2fMB").c_str(), megabytes);
  links_.points.QueueChgAccount(-static_cast<int32_t>(std::trunc(megabytes)), reason);
}
