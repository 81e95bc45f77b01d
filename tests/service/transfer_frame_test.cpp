// Transfer frames: the exact bytes of every builder, and the readers against short, long and
// inconsistent frames.

#include "service/transfer/transfer_frame.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/service/message_test_support.h"

namespace {

// Copies the frame as unsigned bytes, so that it compares directly with the result of Hex.
std::vector<uint8_t> Bytes(const OutFrame& frame) {
  const auto* p = reinterpret_cast<const uint8_t*>(frame.data.get());
  return std::vector<uint8_t>(p, p + frame.length);
}

struct GoldenFrame {
  const char* name;
  // A plain function pointer is enough, since the lambdas in the table capture nothing.
  OutFrame (*build)();
  const char* hex;
};

// A frame is a four-byte type, a four-byte body length and the body, with numbers in little-endian
// order. In the client info row 1234 is 04D2 and is written D2040000. The path "/a/b.mp3" has 8
// letters and a zero byte, hence the length 9. The first error row has 4 bytes of code, 12 of text
// and a zero byte: 17, or 11 in hex.
TEST(TransferFrameTest, BuildersWriteGoldenBytes) {
  const GoldenFrame table[] = {
      {"accept", [] { return MakeBareFrame(kFrameAccept); }, "01000000 00000000"},
      {"refuse", [] { return MakeBareFrame(kFrameRefuse); }, "02000000 00000000"},
      {"ask value", [] { return MakeBareFrame(kFrameAskValue); }, "14000000 00000000"},
      {"close", [] { return MakeCloseFrame(); }, "07000000 00000000"},
      {"stop", [] { return MakeStopFrame(); }, "13000000 00000000"},
      {"client info", [] { return MakeClientInfoFrame(0x01020304, 1234); }, "10000000 08000000 04030201 D2040000"},
      {"request file", [] { return MakeRequestFileFrame("/a/b.mp3"); }, "11000000 09000000 2F612F622E6D703300"},
      {"request file, empty path", [] { return MakeRequestFileFrame(""); }, "11000000 01000000 00"},
      {"request blocks", [] { return MakeRequestBlocksFrame(5, 14); }, "12000000 08000000 05000000 0E000000"},
      {"file size", [] { return MakeFileSizeFrame(120001, 1); }, "06000000 08000000 C1D40100 01000000"},
      {"error", [] { return MakeErrorFrame(kErrorFile, NoSuchFileText()); },
       "03000000 11000000 06000000 C3BBD3D0D5E2B8F6CEC4BCFE 00"},
      {"error, empty text", [] { return MakeErrorFrame(kErrorTooManyFiles, ""); }, "03000000 05000000 01000000 00"},
      {"value", [] { return MakeValueFrame(7); }, "05000000 04000000 07000000"},
  };
  for (const GoldenFrame& golden : table) {
    const OutFrame frame = golden.build();
    EXPECT_EQ(Bytes(frame), Hex(golden.hex)) << golden.name;
    // FrameSize gets only the pointer, so it has to work from the length in the head; this ties
    // that field to the size of the buffer.
    EXPECT_EQ(FrameSize(frame.data.get()), frame.length) << golden.name;
  }
}

TEST(TransferFrameTest, ErrorTextsAreTheUploadersOwn) {
  // The 13 bytes around the text are 8 of head, 4 of error code and the closing zero byte; the
  // text itself has 55.
  EXPECT_EQ(MakeErrorFrame(kErrorTooManyFiles, TooManyFilesText()).length, 13 + 55u);
  EXPECT_EQ(TooManyBytesText(), "You have downloaded too many bytes, please queue again!");
  EXPECT_EQ(ReadFileErrorText(), GBK("读取文件错误"));
  EXPECT_EQ(ServerClosedText(), GBK("服务器主动断开连接"));
}

TEST(TransferFrameTest, BlockFrameHeadIsFilledInPlace) {
  // The filler shows which bytes the call writes: whatever still reads 55 was left alone.
  std::vector<char> frame(kBlockFrameSize, '\x55');
  FillBlockFrameHead(frame.data(), 2, 1);
  const auto* p = reinterpret_cast<const uint8_t*>(frame.data());
  // The length EA6C is 60012: 4 bytes of block number, 4 of byte count, 60000 of data and 4 behind
  // the data. It stays the same for this block of a single byte, so block frames have a fixed
  // size.
  EXPECT_EQ(std::vector<uint8_t>(p, p + 16), Hex("04000000 6CEA0000 02000000 01000000"));
  // The four bytes behind the data are cleared by the call, although they lie far from the head.
  EXPECT_EQ(std::vector<uint8_t>(p + kBlockFrameSize - 4, p + kBlockFrameSize), Hex("00000000"));
  EXPECT_EQ(p[16], 0x55);  // the data part is the caller's
  EXPECT_EQ(FrameSize(frame.data()), kBlockFrameSize);
}

// The FF in the second byte must not make the type unknown; the reader drops the upper three
// bytes.
TEST(TransferFrameTest, OnlyTheFirstTypeByteCounts) {
  const std::vector<uint8_t> bytes = Hex("04FF0000 00000000");
  TransferFrameView view;
  ASSERT_TRUE(ParseTransferFrame(reinterpret_cast<const char*>(bytes.data()), bytes.size(), view));
  EXPECT_EQ(view.type, kFrameBlock);
  EXPECT_EQ(view.bodyLength, 0u);
}

// The length in the head has to match the bytes at hand exactly, neither more nor fewer. In the
// last row FFFFFFFF plus the 8 bytes of head would wrap to 7 in 32 bits, so a careless sum would
// make the frame look long enough.
TEST(TransferFrameTest, FramesWhoseLengthDisagreesAreRefused) {
  const struct {
    const char* hex;
    bool ok;
  } table[] = {
      {"", false},
      {"0700000000", false},  // shorter than a head
      {"07000000 00000000", true},
      {"06000000 08000000 01000000", false},  // body shorter than its length
      {"07000000 00000000 00", false},        // a byte behind the body
      {"06000000 FFFFFFFF 01000000 02000000", false},
  };
  for (const auto& row : table) {
    const std::vector<uint8_t> bytes = Hex(row.hex);
    TransferFrameView view;
    EXPECT_EQ(ParseTransferFrame(reinterpret_cast<const char*>(bytes.data()), bytes.size(), view), row.ok) << row.hex;
  }
}

// The view of a built frame.
TransferFrameView ViewOf(const OutFrame& frame) {
  TransferFrameView view;
  EXPECT_TRUE(ParseTransferFrame(frame.data.get(), frame.length, view));
  return view;
}

// Builds frames and reads them back through the matching body readers.
TEST(TransferFrameTest, BodyReadersReadWhatBuildersWrite) {
  OutFrame frame = MakeErrorFrame(kErrorFile, ReadFileErrorText());
  uint32_t code = 0;
  std::string text;
  ASSERT_TRUE(ReadErrorBody(ViewOf(frame), code, text));
  EXPECT_EQ(code, kErrorFile);
  EXPECT_EQ(text, ReadFileErrorText());

  uint32_t a = 0, b = 0;
  // The value has its top bit set, and so has each of its bytes, which would show up if they were
  // widened as signed numbers.
  frame = MakeFileSizeFrame(0x89ABCDEF, 3);
  ASSERT_TRUE(ReadFileSizeBody(ViewOf(frame), a, b));
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(0x89ABCDEFu, 3u));
  frame = MakeClientInfoFrame(9, 10);
  ASSERT_TRUE(ReadClientInfoBody(ViewOf(frame), a, b));
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(9u, 10u));
  frame = MakeRequestBlocksFrame(20, 29);
  ASSERT_TRUE(ReadRequestBlocksBody(ViewOf(frame), a, b));
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(20u, 29u));
  frame = MakeValueFrame(77);
  ASSERT_TRUE(ReadValueBody(ViewOf(frame), a));
  EXPECT_EQ(a, 77u);

  frame = MakeRequestFileFrame("/x/y");
  ASSERT_TRUE(ReadRequestFileBody(ViewOf(frame), text));
  EXPECT_EQ(text, "/x/y");
}

