// The block writer's resume from the files on disk: the marks of ".blk" it takes over, the
// digests that vouch for each block, and the files it drops because they belong to another file.

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "service/transfer/block_digest_table.h"
#include "service/transfer/block_writer.h"
#include "service/transfer/file_quick_digest.h"
#include "tests/service/block_writer_fixture.h"
#include "tests/service/message_test_support.h"
#include "tests/support/file_bytes.h"

namespace {

using testsupport::MarkedBlocks;
using testsupport::PatternFile;
using WriteResult = BlockWriter::WriteResult;
using EndState = BlockWriter::EndState;

// Writes a ".blk" file of a file of that size marking the given blocks, and keeping the digests
// of their pattern data, as the writer does (without them, as older versions did; or under the
// head of an older kind of digest).
void WriteBitmapFile(const std::string& path, const std::set<uint32_t>& marked, uint64_t size, bool withDigests = true,
                     bool olderKind = false) {
  const uint32_t count = BlockCount(size);
  std::string bytes(BlockBitmap::WordsFor(count) * 4, '\0');
  for (uint32_t b : marked) bytes[b / 8] = static_cast<char>(bytes[b / 8] | (1 << (b % 8)));
  if (withDigests) {
    std::string head = BlockDigestTable::Head(size);
    if (olderKind) head.replace(0, 8, "VornSum1");
    bytes += head;
    for (uint32_t b = 0; b < count; ++b) {
      const std::vector<uint8_t> data = testsupport::PatternBlock(size, b);
      BlockDigestTable::Digest digest{};
      if (marked.count(b)) digest = BlockDigestTable::Of(data.data(), data.size());
      bytes.append(digest.begin(), digest.end());
    }
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Writes a ".map" file holding the pattern of the given blocks and zeros elsewhere.
void WriteDataFile(const std::string& path, uint64_t size, const std::set<uint32_t>& blocks) {
  std::string bytes = PatternFile(size);
  for (uint32_t b = 0; b < BlockCount(size); ++b) {
    if (!blocks.count(b)) std::fill_n(bytes.begin() + BlockOffset(b), BlockByteCount(size, b), '\0');
  }
  if (!blocks.empty())
    bytes.resize(BlockOffset(*blocks.rbegin()) + BlockByteCount(size, *blocks.rbegin()));
  else
    bytes.clear();
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Flips one byte of a file in place.
void ChangeByte(const std::string& path, uint64_t offset) {
  FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fseek(f, static_cast<long>(offset), SEEK_SET), 0);
  const int byte = std::fgetc(f);
  ASSERT_EQ(std::fseek(f, static_cast<long>(offset), SEEK_SET), 0);
  std::fputc(byte ^ 0xFF, f);
  std::fclose(f);
}

class BlockWriterResumeTest : public BlockWriterFixture {
 protected:
  // A source asks for more once its last run is written: the blocks taken over are checked then.
  static void ExpectNothingMissing(BlockWriter& writer) {
    uint32_t first = 0, last = 0;
    EXPECT_FALSE(writer.NextRange(first, last)) << "blocks " << first << " to " << last << " are missing";
  }
};

TEST_F(BlockWriterResumeTest, ResumesFromBitmapWithBlocksZeroToFourAndSeven) {
  const uint64_t size = 40 * 60000ull + 123;
  const uint32_t count = BlockCount(size);
  std::set<uint32_t> marked = Range(0, 4);
  marked.insert(7);
  WriteDataFile(target_ + ".map", size, marked);
  WriteBitmapFile(target_ + ".blk", marked, size);

  auto writer = Begun(size);
  uint32_t first = 0, last = 0;
  ASSERT_TRUE(writer->NextRange(first, last));
  EXPECT_EQ(first, 5u);
  EXPECT_EQ(last, 14u);
  DownloadStateRecord record;
  ASSERT_TRUE(writer->FillState(record));
  EXPECT_EQ(record.downloadedSize, 5 * 60000u);  // done count and done count at start are 5

  EXPECT_EQ(WritePattern(*writer, size, 5), WriteResult::kWritten);
  EXPECT_EQ(WritePattern(*writer, size, 6), WriteResult::kWritten);
  const std::string out = CaptureLog([&] { EXPECT_EQ(WritePattern(*writer, size, 7), WriteResult::kAlreadyWritten); });
  EXPECT_NE(out.find(GBK("此块已经写过了! id = 7")), std::string::npos) << out;

  for (uint32_t b = 8; b < count; ++b) ASSERT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten);
  ExpectNothingMissing(*writer);
  const BlockWriter::FinishResult end = writer->Finish();
  EXPECT_EQ(end.state, EndState::kComplete);
  EXPECT_EQ(testsupport::ReadBytes(target_), PatternFile(size));
  // Only the 35 blocks this writer wrote are charged.
  ASSERT_EQ(points_.Calls().size(), 1u);
  EXPECT_EQ(points_.Calls()[0].first, -2);  // 35 x 60 / 1024 = 2.05
  EXPECT_EQ(points_.Calls()[0].second, GBK("我下载2.05MB"));
}

TEST_F(BlockWriterResumeTest, CompleteBitmapWhoseDataWasNeverMovedIsMovedAtTheEnd) {
  const uint64_t size = 3 * 60000ull;
  WriteDataFile(target_ + ".map", size, Range(0, 2));
  WriteBitmapFile(target_ + ".blk", Range(0, 2), size);
  auto writer = Begun(size);
  uint32_t first = 0, last = 0;
  const std::string out = CaptureLog([&] { EXPECT_FALSE(writer->NextRange(first, last)); });
  EXPECT_NE(out.find(GBK("下载完毕")), std::string::npos);
  EXPECT_EQ(writer->Finish().state, EndState::kComplete);
  EXPECT_EQ(testsupport::ReadBytes(target_), PatternFile(size));
  EXPECT_FALSE(Exists(target_ + ".blk"));
}

TEST_F(BlockWriterResumeTest, StaleBitmapWithoutDataStartsAfresh) {
  const uint64_t size = 5 * 60000ull;
  WriteBitmapFile(target_ + ".blk", Range(0, 4), size);
  auto writer = Begun(size);
  EXPECT_FALSE(writer->HasBlock(0));
  EXPECT_TRUE(MarkedBlocks(target_ + ".blk", 5).empty());
}

// A mark counts only where the data file reaches the block's end: a ".map" cut short, or marks
// set where nothing was written, leave those blocks to be fetched again, and the finished file
// is the right one.
TEST_F(BlockWriterResumeTest, ResumeTakesOnlyTheBlocksTheDataFileReaches) {
  const uint64_t size = 20 * 60000ull + 123;
  const uint32_t count = BlockCount(size);
  const struct {
    const char* name;
    std::set<uint32_t> marked;
    std::set<uint32_t> written;
    uint64_t dataLength;  // the ".map" is cut to this length
    uint32_t firstMissing;
  } cases[] = {
      {"a data file cut short in block 7", Range(0, 14), Range(0, 14), 7 * 60000ull + 100, 7},
      {"every mark set, five blocks written", Range(0, count - 1), Range(0, 4), 5 * 60000ull, 5},
      {"a complete bitmap, the data one byte short", Range(0, count - 1), Range(0, count - 1), size - 1, count - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDataFile(target_ + ".map", size, c.written);
    std::filesystem::resize_file(target_ + ".map", c.dataLength);
    WriteBitmapFile(target_ + ".blk", c.marked, size);

    auto writer = Begun(size);
    uint32_t first = 0, last = 0;
    ASSERT_TRUE(writer->NextRange(first, last));
    EXPECT_EQ(first, c.firstMissing);
    EXPECT_FALSE(writer->HasBlock(c.firstMissing));
    for (uint32_t b = c.firstMissing; b < count; ++b) {
      const WriteResult result = WritePattern(*writer, size, b);
      ASSERT_TRUE(result == WriteResult::kWritten || result == WriteResult::kAlreadyWritten) << b;
    }
    ExpectNothingMissing(*writer);
    EXPECT_EQ(writer->Finish().state, EndState::kComplete);
    EXPECT_TRUE(testsupport::ReadBytes(target_) == PatternFile(size)) << "the finished file differs";
    platform::RemoveFile(target_);
  }
}

// A partial download whose data file changed while no writer had it open: the blocks that still
// hold what was written are taken over, a changed one is fetched again (whatever the first and
// last bytes of the file, which the quick digest covers, say), and the finished file is right.
TEST_F(BlockWriterResumeTest, AResumedBlockWhoseBytesChangedIsFetchedAgain) {
  const uint64_t size = 8 * 60000ull + 500;
  const std::string reference = dir_ / "reference.bin";
  ASSERT_TRUE(testsupport::WritePatternFile(reference, size));
  for (const std::string& digest : {std::string(), FileQuickDigest(reference)}) {
    SCOPED_TRACE(digest.empty() ? "no digest" : "the file's quick digest");
    auto before = Begun(size, digest);
    for (uint32_t b = 0; b < 6; ++b) ASSERT_EQ(WritePattern(*before, size, b), WriteResult::kWritten);
    ASSERT_EQ(before->Finish().state, EndState::kIncomplete);
    before.reset();
    ChangeByte(target_ + ".map", BlockOffset(3) + 100);

    auto writer = Begun(size, digest);
    std::set<uint32_t> fetched;
    uint32_t first = 0, last = 0;
    for (int runs = 0; runs < 10 && writer->NextRange(first, last); ++runs) {
      for (uint32_t b = first; b <= last; ++b) {
        if (WritePattern(*writer, size, b) == WriteResult::kWritten) fetched.insert(b);
      }
    }
    EXPECT_EQ(fetched, (std::set<uint32_t>{3, 6, 7, 8}));
    EXPECT_EQ(writer->Finish().state, EndState::kComplete);
    EXPECT_TRUE(testsupport::ReadBytes(target_) == PatternFile(size)) << "the finished file differs";
    platform::RemoveFile(target_);
  }
}

// A ".blk" without the digests of its blocks (as older versions wrote it), with those of a file
// of another size, or with a table whose head names an older kind of digest, vouches for no
// block: its marks go at once, from the file too.
TEST_F(BlockWriterResumeTest, MarksWithoutTheirDigestsAreNotTakenOver) {
  const uint64_t size = 6 * 60000ull;
  const struct {
    const char* name;
    uint64_t digestsOf;  // the size of the file whose digests ".blk" keeps (0: none)
    bool olderKind;
  } cases[] = {{"no digests", 0, false},
               {"the digests of a file one byte shorter", size - 1, false},
               {"a table of an older kind of digest", size, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDataFile(target_ + ".map", size, Range(0, 5));
    WriteBitmapFile(target_ + ".blk", Range(0, 5), c.digestsOf == 0 ? size : c.digestsOf, c.digestsOf != 0,
                    c.olderKind);
    auto writer = Begun(size);
    EXPECT_FALSE(writer->HasBlock(0));
    EXPECT_TRUE(MarkedBlocks(target_ + ".blk", 6).empty());
    for (uint32_t b = 0; b < 6; ++b) ASSERT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten);
    EXPECT_EQ(writer->Finish().state, EndState::kComplete);
    platform::RemoveFile(target_);
  }
}

// Marks dropped at a resume (their blocks lie beyond a data file cut short) leave ".blk" at once:
// only the words that change are written later, and new data may grow the data file past those
// blocks before any of them changes, so a crash then must not find them marked.
TEST_F(BlockWriterResumeTest, MarksDroppedAtAResumeLeaveTheBitmapFileBeforeAnyWrite) {
  const uint64_t size = 100 * 60000ull;
  const uint32_t count = BlockCount(size);
  WriteDataFile(target_ + ".map", size, Range(0, 69));
  std::filesystem::resize_file(target_ + ".map", 40 * 60000ull);
  WriteBitmapFile(target_ + ".blk", Range(0, 69), size);
  auto writer = Begun(size);
  EXPECT_EQ(MarkedBlocks(target_ + ".blk", count), Range(0, 39));
  ASSERT_EQ(WritePattern(*writer, size, 99), WriteResult::kWritten);
  writer.reset();
  std::set<uint32_t> marked = Range(0, 39);
  marked.insert(99);
  EXPECT_EQ(MarkedBlocks(target_ + ".blk", count), marked);
}

// Files on disk that cannot belong to a file of the announced size are dropped and the download
// starts over, rather than fail at every attempt.
TEST_F(BlockWriterResumeTest, APartialDownloadThatDoesNotFitTheSizeStartsOver) {
  const uint64_t size = 10 * 60000ull;
  const struct {
    const char* name;
    uint32_t bitmapBlocks;  // the ".blk" describes a file of this many blocks
    uint64_t dataSize;      // the ".map" holds the pattern of a file of this size
  } cases[] = {
      {"a bitmap of a larger file", 100, 10 * 60000ull},
      {"a data file longer than the file", 10, 12 * 60000ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDataFile(target_ + ".map", c.dataSize, Range(0, BlockCount(c.dataSize) - 1));
    WriteBitmapFile(target_ + ".blk", Range(0, c.bitmapBlocks - 1), c.bitmapBlocks * 60000ull);
    auto writer = MakeWriter();
    ASSERT_TRUE(writer->Begin(target_, static_cast<uint32_t>(size), 0, ""));
    EXPECT_FALSE(writer->HasBlock(0));
    EXPECT_EQ(std::filesystem::file_size(target_ + ".map"), 0u);
    EXPECT_TRUE(MarkedBlocks(target_ + ".blk", BlockCount(size)).empty());
    for (uint32_t b = 0; b < 10; ++b) ASSERT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten);
    EXPECT_EQ(writer->Finish().state, EndState::kComplete);
    EXPECT_TRUE(testsupport::ReadBytes(target_) == PatternFile(size));
    platform::RemoveFile(target_);
  }
}

}  // namespace
