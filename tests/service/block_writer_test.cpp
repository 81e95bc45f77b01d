// The block writer: block counts and byte counts, runs and the scan cursor, the users of one
// writer, what it refuses, when marks reach ".blk", the blocks of a version of the file gone, and
// the end of a download (its resume from the files on disk: block_writer_resume_test.cpp).

#include "service/transfer/block_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "service/transfer/block_map_file.h"
#include "service/transfer/file_quick_digest.h"
#include "tests/service/block_writer_fixture.h"
#include "tests/service/message_test_support.h"
#include "tests/support/file_bytes.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::MarkedBlocks;
using testsupport::PatternFile;
using WriteResult = BlockWriter::WriteResult;
using EndState = BlockWriter::EndState;

class BlockWriterTest : public BlockWriterFixture {};

TEST_F(BlockWriterTest, BlockCountsAndByteCounts) {
  const struct {
    uint64_t size;
    uint32_t blocks;
    uint32_t lastBytes;
    bool bitAboveLast;  // the bit after the last block reads as set
  } table[] = {
      {0, 0, 0, false},         {1, 1, 1, true},      {60000, 1, 60000, true},           {60001, 2, 1, true},
      {120000, 2, 60000, true}, {120001, 3, 1, true}, {60000ull * 32, 32, 60000, false},  // one full word, no bits
                                                                                          // above
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.size);
    target_ = dir_ / ("file" + std::to_string(row.size));
    auto writer = Begun(row.size);
    EXPECT_EQ(writer->BlockTotal(), row.blocks);
    if (row.blocks > 0) {
      EXPECT_EQ(writer->ExpectedByteCount(0), row.blocks == 1 ? row.lastBytes : 60000u);
      EXPECT_EQ(writer->ExpectedByteCount(row.blocks - 1), row.lastBytes);
      EXPECT_FALSE(writer->HasBlock(row.blocks - 1));
    }
    EXPECT_EQ(writer->ExpectedByteCount(row.blocks), 0u);
    EXPECT_EQ(writer->HasBlock(row.blocks), row.bitAboveLast);
    EXPECT_EQ(writer->IsComplete(), row.blocks == 0);
  }
}

TEST_F(BlockWriterTest, EmptyFileCompletesAtOnce) {
  auto writer = Begun(0);
  uint32_t first = 0, last = 0;
  EXPECT_FALSE(writer->NextRange(first, last));
  EXPECT_TRUE(writer->IsComplete());
  EXPECT_EQ(writer->Finish().state, EndState::kComplete);
  EXPECT_TRUE(Exists(target_));
  EXPECT_EQ(testsupport::ReadBytes(target_), "");
  EXPECT_FALSE(Exists(target_ + ".map"));
  EXPECT_FALSE(Exists(target_ + ".blk"));
}

TEST_F(BlockWriterTest, LastBlockOfOneByteCompletesTheFile) {
  const uint64_t size = 120001;
  auto writer = Begun(size);
  uint32_t first = 0, last = 0;
  ASSERT_TRUE(writer->NextRange(first, last));
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(last, 2u);
  for (uint32_t b : {2u, 0u, 1u}) EXPECT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten);
  EXPECT_TRUE(writer->IsComplete());
  EXPECT_EQ(writer->Finish().state, EndState::kComplete);
  EXPECT_EQ(testsupport::ReadBytes(target_), PatternFile(size));
}

// Only the byte count a block of this file carries is written: 60,000, or the rest for the last.
TEST_F(BlockWriterTest, RefusesBlocksWithAnotherByteCount) {
  const uint64_t size = 120001;
  const struct {
    uint32_t block;
    uint32_t count;
    WriteResult result;
  } table[] = {
      {0, 0, WriteResult::kRefused},          {0, 120000, WriteResult::kRefused}, {0, 1, WriteResult::kRefused},
      {0, 59999, WriteResult::kRefused},      {1, 60001, WriteResult::kRefused},  {2, 60000, WriteResult::kRefused},
      {2, 0, WriteResult::kRefused},          {3, 0, WriteResult::kRefused},      {3, 60000, WriteResult::kRefused},
      {0xFFFFFFFF, 1, WriteResult::kRefused}, {2, 1, WriteResult::kWritten},      {0, 60000, WriteResult::kWritten},
  };
  auto writer = Begun(size);
  std::vector<uint8_t> data(120000, 0xAB);
  for (const auto& row : table) {
    EXPECT_EQ(writer->WriteBlock({row.block, row.count, data.data()}), row.result) << row.block << "/" << row.count;
  }
  EXPECT_FALSE(writer->HasBlock(1));
  EXPECT_TRUE(writer->HasBlock(0));
  EXPECT_TRUE(writer->HasBlock(2));
  EXPECT_TRUE(writer->Flush());
  // Nothing refused reached the data file: it ends with the 1-byte last block.
  EXPECT_EQ(std::filesystem::file_size(target_ + ".map"), size);
}