TEST(TransferFrameTest, ShortBodiesAreRefused) {
  TransferFrameView view;
  // A well-formed frame whose body holds one number where both readers below want two. The parser
  // checks only the outer length, so the body readers have to check their own.
  const std::vector<uint8_t> sizeBody = Hex("06000000 04000000 01000000");
  ASSERT_TRUE(ParseTransferFrame(reinterpret_cast<const char*>(sizeBody.data()), sizeBody.size(), view));
  uint32_t a = 0, b = 0;
  EXPECT_FALSE(ReadFileSizeBody(view, a, b));
  EXPECT_FALSE(ReadRequestBlocksBody(view, a, b));

  // The length agrees with the two letters, so only the missing zero byte can cause the refusal.
  // Error texts are treated more leniently, as the last part of this test shows.
  const std::vector<uint8_t> pathBody = Hex("11000000 02000000 2F61");  // no zero byte
  ASSERT_TRUE(ParseTransferFrame(reinterpret_cast<const char*>(pathBody.data()), pathBody.size(), view));
  std::string path;
  EXPECT_FALSE(ReadRequestFileBody(view, path));

  // An error text without its zero byte is read to the end of the body.
  const std::vector<uint8_t> errorBody = Hex("03000000 06000000 02000000 4F4B");
  ASSERT_TRUE(ParseTransferFrame(reinterpret_cast<const char*>(errorBody.data()), errorBody.size(), view));
  uint32_t code = 0;
  std::string text;
  ASSERT_TRUE(ReadErrorBody(view, code, text));
  EXPECT_EQ(text, "OK");
}

