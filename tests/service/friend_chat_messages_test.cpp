// Friend and chat messages: the friend-list tag rules, the list's capacity, and the bounds of
// received friend lists, friend notices and chat texts.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "fuzz/datagram_readers.h"
#include "service/messages/chat_message.h"
#include "service/messages/friend_messages.h"
#include "tests/service/message_test_support.h"
#include "tests/service/peer_golden_datagrams.h"

namespace {

// Builds friend and chat messages as text or raw datagrams and checks what the record types keep
// of them. Text from the two string helpers goes into a record, and Pack and UnPack carry records
// to bytes and back. Received friend lists start from golden bytes with patched count and size
// fields. The sizes checked follow one layout: a 16-byte header, then a body whose length m_size
// gives without that header.
std::string Message(const std::string& cnt, const std::string& msgTp) {
  return PeerEnvelope("1234", "42", "7", cnt, kPeerCTime, msgTp);
}

std::string Friend(const std::string& tag, const std::string& name) {
  return "<" + tag + "><Name>" + name + "</Name>\n</" + tag + ">\n";
}

// The AckFriend golden datagram with its count field (offset 24) and body size set.
std::vector<uint8_t> AckFriendWithCount(uint16_t count, size_t entries) {
  // Keeps the 16-byte header and the 10 fixed body bytes; the loop appends its own entries. count
  // and entries stay independent so that a test can make them disagree.
  std::vector<uint8_t> bytes = PeerGoldenBytes("ack_friend");
  bytes.resize(26);
  for (size_t i = 0; i < entries; ++i) {
    const std::vector<uint8_t> entry = {static_cast<uint8_t>(i + 1), 0, 0, 0, 0, 0, 'f'};
    bytes.insert(bytes.end(), entry.begin(), entry.end());
    bytes.insert(bytes.end(), 32 - entry.size(), 0);
  }
  bytes[24] = static_cast<uint8_t>(count);
  bytes[25] = static_cast<uint8_t>(count >> 8);
  // Stored low byte first: 150 entries give 10 + 4800 = 4810 = 0x12CA, so byte 14 becomes 0xCA and
  // byte 15 0x12.
  const size_t body = bytes.size() - 16;
  bytes[14] = static_cast<uint8_t>(body);
  bytes[15] = static_cast<uint8_t>(body >> 8);
  return bytes;
}

class FriendChatTest : public testing::Test {
 protected:
  ScopedUtcTimeZone utc_;
};

TEST_F(FriendChatTest, AnEmptyFriendListIs26BytesAndReadsBackEmpty) {
  const VornMsgDatagram bytes = PackTextAs<VornMsgAckFriend>(Message("", "AckFriend"));
  ASSERT_EQ(bytes.size(), 26u);
  VornMsgAckFriend read;
  ASSERT_TRUE(read.UnPack(bytes.data(), bytes.size()));
  EXPECT_EQ(read.count, 0);
  EXPECT_NE(read.PackXML().find("<Msg><Cnt/>\n"), std::string::npos);
}

TEST_F(FriendChatTest, FriendListTagRules) {
  VornMsgAckFriend record;
  // One tag that is no number refuses the whole message, although the friend before it is well
  // formed.
  EXPECT_FALSE(record.UnPackXML(Message(Friend("5", "a") + Friend("12a", "b"), "AckFriend")));

  ASSERT_TRUE(record.UnPackXML(Message(
      Friend("0", "zero") + Friend("5", "a") + Friend("30000001", "big") + Friend("30000000", "top"), "AckFriend")));
  // 0 and 30000001 are numbers outside 1..30000000: they are skipped without failing the message,
  // and the friends kept close the gaps. m_size counts the two kept, 10 + 64 = 74.
  ASSERT_EQ(record.count, 2);
  EXPECT_EQ(record.entries[0].uid, 5u);
  EXPECT_EQ(record.entries[0].name, "a");
  EXPECT_EQ(record.entries[1].uid, 30000000u);
  EXPECT_EQ(record.m_head.m_size, 10 + 2 * 32);
}

TEST_F(FriendChatTest, FriendNameIsCutTo25BytesAndFaceImageIsOptional) {
  VornMsgAckFriend record;
  ASSERT_TRUE(record.UnPackXML(
      Message("<7><FaceImage>4</FaceImage>\n<Name>" + std::string(30, 'n') + "</Name>\n</7>\n<8><Name>m</Name>\n</8>\n",
              "AckFriend")));
  ASSERT_EQ(record.count, 2);
  EXPECT_EQ(record.entries[0].name, std::string(25, 'n'));
  EXPECT_EQ(record.entries[0].faceImage, 4);
  EXPECT_EQ(record.entries[1].faceImage, 0);
  VornMsgDatagram bytes;
  ASSERT_EQ(record.Pack(bytes), 16u + 10 + 64);
  VornMsgAckFriend read;
  ASSERT_TRUE(read.UnPack(bytes.data(), bytes.size()));
  EXPECT_EQ(read.entries[0].name, std::string(25, 'n'));
}

TEST_F(FriendChatTest, AFriendListTextKeepsAt150Friends) {
  std::string cnt;
  for (int uid = 1; uid <= 160; ++uid) cnt += Friend(std::to_string(uid), "f");
  VornMsgAckFriend record;
  ASSERT_TRUE(record.UnPackXML(Message(cnt, "AckFriend")));
  EXPECT_EQ(record.count, 150);
  EXPECT_EQ(record.entries[149].uid, 150u);
  EXPECT_EQ(record.m_head.m_size, 10 + 150 * 32);
  // Children past the 150th are still checked.
  EXPECT_FALSE(record.UnPackXML(Message(cnt + Friend("x", "f"), "AckFriend")));
}

TEST_F(FriendChatTest, ReceivedFriendCountsMustFitTheRecordAndTheDatagram) {
  EXPECT_TRUE(ReadDatagramAs<VornMsgAckFriend>(AckFriendWithCount(3, 3).data(), 26 + 3 * 32).has_value());
  const std::vector<uint8_t> full = AckFriendWithCount(150, 150);
  EXPECT_TRUE(ReadDatagramAs<VornMsgAckFriend>(full.data(), full.size()).has_value());

  const std::string lengthLine = GBK("消息长度不对，解包ackfriendfriend失败") + "\n";
  // Three ways to be wrong: 151 entries really are present but exceed the record's 150; a count of
  // 4 fits the record but the datagram ends after the third entry; 0xFFFF entries would need
  // 2,097,120 bytes, more than a 16-bit size can express.
  for (const auto& [count, entries] : std::vector<std::pair<uint16_t, size_t>>{{151, 151}, {4, 3}, {0xFFFF, 1}}) {
    const std::vector<uint8_t> bytes = AckFriendWithCount(count, entries);
    std::string output = CaptureLog(
        [&] { EXPECT_FALSE(ReadDatagramAs<VornMsgAckFriend>(bytes.data(), bytes.size()).has_value()) << count; });
    EXPECT_EQ(output, lengthLine) << count;
  }
}

TEST_F(FriendChatTest, AddFriendNoticeShowsTheSenderPaddedToSixDigits) {
  VornMsgAddFriend notice;
  notice.m_head.src = 1234567;
  // Six digits is a minimum width, so a seven-digit id is shown whole, where 10001 would become
  // 010001.
  EXPECT_NE(notice.PackXML().find("<Cnt>[1234567]" + GBK(" 把您加为好友！") + "</Cnt>"), std::string::npos);
}

TEST_F(FriendChatTest, AddFriendBodyMustHoldReqNoAndTm) {
  std::vector<uint8_t> bytes = PeerGoldenBytes("add_friend");
  EXPECT_TRUE(ReadDatagramAs<VornMsgAddFriend>(bytes.data(), bytes.size()).has_value());
  bytes.resize(20);
  bytes[14] = 4;  // consistent with the length, but too short for Tm
  EXPECT_FALSE(ReadDatagramAs<VornMsgAddFriend>(bytes.data(), bytes.size()).has_value());
}

TEST_F(FriendChatTest, ReqFriendIgnoresTheBodySizeButNotTheLength) {
  std::vector<uint8_t> bytes = PeerGoldenBytes("req_friend");
  // A wrong body size alone is accepted; taking one byte off the datagram is what makes the read
  // fail.
  bytes[14] = 0x77;
  EXPECT_TRUE(ReadDatagramAs<VornMsgReqFriend>(bytes.data(), bytes.size()).has_value());
  bytes.pop_back();
  std::string output = CaptureLog([&] { EXPECT_FALSE(ReadDatagramAs<VornMsgReqFriend>(bytes.data(), bytes.size())); });
  EXPECT_EQ(output, GBK("消息长度不对，解包成reqfriendfriend失败") + "\n");
}

TEST_F(FriendChatTest, ChatTextEndsAtAZeroByteAndMayBeEmpty) {
  std::vector<uint8_t> bytes = PeerGoldenBytes("chat");
  // The text starts at offset 24, after the header and 8 fixed body bytes, so this zero replaces
  // its third character.
  bytes[26] = 0;  // "hi\0..."
  VornMsgChat read;
  ASSERT_TRUE(read.UnPack(bytes.data(), bytes.size()));
  EXPECT_EQ(read.cnt, "hi");

  const VornMsgDatagram empty = PackTextAs<VornMsgChat>(Message("", "Chat"));
  ASSERT_EQ(empty.size(), 24u);
  // The same record still holds "hi" from the read above, so this also shows that an empty text
  // replaces the old one.
  EXPECT_TRUE(read.UnPack(empty.data(), empty.size()));
  EXPECT_EQ(read.cnt, "");

  std::string output = CaptureLog([&] { EXPECT_FALSE(read.UnPack(empty.data(), 23)); });
  EXPECT_EQ(output, GBK("ChatMsg消息长度不对") + "\n");
}

// A received chat is held in 508 bytes with its zero: longer texts are cut at 507 bytes, back to
// the last whole GBK character.
TEST_F(FriendChatTest, AReceivedChatIsCutToItsBufferOnACharacterBoundary) {
  const std::string& ni = GBK("你");
  struct Case {
    std::string text;
    std::string expected;
  };
  // The GBK character takes two bytes. After 506 letters it fills bytes 507 and 508, so the cut at
  // 507 would split it and it is dropped whole. After 505 letters it ends exactly at byte 507 and
  // stays, and only the "b" is lost.
  const Case cases[] = {
      {std::string(507, 'a'), std::string(507, 'a')},
      {std::string(600, 'a'), std::string(507, 'a')},
      {std::string(506, 'a') + ni, std::string(506, 'a')},
      {std::string(505, 'a') + ni + "b", std::string(505, 'a') + ni},
  };
  for (const Case& c : cases) {
    VornMsgChat chat;
    chat.cnt = c.text;
    // cnt is assigned directly, so the body size must be set by hand: 8 fixed bytes plus the uncut
    // text, 608 for 600 letters.
    chat.m_head.m_size = static_cast<uint16_t>(8 + c.text.size());
    VornMsgDatagram bytes;
    ASSERT_GT(chat.Pack(bytes), 0u);
    VornMsgChat read;
    ASSERT_TRUE(read.UnPack(bytes.data(), bytes.size()));
    EXPECT_EQ(read.cnt, c.expected) << c.text.size();
  }
}

}  // namespace
