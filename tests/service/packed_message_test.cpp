// The packed head, the byte cursor, and every server kind against its golden datagram.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/datagram_readers.h"
#include "service/messages/byte_reader.h"
#include "service/messages/msg_head.h"
#include "tests/service/message_test_support.h"

namespace {

TEST(ByteReaderTest, ReadsPastTheEndFailWithoutMoving) {
  const std::vector<uint8_t> bytes = Hex("01 02 03");
  ByteReader reader(bytes.data(), bytes.size());
  uint32_t word = 0xDEADBEEF;
  EXPECT_FALSE(reader.ReadU32(word));
  EXPECT_EQ(reader.Position(), 0u);
  uint16_t half = 0;
  ASSERT_TRUE(reader.ReadU16(half));
  EXPECT_EQ(half, 0x0201);
  EXPECT_FALSE(reader.ReadU16(half));
  EXPECT_FALSE(reader.Skip(2));
  std::string text;
  EXPECT_FALSE(reader.ReadText(2, text));
  EXPECT_EQ(reader.Remaining(), 1u);

  ByteReader empty(nullptr, 100);  // no bytes means no bytes, whatever the length says
  EXPECT_EQ(empty.Remaining(), 0u);
  EXPECT_EQ(empty.ReadRestText(), "");
}

TEST(ByteReaderTest, TextFieldsEndAtTheirFirstZeroByte) {
  const std::vector<uint8_t> bytes = Hex("61 62 00 63 64 65 00 66");
  ByteReader reader(bytes.data(), bytes.size());
  std::string text;
  ASSERT_TRUE(reader.ReadText(4, text));
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(reader.Position(), 4u);  // the whole field is consumed
  EXPECT_EQ(reader.ReadRestText(), "de");
  EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(VornMsgHeadTest, PackWritesSixteenLittleEndianBytesOrNothing) {
  VornMsgHead head(VORN_MSG_CARD, 30);
  head.src = 1234;
  uint8_t buffer[17];
  std::fill(std::begin(buffer), std::end(buffer), 0xAA);
  EXPECT_FALSE(head.Pack(buffer, 15));
  EXPECT_FALSE(head.Pack(buffer, 17));
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 17), std::vector<uint8_t>(17, 0xAA));

  ASSERT_TRUE(head.Pack(buffer, 16));
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 16), Hex("D2 E5 02 01 00 00 D2 04 00 00 00 00 00 00 1E 00"));
}

class GoldenDatagramTest : public testing::TestWithParam<GoldenDatagram> {
 protected:
  ScopedUtcTimeZone utc_;
};

TEST_P(GoldenDatagramTest, TextAndBytesConvertExactly) {
  const GoldenDatagram& golden = GetParam();
  const std::vector<uint8_t> bytes = Hex(golden.bytesHex);
  if (golden.pack) {
    EXPECT_EQ(golden.pack(golden.sendText), bytes) << "text to bytes";
  }
  if (golden.read) {
    EXPECT_EQ(golden.read(bytes.data(), bytes.size()), golden.receivedText) << "bytes to text";
  }
  if (golden.pack && golden.read) {
    const VornMsgDatagram packed = golden.pack(golden.sendText);
    EXPECT_EQ(golden.read(packed.data(), packed.size()), golden.receivedText) << "text to bytes to text";
    // Without a time stamp the received text is itself a text to send, and packs to the same bytes.
    const VornMsgDatagram repacked = golden.pack(golden.receivedText);
    if (golden.sendText == golden.receivedText) {
      EXPECT_EQ(repacked, bytes) << "bytes to text to bytes";
    } else if (!repacked.empty()) {
      // A written time stamp reads as no time (-1). Kinds that refuse such a time do not pack;
      // the others come back with Tm, at offset 20 in every kind that has one, all ones, and
      // nothing else changed.
      std::vector<uint8_t> timeless = bytes;
      std::fill(timeless.begin() + 20, timeless.begin() + 24, 0xFF);
      EXPECT_EQ(repacked, timeless) << "bytes to text to bytes";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ServerKinds, GoldenDatagramTest, testing::ValuesIn(GoldenDatagrams()),
                         [](const testing::TestParamInfo<GoldenDatagram>& info) { return info.param.name; });

// The golden datagrams that have a packed reader.
std::vector<GoldenDatagram> ReceivedGoldens() {
  std::vector<GoldenDatagram> received;
  for (const GoldenDatagram& golden : GoldenDatagrams()) {
    if (golden.read) received.push_back(golden);
  }
  return received;
}

class GoldenReaderTest : public GoldenDatagramTest {};

// Every reader accepts versions 0, 1 and 2 and refuses any other byte, read as signed.
TEST_P(GoldenReaderTest, AcceptsOnlyVersionsZeroToTwo) {
  const GoldenDatagram& golden = GetParam();
  CaptureLog([&] {
    ExpectReadsOnlyVersionsZeroToTwo(golden);
    std::vector<uint8_t> bytes = Hex(golden.bytesHex);
    bytes[0] = 0xD3;
    EXPECT_FALSE(golden.read(bytes.data(), bytes.size())) << "wrong magic";
  });
}

// The codec chooses AckCard, InfoList and StateList by type before they read, so they ignore it.
TEST_P(GoldenReaderTest, RefusesAnotherKindsType) {
  const GoldenDatagram& golden = GetParam();
  std::vector<uint8_t> bytes = Hex(golden.bytesHex);
  bytes[3] = 0x63;
  const bool typeBlind =
      golden.name.rfind("ack_card", 0) == 0 || golden.name == "info_list" || golden.name == "state_list";
  CaptureLog([&] { EXPECT_EQ(golden.read(bytes.data(), bytes.size()).has_value(), typeBlind); });
}

INSTANTIATE_TEST_SUITE_P(ServerKinds, GoldenReaderTest, testing::ValuesIn(ReceivedGoldens()),
                         [](const testing::TestParamInfo<GoldenDatagram>& info) { return info.param.name; });

}  // namespace