TEST_F(BlockWriterTest, EmptyFileRefusesEveryBlock) {
  auto writer = Begun(0);
  const uint8_t byte = 0;
  EXPECT_EQ(writer->WriteBlock({0, 0, &byte}), WriteResult::kRefused);
  EXPECT_EQ(writer->WriteBlock({0, 60000, &byte}), WriteResult::kRefused);
}

TEST_F(BlockWriterTest, RunsMoveTheCursorAndWrapOnce) {
  const uint64_t size = 40 * 60000ull;
  auto writer = Begun(size);
  uint32_t first = 0, last = 0;
  for (uint32_t run = 0; run < 3; ++run) {
    ASSERT_TRUE(writer->NextRange(first, last));
    EXPECT_EQ(first, run * 10);  // two sources asking one after the other get different runs
    EXPECT_EQ(last, run * 10 + 9);
  }
  for (uint32_t b = 30; b < 40; ++b) ASSERT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten);
  // Cursor at 30, blocks 30..39 marked, block 0 missing: the scan wraps.
  ASSERT_TRUE(writer->NextRange(first, last));
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(last, 9u);
}

TEST_F(BlockWriterTest, RunAtTheEndIsShortAndCursorReturnsToZero) {
  const uint64_t size = 25 * 60000ull + 5;  // 26 blocks
  auto writer = Begun(size);
  uint32_t first = 0, last = 0;
  ASSERT_TRUE(writer->NextRange(first, last));
  ASSERT_TRUE(writer->NextRange(first, last));
  ASSERT_TRUE(writer->NextRange(first, last));
  EXPECT_EQ(first, 20u);
  EXPECT_EQ(last, 25u);
  ASSERT_TRUE(writer->NextRange(first, last));
  EXPECT_EQ(first, 0u);
}

TEST_F(BlockWriterTest, OnlyTheLastOfTwoUsersClosesReportsAndCharges) {
  const uint64_t size = 20 * 60000ull;
  auto writer = Begun(size);
  ASSERT_TRUE(writer->AddUser(static_cast<uint32_t>(size), 0));
  EXPECT_EQ(writer->Users(), 2u);
  for (uint32_t b = 0; b < 20; ++b) ASSERT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten);

  EXPECT_EQ(writer->Finish().state, EndState::kUsersRemain);
  EXPECT_TRUE(reports_.Calls().empty());
  EXPECT_TRUE(points_.Calls().empty());
  EXPECT_FALSE(Exists(target_));

  EXPECT_EQ(writer->Finish().state, EndState::kComplete);
  ASSERT_EQ(reports_.Calls().size(), 1u);
  EXPECT_EQ(reports_.Calls()[0], std::make_pair(target_, size));
  ASSERT_EQ(points_.Calls().size(), 1u);
  EXPECT_EQ(points_.Calls()[0].first, -1);  // 20 x 60 / 1024 = 1.17
  EXPECT_EQ(points_.Calls()[0].second, GBK("我下载1.17MB"));

  // A Finish without users is reported and changes nothing.
  const std::string out = CaptureLog([&] { EXPECT_EQ(writer->Finish().state, EndState::kComplete); });
  EXPECT_NE(out.find(GBK("文件引用计数出错！")), std::string::npos);
  EXPECT_EQ(reports_.Calls().size(), 1u);
  EXPECT_EQ(points_.Calls().size(), 1u);
}

TEST_F(BlockWriterTest, IncompleteDownloadStaysForResumeAndIsChargedForWhatItWrote) {
  const uint64_t size = 30 * 60000ull;
  auto writer = Begun(size);
  for (uint32_t b = 0; b < 18; ++b) ASSERT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten);
  EXPECT_EQ(writer->Finish().state, EndState::kIncomplete);
  EXPECT_FALSE(Exists(target_));
  EXPECT_EQ(MarkedBlocks(target_ + ".blk", 30), Range(0, 17));
  ASSERT_EQ(points_.Calls().size(), 1u);
  EXPECT_EQ(points_.Calls()[0].first, -1);
  EXPECT_EQ(reports_.Calls().size(), 1u);  // the report goes whether or not the file is complete

  auto again = Begun(size);
  uint32_t first = 0, last = 0;
  ASSERT_TRUE(again->NextRange(first, last));
  EXPECT_EQ(first, 18u);
}

