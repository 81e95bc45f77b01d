#include "service/transfer/block_resume.h"

#include <algorithm>
#include <optional>

#include "common/log.h"
#include "common/log_quote.h"
#include "service/transfer/file_quick_digest.h"
#include "service/transfer/transfer_block.h"

bool BlockResume::Find(uint64_t size) {
  stored_ = {};
  if (!file_.CanResume()) return false;
  if (ReadFittingBitmap(BlockCount(size), size)) return true;
  // What is on disk belongs to another file (or cannot be read): the download starts over rather
  // than fail on it at every attempt.
  LogPrintf("The partial download of %s does not fit a file of %llu bytes: it starts over",
            QuoteForLog(file_.DataPath()).c_str(), static_cast<unsigned long long>(size));
  return false;
}

bool BlockResume::ReadFittingBitmap(uint32_t count, uint64_t size) {
  if (!file_.ReadBitmap(BlockBitmap::WordsFor(count), BlockDigestTable::TableBytes(count), BlockDigestTable::kHeadBytes,
                        stored_)) {
    return false;
  }
  return !stored_.longer && file_.DataLength() <= size;
}

bool BlockResume::Open(uint64_t size, bool resume) {
  const uint32_t count = BlockCount(size);
  checked_ = false;
  bool dropped = false;
  if (resume) {
    dropped = TakeMarks(count, size);
  } else {
    if (!file_.CreateFresh()) return false;
    BlockBitmap none;
    none.Reset(count);
    writes_.Load(size, std::move(none), false);
  }
  if (!file_.OpenData(BlockBitmap::WordsFor(count), BlockDigestTable::TableBytes(count))) return false;
  // Marks dropped at the resume leave the file before the data file can grow past them again
  // (only the words that change are written from here on), and before the digests start afresh.
  if ((dropped && !(file_.WriteBitmapWords(0, writes_.Marks().Words()) && file_.SyncBitmap())) ||
      !digests_.Open(size, resume && BlockDigestTable::HeadFits(stored_.tailHead, size))) {
    file_.CloseData();
    return false;
  }
  return true;
}

bool BlockResume::TakeMarks(uint32_t count, uint64_t size) {
  BlockBitmap marks;
  marks.Load(count, stored_.words);
  const std::vector<uint32_t> before = marks.Words();
  ClearUnbacked(marks, count, size);
  bool dropped = marks.Words() != before;
  bool takenOver = false;
  for (uint32_t block = 0; block < count && !takenOver; ++block) takenOver = marks.Has(block);
  if (takenOver && !BlockDigestTable::HeadFits(stored_.tailHead, size)) {
    // Without the digests of what was written, no mark can be trusted.
    LogPrintf("The partial download of %s keeps no digests of its blocks: they are fetched again",
              QuoteForLog(file_.DataPath()).c_str());
    marks.Reset(count);
    takenOver = false;
    dropped = true;
  }
  writes_.Load(size, std::move(marks), takenOver);
  return dropped;
}

void BlockResume::ClearUnbacked(BlockBitmap& marks, uint32_t count, uint64_t size) const {
  // Marks beyond a data file cut short are fetched again.
  const uint64_t length = file_.DataLength();
  const uint32_t backed = length >= size ? count : static_cast<uint32_t>(length / kBlockSize);
  if (backed < count) marks.ClearFrom(backed);
  // Nor where the data file has a hole (set where nothing was written): nothing was ever written
  // there.
  for (const auto& [start, end] : file_.DataHoles()) {
    const uint64_t last = std::min<uint64_t>((end - 1) / kBlockSize, count == 0 ? 0 : count - 1);
    for (uint64_t block = start / kBlockSize; block <= last && block < count; ++block) {
      marks.Clear(static_cast<uint32_t>(block));
    }
  }
}

bool BlockResume::DropUnvouched(const std::string& expected, bool awaited, const std::string& target) {
  if (!writes_.TakenOverAllIn()) return false;
  // Each block taken over must still hold the bytes written into it; those that do not are
  // fetched first, and the rest is vouched for once every block is in again.
  if (!checked_) {
    checked_ = true;
    if (DropUnmatched(target)) return true;
  }
  // Without a digest to come (a server source without one) the checked blocks are taken.
  if (expected.empty() && !awaited) return false;
  std::string found;
  if (!expected.empty()) {
    found = FileQuickDigest(file_.DataPath());
    if (found == expected) {
      writes_.Vouch();
      return false;
    }
  }
  const std::optional<uint32_t> dropped = writes_.DropTakenOver();
  if (!dropped || *dropped == 0) return false;
  if (expected.empty()) {
    LogPrintf("%u blocks of %s were taken over from disk and no digest of the file came: fetched again", *dropped,
              QuoteForLog(target).c_str());
  } else {
    LogPrintf(
        "%u blocks of %s were taken over from disk and the data does not match (quick digest %s, the source's "
        "%s): fetched again",
        *dropped, QuoteForLog(target).c_str(), found.c_str(), expected.c_str());
  }
  return true;
}

bool BlockResume::DropUnmatched(const std::string& target) {
  const std::vector<uint32_t> takenOver = writes_.TakenOverBlocks();
  // Every block is marked, so no source writes while their bytes are read.
  const std::vector<uint32_t> unmatched = digests_.Unmatched(takenOver);
  if (unmatched.empty()) return false;
  writes_.Drop(unmatched);
  LogPrintf("%zu of %zu blocks of %s taken over from disk no longer hold what was written: fetched again",
            unmatched.size(), takenOver.size(), QuoteForLog(target).c_str());
  return true;
}
