// The datagram codec: which datagrams are packed, text or NAT checker replies, which types are
// received, and how a text chooses its kind.

#include <cstdint>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "service/messages/datagram_codec.h"
#include "tests/service/message_test_support.h"
#include "tests/service/peer_golden_datagrams.h"

namespace {

std::vector<GoldenDatagram> AllGoldens() {
  std::vector<GoldenDatagram> all = GoldenDatagrams();
  const std::vector<GoldenDatagram>& peer = PeerGoldenDatagrams();
  all.insert(all.end(), peer.begin(), peer.end());
  return all;
}

// The types the node takes from a datagram. It sends all the others except the heartbeat
// server's answers (48 to 54), which only the server's side packs.
const std::set<int> kReceivedTypes = {9,  10, 11, 16, 48, 49, 50, 51, 52, 53,  54,  64,  65,  66, 67,
                                      68, 69, 70, 71, 72, 96, 97, 98, 99, 100, 101, 102, 103, 104};

int GoldenType(const GoldenDatagram& golden) { return Hex(golden.bytesHex).at(3); }
bool NodeReceives(const GoldenDatagram& golden) { return kReceivedTypes.count(GoldenType(golden)) > 0; }
bool NodeSends(const GoldenDatagram& golden) { return GoldenType(golden) < 48 || GoldenType(golden) > 54; }

uint8_t PackedType(const std::string& text) {
  VornMsgDatagram out;
  if (!PackMessage(text, out)) return 0;
  return out.size() >= 16 ? out[3] : 0;
}

class DatagramCodecTest : public testing::Test {
 protected:
  ScopedUtcTimeZone utc_;
};

// Every kind of both message families through the codec: what the node sends packs to the golden
// bytes; what it receives reads as the golden text; what it only sends is dropped on receive.
TEST_F(DatagramCodecTest, EveryGoldenDatagramThroughTheCodec) {
  for (const GoldenDatagram& golden : AllGoldens()) {
    const std::vector<uint8_t> bytes = Hex(golden.bytesHex);
    if (NodeSends(golden)) {
      VornMsgDatagram out;
      CaptureLog([&] { EXPECT_TRUE(PackMessage(golden.sendText, out)) << golden.name; });
      EXPECT_EQ(out, bytes) << golden.name;
    }
    std::string text;
    bool accepted = false;
    CaptureLog([&] { accepted = UnpackMessage(bytes.data(), bytes.size(), text); });
    EXPECT_EQ(accepted, NodeReceives(golden)) << golden.name;
    if (accepted) {
      EXPECT_EQ(text, golden.receivedText) << golden.name;
    }
  }
}

TEST_F(DatagramCodecTest, OnlyTheReceivedTypesAreAccepted) {
  std::vector<uint8_t> bytes = Hex("D2 E5 02 00 00 00 D2 04 00 00 2A 00 00 00 00 00");
  for (int type = 0; type < 256; ++type) {
    bytes[3] = static_cast<uint8_t>(type);
    // Unknown types are refused before any kind reads them; known ones may refuse the bare head.
    std::string text;
    bool accepted = false;
    CaptureLog([&] { accepted = UnpackMessage(bytes.data(), bytes.size(), text); });
    if (!kReceivedTypes.count(type)) {
      EXPECT_FALSE(accepted) << type;
    }
  }
  // Each received type has a golden datagram that the codec accepts (the test above).
  std::set<int> covered;
  for (const GoldenDatagram& golden : AllGoldens()) {
    if (NodeReceives(golden)) covered.insert(GoldenType(golden));
  }
  EXPECT_EQ(covered, kReceivedTypes);
}

TEST_F(DatagramCodecTest, VersionsOutsideZeroToTwoAreDropped) {
  std::vector<uint8_t> bytes = PeerGoldenBytes("chat");
  std::string text;
  for (uint8_t version : {0, 1, 2}) {
    bytes[2] = version;
    EXPECT_TRUE(UnpackMessage(bytes.data(), bytes.size(), text)) << int(version);
  }
  for (uint8_t version : {3, 0x7F, 0x80, 0xFF}) {
    bytes[2] = version;
    EXPECT_FALSE(UnpackMessage(bytes.data(), bytes.size(), text)) << int(version);
  }
}

TEST_F(DatagramCodecTest, RecognisingReceivedDatagrams) {
  RecognisedDatagram out;
  // 15 bytes beginning like a packed message are text.
  const std::vector<uint8_t> fifteen = Hex("D2 E5 02 48 00 00 D2 04 00 00 2A 00 00 00 0F");
  ASSERT_TRUE(RecogniseDatagram(fifteen.data(), fifteen.size(), out));
  EXPECT_EQ(out.form, DatagramForm::Text);
  EXPECT_EQ(out.version, 1);
  EXPECT_EQ(out.text, "\xD2\xE5\x02\x48");  // up to its first zero byte

  const std::vector<uint8_t> natReply = Hex("AD 23 01 02 03 04 05 06 07 08");
  ASSERT_TRUE(RecogniseDatagram(natReply.data(), natReply.size(), out));
  EXPECT_EQ(out.form, DatagramForm::NatCheckerReply);
  ASSERT_TRUE(RecogniseDatagram(natReply.data(), 9, out));
  EXPECT_EQ(out.form, DatagramForm::Text);

  std::vector<uint8_t> chat = PeerGoldenBytes("chat");
  chat[2] = 1;
  ASSERT_TRUE(RecogniseDatagram(chat.data(), chat.size(), out));
  EXPECT_EQ(out.form, DatagramForm::Packed);
  EXPECT_EQ(out.version, 1);
  EXPECT_EQ(out.text, PeerGolden("chat").receivedText);

  // A version-1 peer's text runs to its first zero byte.
  const std::string sent = "<UID>5</UID>\n";
  std::vector<uint8_t> text(sent.begin(), sent.end());
  text.push_back(0);
  text.push_back('x');
  ASSERT_TRUE(RecogniseDatagram(text.data(), text.size(), out));
  EXPECT_EQ(out.form, DatagramForm::Text);
  EXPECT_EQ(out.text, sent);
}

TEST_F(DatagramCodecTest, RefusedPackedDatagramsAreDropped) {
  RecognisedDatagram out;
  std::vector<uint8_t> bytes = PeerGoldenBytes("chat");
  bytes[2] = 3;
  EXPECT_FALSE(RecogniseDatagram(bytes.data(), bytes.size(), out));
  // MyPort is sent by the node but never received.
  const std::vector<uint8_t> myPort =
      Hex("D2 E5 02 0C 00 00 D2 04 00 00 00 00 00 00 0A 00 03 00 00 00 BF D1 EF 45 61 22");
  EXPECT_FALSE(RecogniseDatagram(myPort.data(), myPort.size(), out));
  EXPECT_EQ(out.form, DatagramForm::Packed);
}

TEST_F(DatagramCodecTest, KindChoiceOrderCardCmdFunMsgTpAckNo) {
  const std::string chat = PeerEnvelope("1", "2", "3", "x", kPeerCTime, "Chat");
  struct Case {
    const char* what;
    std::string text;
    uint8_t type;
  };
  const Case cases[] = {
      {"Card before Cmd", "<Cmd>HI</Cmd>\n<UID>1</UID>\n<Card>abc</Card>\n", 1},
      {"Cmd before Fun", "<Cmd>HI</Cmd>\n<UID>1</UID>\n<Fun>ReqDir</Fun>\n", 13},
      {"Cmd Msg with MsgTp Chat", chat, 72},
      {"Fun before MsgTp",
       PeerEnvelope("1", "2", "3", "<Fun>ReqDir</Fun>\n<SID>1</SID>\n<Path>/a</Path>\n", kPeerCTime, "ToSvr"), 66},
      {"MsgTp before AckNo", chat + "<AckNo>5</AckNo>\n", 72},
      {"AckNo alone", "<UID>1</UID>\n<AckNo>5</AckNo>\n", 11},
      {"AckPassive by Cmd", "<UID>5</UID>\n<Cmd>AckPassive</Cmd>\n<SID>9</SID>\n", 97},
      {"names are case-sensitive", PeerEnvelope("1", "2", "3", "x", kPeerCTime, "chat"), 0},
      {"no kind named", "<UID>1</UID>\n", 0},
      {"a kind that refuses its text",
       PeerEnvelope("1", "2", "3", "<Fun>ReqQueue</Fun>\n<Lev>200</Lev>\n", kPeerCTime, "ToSvr"), 0},
  };
  for (const Case& c : cases) {
    uint8_t type = 0;
    CaptureLog([&] { type = PackedType(c.text); });
    EXPECT_EQ(type, c.type) << c.what;
  }
}

TEST_F(DatagramCodecTest, APackedReqNatInfoIsAlsoWrittenOut) {
  VornMsgDatagram out;
  const std::string printed = CaptureLog([&] { ASSERT_TRUE(PackMessage(PeerGolden("req_nat_info").sendText, out)); });
  EXPECT_EQ(out, PeerGoldenBytes("req_nat_info"));
  EXPECT_EQ(printed, PeerGolden("req_nat_info").receivedText + "\n");
}

// The text readers on every prefix and on random edits of every text the node sends: refused or
// packed, never a fault under the sanitizers.
TEST_F(DatagramCodecTest, TextPrefixesAndMutationsPackOrAreRefused) {
  const std::string pieces[] = {"<",    ">",      "</",          "/>", "<Cnt>", "</Cnt>",  "<Fun>",   "<1>",
                                "</1>", "<Name>", "99999999999", "-1", "\xB0",  "<Card/>", "<AckNo/>"};
  std::mt19937 random(20070308);
  auto pick = [&](size_t bound) { return std::uniform_int_distribution<size_t>(0, bound)(random); };
  CaptureLog([&] {
    for (const GoldenDatagram& golden : AllGoldens()) {
      const std::string& text = golden.sendText;
      VornMsgDatagram out;
      for (size_t length = 0; length <= text.size(); ++length) PackMessage(text.substr(0, length), out);
      for (int round = 0; round < 300; ++round) {
        std::string edited = text;
        for (int e = 1 + static_cast<int>(pick(2)); e > 0; --e) {
          const size_t at = pick(edited.size());
          if (pick(1)) {
            edited.insert(at, pieces[pick(std::size(pieces) - 1)]);
          } else {
            edited.erase(at, pick(8));
          }
        }
        if (PackMessage(edited, out)) {
          EXPECT_GE(out.size(), 16u);
        }
      }
    }
  });
}

}  // namespace