// The size a peer announces must be the one the writer already has.
TEST_F(BlockWriterTest, RefusesASizeThatDiffersFromTheKnownOne) {
  const uint64_t size = 10 * 60000ull;
  auto writer = Begun(size);
  EXPECT_FALSE(writer->AddUser(static_cast<uint32_t>(size) + 1, 0));
  EXPECT_FALSE(writer->AddUser(static_cast<uint32_t>(size), 1));
  EXPECT_EQ(writer->Users(), 1u);
  EXPECT_FALSE(writer->Begin(target_, static_cast<uint32_t>(size) - 1, 0, ""));
  EXPECT_TRUE(writer->Begin(target_, static_cast<uint32_t>(size), 0, ""));
  EXPECT_TRUE(writer->AddUser(static_cast<uint32_t>(size), 0));
  EXPECT_EQ(writer->Users(), 2u);
}

// A run handed over at once: each block's own result, in order; blocks that follow one another
// go to the data file together; a block being written is not where the next range begins.
TEST_F(BlockWriterTest, ARunWrittenAtOnceGivesEachBlockItsResult) {
  const uint64_t size = 30 * 60000ull + 7;
  auto writer = Begun(size);
  ASSERT_EQ(WritePattern(*writer, size, 5), WriteResult::kWritten);
  std::vector<std::vector<uint8_t>> data;
  data.reserve(11);
  std::vector<BlockRecord> run;
  for (uint32_t b = 0; b < 10; ++b) {
    data.push_back(testsupport::PatternBlock(size, b));
    run.push_back({b, static_cast<uint32_t>(data.back().size()), data.back().data()});
  }
  run.push_back({31, 60000, data.front().data()});  // not a block of the file
  uint32_t nextFirst = 0, nextLast = 0;
  const std::vector<WriteResult> results =
      writer->WriteBlocks(run, [&] { ASSERT_TRUE(writer->NextRange(nextFirst, nextLast)); });
  std::vector<WriteResult> expected(10, WriteResult::kWritten);
  expected[5] = WriteResult::kAlreadyWritten;
  expected.push_back(WriteResult::kRefused);
  EXPECT_EQ(results, expected);
  EXPECT_EQ(nextFirst, 10u) << "the blocks being written are not asked for again";
  for (uint32_t b = 0; b < 10; ++b) EXPECT_TRUE(writer->HasBlock(b)) << b;
  for (uint32_t b = 10; b < BlockCount(size); ++b)
    ASSERT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten) << b;
  EXPECT_EQ(writer->Finish().state, EndState::kComplete);
  EXPECT_TRUE(testsupport::ReadBytes(target_) == PatternFile(size));
}

TEST_F(BlockWriterTest, RefusesSizesTheFileSystemCannotHold) {
  const std::filesystem::space_info space = std::filesystem::space(dir_.path());
  const uint64_t beyondFreeSpace = space.available + (1ull << 40);
  // A lack of space has a reason of its own for the task.
  const struct {
    uint64_t size;
    std::string failure;
  } table[] = {{beyondFreeSpace, GBK("硬盘空间不足")},
               {kMaxBlockedFileSize + 1, GBK("打开文件错误")},
               {~0ull, GBK("打开文件错误")}};
  for (const auto& row : table) {
    auto writer = MakeWriter();
    EXPECT_FALSE(writer->Begin(target_, static_cast<uint32_t>(row.size), static_cast<uint32_t>(row.size >> 32), ""))
        << row.size;
    EXPECT_EQ(writer->BeginFailure(), row.failure) << row.size;
    EXPECT_FALSE(Exists(target_ + ".map"));
    EXPECT_FALSE(Exists(target_ + ".blk"));
  }
}

TEST_F(BlockWriterTest, RefusesATargetWithoutFolderOrName) {
  auto writer = MakeWriter();
  EXPECT_FALSE(writer->Begin("file.bin", 10, 0, ""));
  EXPECT_FALSE(writer->Begin(dir_.path() + "/", 10, 0, ""));
}

