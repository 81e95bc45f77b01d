// The block reader: one BLOCK frame per block in order, the end of the file, 64-bit offsets, and
// a whole file carried from a reader through its frames into a writer.

#include "service/transfer/block_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "service/transfer/transfer_frame.h"
#include "tests/service/block_writer_fixture.h"
#include "tests/support/file_bytes.h"

namespace {

using testsupport::PatternBlock;
using testsupport::PatternFile;

// Records the frames as they would leave, the data read from the file the reader names; takes no
// more than limit of them.
class RecordingQueue : public BlockFrameSink {
 public:
  bool SendBlockFrame(const char* head, int fd, uint64_t offset, uint32_t count, uint32_t zeroTail,
                      bool last) override {
    if (frames.size() >= limit) return false;
    std::vector<char> frame(head, head + kBlockFrameHeadSize);
    frame.resize(kBlockFrameHeadSize + count);
    if (count > 0 && ::pread(fd, frame.data() + kBlockFrameHeadSize, count, static_cast<off_t>(offset)) !=
                         static_cast<ssize_t>(count)) {
      ADD_FAILURE() << "the file does not hold the " << count << " bytes at " << offset;
      return false;
    }
    frame.resize(frame.size() + zeroTail, 0);
    frames.push_back(std::move(frame));
    lasts.push_back(last);
    return true;
  }
  std::vector<std::vector<char>> frames;
  std::vector<bool> lasts;
  size_t limit = SIZE_MAX;
};

// The record of a queued frame.
BlockRecord RecordOf(const std::vector<char>& frame) {
  TransferFrameView view;
  BlockRecord record;
  EXPECT_TRUE(ParseTransferFrame(frame.data(), frame.size(), view));
  EXPECT_EQ(view.type, kFrameBlock);
  EXPECT_TRUE(ReadBlockBody(view, record));
  return record;
}

void WriteFile(const std::string& path, const std::string& bytes) { testsupport::WriteBytes(path, bytes); }

class BlockReaderTest : public BlockWriterFixture {
 protected:
  BlockReader reader_{clock_};
  RecordingQueue queue_;
  std::string shared_ = dir_ / "shared.bin";
};

TEST_F(BlockReaderTest, QueuesOneFramePerBlockInOrder) {
  const uint64_t size = 120001;
  WriteFile(shared_, PatternFile(size));
  ASSERT_TRUE(reader_.Open(shared_, queue_));
  uint32_t high = 7;
  EXPECT_EQ(reader_.GetFileSize(high), size);
  EXPECT_EQ(high, 0u);

  ASSERT_TRUE(reader_.ReadRange(0, 2));
  ASSERT_EQ(queue_.frames.size(), 3u);
  for (uint32_t b = 0; b < 3; ++b) {
    const std::vector<char>& frame = queue_.frames[b];
    ASSERT_EQ(frame.size(), kBlockFrameSize);
    const BlockRecord record = RecordOf(frame);
    EXPECT_EQ(record.number, b);
    const std::vector<uint8_t> expected = PatternBlock(size, b);
    ASSERT_EQ(record.count, expected.size());
    EXPECT_EQ(std::memcmp(record.data, expected.data(), expected.size()), 0);
    // Nothing but zeros behind the data: no stale memory leaves the machine.
    for (size_t i = 16 + record.count; i < frame.size(); ++i) ASSERT_EQ(frame[i], 0) << "byte " << i;
  }
  EXPECT_EQ(reader_.BytesRead(), size);
}

TEST_F(BlockReaderTest, EndOfFileEndsTheRangeUnlessItIsTheLastBlockAsked) {
  WriteFile(shared_, PatternFile(120001));
  ASSERT_TRUE(reader_.Open(shared_, queue_));
  ASSERT_TRUE(reader_.ReadRange(2, 3));  // block 3 starts at the end: sent empty
  ASSERT_EQ(queue_.frames.size(), 2u);
  EXPECT_EQ(RecordOf(queue_.frames[1]).number, 3u);
  EXPECT_EQ(RecordOf(queue_.frames[1]).count, 0u);

  queue_.frames.clear();
  EXPECT_FALSE(reader_.ReadRange(2, 5));
  EXPECT_EQ(queue_.frames.size(), 1u);  // block 2 went before the end was found
  queue_.frames.clear();
  EXPECT_TRUE(reader_.ReadRange(1, 0));
  EXPECT_TRUE(queue_.frames.empty());
}

// The end of the file belongs to the run that met it: a downloader that once asked past the end
// is still served the blocks the file has.
TEST_F(BlockReaderTest, ARunPastTheEndLeavesLaterRunsOnTheFileWhole) {
  WriteFile(shared_, PatternFile(120001));
  ASSERT_TRUE(reader_.Open(shared_, queue_));
  EXPECT_FALSE(reader_.ReadRange(1, 9));
  queue_.frames.clear();
  ASSERT_TRUE(reader_.ReadRange(0, 2));
  ASSERT_EQ(queue_.frames.size(), 3u);
  EXPECT_EQ(RecordOf(queue_.frames[0]).count, 60000u);
  EXPECT_EQ(RecordOf(queue_.frames[2]).count, 1u);
}

// A connection that takes no more frames (it is closing) ends the run at once: nothing more is
// read, and only what was handed over counts as read.
TEST_F(BlockReaderTest, AQueueThatTakesNoMoreEndsTheRun) {
  WriteFile(shared_, PatternFile(10 * 60000));
  ASSERT_TRUE(reader_.Open(shared_, queue_));
  queue_.limit = 2;
  EXPECT_FALSE(reader_.ReadRange(0, 9));
  EXPECT_EQ(queue_.frames.size(), 2u);
  EXPECT_EQ(reader_.BytesRead(), 2u * 60000);
}

TEST_F(BlockReaderTest, NothingIsReadWithoutAnOpenFile) {
  EXPECT_FALSE(reader_.ReadRange(0, 0));
  EXPECT_FALSE(reader_.Open(dir_ / "missing.bin", queue_));
  EXPECT_EQ(reader_.Path(), "");
  EXPECT_FALSE(reader_.Open(dir_.path(), queue_));
  EXPECT_FALSE(reader_.ReadRange(0, 0));
  uint32_t high = 5;
  EXPECT_EQ(reader_.GetFileSize(high), 0u);
  EXPECT_EQ(high, 0u);

  WriteFile(shared_, "abc");
  ASSERT_TRUE(reader_.Open(shared_, queue_));
  ASSERT_TRUE(reader_.ReadRange(0, 0));
  EXPECT_EQ(reader_.BytesRead(), 3u);
  reader_.Close();
  EXPECT_FALSE(reader_.IsOpen());
  EXPECT_EQ(reader_.BytesRead(), 0u);
  EXPECT_EQ(reader_.Path(), shared_);
  EXPECT_FALSE(reader_.ReadRange(0, 0));
}

// A peer may ask for a FIFO that lies in a shared folder: opening it the usual way waits for a
// writer for ever, holding the session's thread. It is no file to serve.
TEST_F(BlockReaderTest, AFifoIsNoFileToServeAndDoesNotHoldTheSession) {
  const std::string fifo = dir_ / "pipe.bin";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Run apart, on objects of its own, so that an open that waits fails the test instead of
  // hanging the suite.
  struct Opening {
    platform::Clock clock;
    BlockReader reader{clock};
    RecordingQueue queue;
    std::promise<bool> opened;
  };
  auto opening = std::make_shared<Opening>();
  std::future<bool> opened = opening->opened.get_future();
  std::thread([opening, fifo] { opening->opened.set_value(opening->reader.Open(fifo, opening->queue)); }).detach();
  ASSERT_EQ(opened.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the open waits on a FIFO";
  EXPECT_FALSE(opened.get());
}

// Block 71,583 starts beyond 4 GiB (a sparse file).
TEST_F(BlockReaderTest, ReadsAtOffsetsBeyondFourGigabytes) {
  const uint32_t block = 71583;
  const uint64_t size = BlockOffset(block) + 60000 + 5;
  const std::vector<uint8_t> data = PatternBlock(size, block);
  const int fd = ::open(shared_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  ASSERT_EQ(::pwrite(fd, data.data(), data.size(), static_cast<off_t>(BlockOffset(block))),
            static_cast<ssize_t>(data.size()));
  ::close(fd);

  ASSERT_TRUE(reader_.Open(shared_, queue_));
  uint32_t high = 0;
  EXPECT_EQ(reader_.GetFileSize(high), static_cast<uint32_t>(size));
  EXPECT_EQ(high, 1u);
  ASSERT_TRUE(reader_.ReadRange(block, block + 1));
  ASSERT_EQ(queue_.frames.size(), 2u);
  const BlockRecord record = RecordOf(queue_.frames[0]);
  ASSERT_EQ(record.count, 60000u);
  EXPECT_EQ(std::memcmp(record.data, data.data(), data.size()), 0);
  EXPECT_EQ(RecordOf(queue_.frames[1]).count, 5u);
}

// What the uploader reads, framed and parsed, is what the downloader writes.
TEST_F(BlockReaderTest, FramesCarryAWholeFileIntoAWriter) {
  const uint64_t size = 37 * 60000ull + 999;
  WriteFile(shared_, PatternFile(size));
  ASSERT_TRUE(reader_.Open(shared_, queue_));
  auto writer = Begun(size);
  uint32_t first = 0, last = 0;
  while (writer->NextRange(first, last)) {
    queue_.frames.clear();
    ASSERT_TRUE(reader_.ReadRange(first, last));
    for (auto it = queue_.frames.rbegin(); it != queue_.frames.rend(); ++it) {
      ASSERT_EQ(writer->WriteBlock(RecordOf(*it)), BlockWriter::WriteResult::kWritten);
    }
  }
  EXPECT_EQ(writer->Finish().state, BlockWriter::EndState::kComplete);
  EXPECT_EQ(testsupport::ReadBytes(target_), PatternFile(size));
}

}  // namespace
