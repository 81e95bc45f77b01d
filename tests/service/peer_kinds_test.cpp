// Golden round trips of every peer kind: the text as it is sent packs to the golden bytes, and
// the golden bytes read back as the text that the dispatch gets.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/service/message_test_support.h"
#include "tests/service/peer_golden_datagrams.h"

namespace {

class PeerKindsGoldenTest : public testing::TestWithParam<GoldenDatagram> {
 protected:
  ScopedUtcTimeZone utc_;
};

TEST_P(PeerKindsGoldenTest, TextPacksToTheGoldenBytes) {
  const GoldenDatagram& golden = GetParam();
  EXPECT_EQ(golden.pack(golden.sendText), Hex(golden.bytesHex));
}

TEST_P(PeerKindsGoldenTest, GoldenBytesReadAsTheReceivedText) {
  const GoldenDatagram& golden = GetParam();
  const std::vector<uint8_t> bytes = Hex(golden.bytesHex);
  std::string output;
  std::optional<std::string> text;
  output = CaptureLog([&] { text = golden.read(bytes.data(), bytes.size()); });
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, golden.receivedText);
  EXPECT_EQ(output, "");
}

// A received message relayed on packs to the same bytes: the received text keeps every field
// (the written time stamp aside, which is why the ctime text is what goes out).
TEST_P(PeerKindsGoldenTest, ReceivedTextWithItsTimeRestoredPacksAgain) {
  const GoldenDatagram& golden = GetParam();
  std::string text = golden.receivedText;
  const size_t at = text.find(kPeerWritten);
  if (at != std::string::npos) text.replace(at, kPeerWritten.size(), kPeerCTime);
  EXPECT_EQ(golden.pack(text), Hex(golden.bytesHex));
}

// The checks every reader shares: magic, the version byte read as signed, and the kind's type.
TEST_P(PeerKindsGoldenTest, ReadersCheckMagicVersionAndType) {
  const GoldenDatagram& golden = GetParam();
  CaptureLog([&] {
    ExpectReadsOnlyVersionsZeroToTwo(golden);
    std::vector<uint8_t> bytes = Hex(golden.bytesHex);
    bytes[1] = 0xE6;
    EXPECT_FALSE(golden.read(bytes.data(), bytes.size())) << "wrong magic";
    bytes = Hex(golden.bytesHex);
    bytes[3] = VORN_MSG_HI;
    EXPECT_FALSE(golden.read(bytes.data(), bytes.size())) << "another kind's type";
  });
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PeerKindsGoldenTest, testing::ValuesIn(PeerGoldenDatagrams()),
                         [](const testing::TestParamInfo<GoldenDatagram>& info) { return info.param.name; });

}  // namespace