TEST_F(BlockWriterTest, CreatesTheFoldersOfTheTarget) {
  target_ = dir_ / "a/b/c/file.bin";
  auto writer = Begun(100);
  EXPECT_TRUE(Exists(dir_ / "a/b/c/file.bin.map"));
}

TEST_F(BlockWriterTest, DigestMismatchFailsTheTaskAndDropsTheData) {
  const uint64_t size = 5 * 60000ull + 7;
  const std::string other = dir_ / "other.bin";
  {
    FILE* f = std::fopen(other.c_str(), "wb");
    const std::string bytes(size, 'x');
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  auto writer = Begun(size, FileQuickDigest(other));
  for (uint32_t b = 0; b < BlockCount(size); ++b) ASSERT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten);
  ASSERT_TRUE(writer->IsComplete());
  const BlockWriter::FinishResult end = writer->Finish();
  EXPECT_EQ(end.state, EndState::kFailed);
  EXPECT_EQ(end.reason, GBK("文件校验错误"));
  EXPECT_FALSE(Exists(target_));
  EXPECT_FALSE(Exists(target_ + ".map"));
  EXPECT_FALSE(Exists(target_ + ".blk"));
  EXPECT_EQ(reports_.Calls().size(), 1u);
}

// Writes block b of the file bytes.
WriteResult WriteOf(BlockWriter& writer, const std::string& bytes, uint32_t b) {
  const uint32_t count = BlockByteCount(bytes.size(), b);
  return writer.WriteBlock({b, count, reinterpret_cast<const uint8_t*>(bytes.data()) + BlockOffset(b)});
}

// The file changed on its server while blocks are missing: every mark goes, from ".blk" at once
// (a crash resumes none), and the sources fetch the file whole of the version they bring now.
TEST_F(BlockWriterTest, AVersionGoneWhileBlocksAreMissingIsFetchedAgainWhole) {
  const uint64_t size = 5 * 60000ull + 7;
  const std::string first = PatternFile(size);
  const std::string second = testsupport::OtherVersion(first);
  auto writer = Begun(size);
  ASSERT_TRUE(writer->AddUser(static_cast<uint32_t>(size), 0));  // another source goes on
  for (uint32_t b = 0; b < 3; ++b) ASSERT_EQ(WriteOf(*writer, first, b), WriteResult::kWritten);
  ASSERT_TRUE(writer->Flush());
  ASSERT_EQ(MarkedBlocks(target_ + ".blk", 6), Range(0, 2));

  writer->VersionGone();
  EXPECT_TRUE(MarkedBlocks(target_ + ".blk", 6).empty());
  for (uint32_t b = 0; b < 6; ++b) EXPECT_FALSE(writer->HasBlock(b)) << b;
  uint32_t firstBlock = 9, lastBlock = 9;
  ASSERT_TRUE(writer->NextRange(firstBlock, lastBlock));
  EXPECT_EQ(firstBlock, 0u);
  EXPECT_EQ(lastBlock, 5u);
  for (uint32_t b = 0; b < 6; ++b) ASSERT_EQ(WriteOf(*writer, second, b), WriteResult::kWritten) << b;
  EXPECT_EQ(writer->Finish().state, EndState::kUsersRemain);
  EXPECT_EQ(writer->Finish().state, EndState::kComplete);
  EXPECT_TRUE(testsupport::ReadBytes(target_) == second);
}

// Every block is in when the change is seen (another source may have told the task so): ".blk"
// goes at once, and the close drops the data and fails the task "文件已改变".
TEST_F(BlockWriterTest, AVersionGoneOnceEveryBlockIsInIsDroppedAtTheClose) {
  const uint64_t size = 5 * 60000ull + 7;
  const std::string first = PatternFile(size);
  auto writer = Begun(size);
  ASSERT_TRUE(writer->AddUser(static_cast<uint32_t>(size), 0));
  for (uint32_t b = 0; b < 6; ++b) ASSERT_EQ(WriteOf(*writer, first, b), WriteResult::kWritten);
  ASSERT_TRUE(writer->IsComplete());

  writer->VersionGone();
  EXPECT_FALSE(Exists(target_ + ".blk"));
  EXPECT_EQ(writer->Finish().state, EndState::kUsersRemain);
  const BlockWriter::FinishResult end = writer->Finish();
  EXPECT_EQ(end.state, EndState::kFailed);
  EXPECT_EQ(end.reason, GBK("文件已改变"));
  EXPECT_FALSE(Exists(target_));
  EXPECT_FALSE(Exists(target_ + ".map"));
  EXPECT_FALSE(Exists(target_ + ".blk"));
}