// A block record whose byte count the body cannot hold is refused before anything reads it.
TEST(TransferFrameTest, BlockBodyNeverPointsPastTheFrame) {
  // Two limits apply. 60001 bytes would fit a body of 60012 behind the 8 bytes of number and
  // count, but exceed a block. 100 bytes are within a block, but need a body of 108, so 107 is
  // refused. At 108 the frame passes without the four bytes that usually follow the data.
  const struct {
    uint32_t count;
    uint32_t bodyLength;
    bool ok;
  } table[] = {
      {60000, kBlockRecordSize, true},
      {1, kBlockRecordSize, true},
      {0, kBlockRecordSize, true},        // the writer decides whether 0 fits the file
      {120000, kBlockRecordSize, false},  // more than a block
      {60001, kBlockRecordSize, false},
      {100, 8 + 99, false},  // the body ends before the data does
      {100, 8 + 100, true},
  };
  for (const auto& row : table) {
    std::vector<char> frame(kFrameHeadSize + row.bodyLength, 0);
    // The type, the body length, the block number 3 and the byte count, in the order they have in
    // the frame.
    const uint32_t head[] = {kFrameBlock, row.bodyLength, 3, row.count};
    for (int word = 0; word < 4; ++word) {
      // Writes each word with its lowest byte first, whatever the byte order of the machine: 60000
      // is EA60 and becomes 60 EA 00 00.
      for (int i = 0; i < 4; ++i) frame[4 * word + i] = static_cast<char>(head[word] >> (8 * i));
    }
    TransferFrameView view;
    // The frame itself has to parse in each row, so that a refusal below comes from the block
    // reader alone.
    ASSERT_TRUE(ParseTransferFrame(frame.data(), frame.size(), view));
    BlockRecord record;
    EXPECT_EQ(ReadBlockBody(view, record), row.ok) << row.count << " in " << row.bodyLength;
    if (row.ok) {
      EXPECT_EQ(record.number, 3u);
      EXPECT_EQ(record.count, row.count);
      // The record points into the frame instead of holding a copy, so the frame must outlive it.
      // The data starts at 16, behind 8 bytes of head, the number and the count.
      EXPECT_EQ(record.data, reinterpret_cast<const uint8_t*>(frame.data()) + 16);
    }
  }
}

}  // namespace