TEST_F(BlockWriterTest, MatchingDigestInAnyCaseCompletes) {
  const uint64_t size = 5 * 60000ull + 7;
  const std::string reference = dir_ / "reference.bin";
  {
    FILE* f = std::fopen(reference.c_str(), "wb");
    const std::string bytes = PatternFile(size);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string digest = FileQuickDigest(reference);
  for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto writer = Begun(size, digest);
  for (uint32_t b = 0; b < BlockCount(size); ++b) ASSERT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten);
  EXPECT_EQ(writer->Finish().state, EndState::kComplete);
  EXPECT_EQ(testsupport::ReadBytes(target_), PatternFile(size));
}

// A folder listing gives its files 32 zeros for a digest: the task has none to check against.
TEST_F(BlockWriterTest, TheAllZeroDigestStandsForNone) {
  const uint64_t size = 2 * 60000ull + 3;
  auto writer = Begun(size, std::string(32, '0'));
  EXPECT_FALSE(writer->DigestExpected());
  for (uint32_t b = 0; b < BlockCount(size); ++b) ASSERT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten);
  EXPECT_EQ(writer->Finish().state, EndState::kComplete);
  EXPECT_EQ(testsupport::ReadBytes(target_), PatternFile(size));
}

TEST_F(BlockWriterTest, FailedMoveKeepsTheBitmapAndTheNextAttemptMovesAgain) {
  const uint64_t size = 2 * 60000ull;
  ASSERT_TRUE(std::filesystem::create_directories(target_ + "/in-the-way"));  // rename cannot replace it
  auto writer = Begun(size);
  for (uint32_t b = 0; b < 2; ++b) ASSERT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten);
  const BlockWriter::FinishResult end = writer->Finish();
  EXPECT_EQ(end.state, EndState::kFailed);
  EXPECT_EQ(end.reason, GBK("移动文件错误"));
  EXPECT_EQ(MarkedBlocks(target_ + ".blk", 2), Range(0, 1));
  EXPECT_TRUE(Exists(target_ + ".map"));

  std::filesystem::remove_all(target_);
  auto again = Begun(size);
  uint32_t first = 0, last = 0;
  EXPECT_FALSE(again->NextRange(first, last));
  EXPECT_EQ(again->Finish().state, EndState::kComplete);
  EXPECT_EQ(testsupport::ReadBytes(target_), PatternFile(size));
}

// Marks reach ".blk" after enough bytes, after enough clock time, and at the end; never sooner.
// The flushes that fall due run on the writer's flusher thread, so the marks arrive soon after.
TEST_F(BlockWriterTest, MarksReachTheBitmapFileByBytesTimeAndStop) {
  const uint64_t size = 20 * 60000ull;
  auto writer = Begun(size, "", {3 * 60000, 2000});
  const std::string bitmap = target_ + ".blk";
  const auto marksBecome = [&](const std::set<uint32_t>& marks) {
    return testsupport::WaitUntil([&] { return MarkedBlocks(bitmap, 20) == marks; });
  };
  ASSERT_EQ(WritePattern(*writer, size, 0), WriteResult::kWritten);
  ASSERT_EQ(WritePattern(*writer, size, 1), WriteResult::kWritten);
  EXPECT_TRUE(MarkedBlocks(bitmap, 20).empty());
  ASSERT_EQ(WritePattern(*writer, size, 2), WriteResult::kWritten);
  ASSERT_TRUE(marksBecome(Range(0, 2)));

  ASSERT_EQ(WritePattern(*writer, size, 3), WriteResult::kWritten);
  clock_.Step(1999);
  ASSERT_EQ(WritePattern(*writer, size, 4), WriteResult::kWritten);
  EXPECT_EQ(MarkedBlocks(bitmap, 20), Range(0, 2));
  clock_.Step(1);
  ASSERT_EQ(WritePattern(*writer, size, 5), WriteResult::kWritten);
  EXPECT_TRUE(marksBecome(Range(0, 5)));

  ASSERT_EQ(WritePattern(*writer, size, 6), WriteResult::kWritten);
  EXPECT_EQ(writer->Finish().state, EndState::kIncomplete);
  EXPECT_EQ(MarkedBlocks(bitmap, 20), Range(0, 6));
}

TEST_F(BlockWriterTest, DestroyedWithoutFinishKeepsItsMarks) {
  const uint64_t size = 20 * 60000ull;
  auto writer = Begun(size);
  ASSERT_EQ(WritePattern(*writer, size, 4), WriteResult::kWritten);
  writer.reset();
  EXPECT_EQ(MarkedBlocks(target_ + ".blk", 20), std::set<uint32_t>{4});
}

TEST_F(BlockWriterTest, FillStateReportsProgressSpeedAndTimeLeft) {
  const uint64_t size = 100 * 60000ull;
  auto writer = Begun(size);
  DownloadStateRecord record;
  record.changed = false;
  ASSERT_TRUE(writer->FillState(record));  // Begin changed the writer
  EXPECT_EQ(record.state, TaskState::kDownloading);
  EXPECT_EQ(record.sourcesDownloading, 1u);
  EXPECT_FALSE(writer->FillState(record));

  for (uint32_t b = 0; b < 10; ++b) ASSERT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten);
  clock_.Step(2000);
  ASSERT_TRUE(writer->FillState(record));
  EXPECT_EQ(record.totalSize, 6000000u);
  EXPECT_EQ(record.downloadedSize, 600000u);
  EXPECT_EQ(record.elapsedTime, 2u);
  EXPECT_EQ(record.speed, 300000u);
  EXPECT_EQ(record.leftTime, 18u);  // 5,400,000 / 600,000 x 2
  EXPECT_FALSE(record.changed);
}

// Four sources write through one writer while its flushes run; the file comes out whole.
TEST_F(BlockWriterTest, SourcesOnSeveralThreadsShareOneWriter) {
  const uint64_t size = 150 * 60000ull + 31;
  auto writer = Begun(size, "", {2 * 60000, 2000});
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer->AddUser(static_cast<uint32_t>(size), 0));
  std::vector<std::thread> sources;
  std::atomic<int> failures{0};
  for (int s = 0; s < 4; ++s) {
    sources.emplace_back([&] {
      uint32_t first = 0, last = 0;
      while (writer->NextRange(first, last)) {
        for (uint32_t b = first; b <= last; ++b) {
          if (WritePattern(*writer, size, b) == WriteResult::kFailed) ++failures;
        }
      }
    });
  }
  for (std::thread& t : sources) t.join();
  EXPECT_EQ(failures, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(writer->Finish().state, EndState::kUsersRemain);
  EXPECT_EQ(writer->Finish().state, EndState::kComplete);
  EXPECT_EQ(testsupport::ReadBytes(target_), PatternFile(size));
}

TEST_F(BlockWriterTest, PreviewIsClaimedOncePerWriter) {
  auto writer = Begun(100);
  EXPECT_TRUE(writer->ClaimPreview());
  EXPECT_FALSE(writer->ClaimPreview());
}

// Long paths keep the pair in the target's own folder; only an over-long name is cut.
TEST(BlockMapFileTest, StemKeepsFolderAndCutsOnlyOverLongNames) {
  const std::string folder = "/" + std::string(300, 'd') + "/";
  EXPECT_EQ(BlockMapFile::StemFor(folder, "a.mp3"), folder + "a.mp3");
  const std::string longName(300, 'n');
  EXPECT_EQ(BlockMapFile::StemFor(folder, longName), folder + std::string(247, 'n'));
  // Each of these GBK characters takes three bytes on disk: 82 of them fit.
  std::string chinese;
  for (int i = 0; i < 100; ++i) chinese += GBK("中");
  EXPECT_EQ(BlockMapFile::StemFor(folder, chinese), folder + chinese.substr(0, 82 * 2));
}

TEST_F(BlockWriterTest, LongTargetPathKeepsItsPairBesideTheTarget) {
  std::string folder = dir_.path();
  while (folder.size() < 300) folder += "/" + std::string(40, 'f');
  target_ = folder + "/file.bin";
  const uint64_t size = 60001;
  auto writer = Begun(size);
  EXPECT_TRUE(Exists(target_ + ".map"));
  for (uint32_t b = 0; b < 2; ++b) ASSERT_EQ(WritePattern(*writer, size, b), WriteResult::kWritten);
  EXPECT_EQ(writer->Finish().state, EndState::kComplete);
  EXPECT_EQ(testsupport::ReadBytes(target_), PatternFile(size));
}

}  // namespace
