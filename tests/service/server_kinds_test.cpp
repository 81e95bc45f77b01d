// Refusals, limits and compression of the heartbeat-server kinds.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "common/gbk_text.h"
#include "service/messages/byte_writer.h"
#include "service/messages/server_answers.h"
#include "service/messages/server_notices.h"
#include "service/messages/server_requests.h"
#include "service/messages/site_lists.h"
#include "tests/service/message_test_support.h"

namespace {

// compressBound gives the largest size the result can need; compress then writes the real size
// into the same variable, and the buffer is cut to it.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& body) {
  uLongf size = compressBound(body.size());
  std::vector<uint8_t> out(size);
  EXPECT_EQ(compress(out.data(), &size, body.data(), body.size()), Z_OK);
  out.resize(size);
  return out;
}

// expected is the room given to zlib: a longer result fails the status check, and a shorter one
// shows in the size of the returned vector.
std::vector<uint8_t> Inflate(const uint8_t* data, size_t length, size_t expected) {
  std::vector<uint8_t> out(expected);
  uLongf size = expected;
  EXPECT_EQ(uncompress(out.data(), &size, data, length), Z_OK);
  out.resize(size);
  return out;
}

// A datagram of the given head fields followed by body (compressed when asked).
std::vector<uint8_t> Datagram(uint8_t type, const std::vector<uint8_t>& body, bool compress = false,
                              uint16_t sizeField = 0xFFFF) {
  // The default 0xFFFF for sizeField means the true body size, so a test cannot send that value
  // itself. The size counts the body before compression, also when compressed bytes follow.
  std::vector<uint8_t> out;
  ByteWriter writer(out);
  VornMsgHead head(type, sizeField == 0xFFFF ? static_cast<uint16_t>(body.size()) : sizeField);
  head.flags = compress ? VORN_FLAG_COMPRESSED : 0;
  head.Write(writer);
  const std::vector<uint8_t> wire = compress ? Deflate(body) : body;
  writer.PutBytes(wire.data(), wire.size());
  return out;
}

// A captured log line includes its line end, so comparisons also show that nothing else was
// printed.
std::string Line(const std::string& gbk) { return gbk + "\n"; }

// num is what the text claims and ids is how many it really lists; they are separate so that a
// test can make them disagree.
std::string ContactListText(int num, int ids) {
  std::string text = "<UID>1</UID>\n<ReqNo>2</ReqNo>\n<Num>" + std::to_string(num) + "</Num>\n";
  for (int i = 0; i < ids; ++i)
    text += "<U" + std::to_string(i) + ">" + std::to_string(1000 + i) + "</U" + std::to_string(i) + ">\n";
  return text;
}

TEST(ServerRequestsTest, UserInfoAndContactListCutTheirIdsToCapacity) {
  std::string userInfo = "<UID>1</UID>\n<Num>40</Num>\n";
  for (int i = 0; i < 40; ++i) userInfo += "<U" + std::to_string(i) + ">7</U" + std::to_string(i) + ">\n";
  VornMsgUserInfo info;
  ASSERT_TRUE(info.UnPackXML(userInfo));
  // Forty ids are cut to 30, and the size follows the cut count: 1 byte for the count and 30 ids
  // of 4 bytes make 121.
  EXPECT_EQ(info.n, 30);
  EXPECT_EQ(info.m_head.m_size, 121);
  VornMsgDatagram out;
  EXPECT_EQ(info.Pack(out), 16u + 121u);

  // 150 is the capacity itself and 151 one more. Both end with 150 ids and a size of 9 + 150 * 4 =
  // 609.
  for (int num : {150, 151}) {
    VornMsgContactList list;
    ASSERT_TRUE(list.UnPackXML(ContactListText(num, 151)));
    EXPECT_EQ(list.n, 150) << num;
    EXPECT_EQ(list.m_head.m_size, 609) << num;
  }
}

// 60 ids make a body of 249 bytes, which goes out as it is; 61 make 253, which go compressed.
TEST(ServerRequestsTest, ContactListCompressesBodiesAbove250Bytes) {
  const VornMsgDatagram plain = PackTextAs<VornMsgContactList>(ContactListText(60, 60));
  ASSERT_EQ(plain.size(), 16u + 249u);
  // Byte 4 of a datagram holds the flags.
  EXPECT_EQ(plain[4] & VORN_FLAG_COMPRESSED, 0);

  VornMsgContactList list;
  ASSERT_TRUE(list.UnPackXML(ContactListText(61, 61)));
  VornMsgDatagram packed;
  ASSERT_GT(list.Pack(packed), 0u);
  EXPECT_EQ(packed[4] & VORN_FLAG_COMPRESSED, 1);
  EXPECT_EQ(packed[14] | (packed[15] << 8), 253);  // the head keeps the uncompressed size
  // The body starts after the 16-byte head, and inflating it must give exactly the size the head
  // states.
  const std::vector<uint8_t> body = Inflate(packed.data() + 16, packed.size() - 16, 253);
  ASSERT_EQ(body.size(), 253u);
  // Byte 8 is the count, and the ids follow from byte 9, low byte first. Id number 60 is at 9 + 60
  // * 4 = 249 and has the value 1060.
  EXPECT_EQ(body[8], 61);
  EXPECT_EQ(body[9] | (body[10] << 8), 1000);
  EXPECT_EQ(body[249] | (body[250] << 8), 1060);
}

TEST(ServerRequestsTest, PackRefusesACountThatDisagreesWithTheSize) {
  VornMsgContactList list;
  ASSERT_TRUE(list.UnPackXML(ContactListText(3, 3)));
  // Four ids would need 9 + 4 * 4 = 25 bytes, while the size still says 21 for three. Code that
  // changes the count by hand has to change the size with it.
  list.n = 4;
  VornMsgDatagram out;
  const std::string output = CaptureLog([&] { EXPECT_EQ(list.Pack(out), 0u); });
  EXPECT_EQ(output, Line(GBK("消息对象VornMsgContactList的size设置有问题，请检查，打包失败")));
  EXPECT_TRUE(out.empty());

  VornMsgUserInfo info;
  // The text claims two ids and lists none, which the text reader accepts; the refusal below comes
  // from the size 5, where two ids need 1 + 2 * 4 = 9.
  ASSERT_TRUE(info.UnPackXML("<UID>1</UID>\n<Num>2</Num>\n"));
  info.m_head.m_size = 5;
  EXPECT_EQ(info.Pack(out), 0u);
}

TEST(ServerRequestsTest, SiteRequestRefusesAnUnknownCmd) {
  VornMsgReqSites sites;
  const std::string output = CaptureLog([&] { EXPECT_FALSE(sites.UnPackXML("<Cmd>BadSite</Cmd>\n")); });
  EXPECT_EQ(output, Line(GBK("ReqSites消息类型出错")));
  VornMsgDatagram out;
  // An object whose text was refused must not produce a datagram either.
  EXPECT_EQ(sites.Pack(out), 0u);
}

TEST(ServerNoticesTest, PunishTypeIsASignedByte) {
  // The text form contains a time, which is written in the local zone; the fixed zone keeps the
  // result the same on each machine.
  ScopedUtcTimeZone utc;
  VornMsgPunish punish;
  EXPECT_FALSE(punish.UnPackXML("<FromUID>1</FromUID>\n<type>200</type>\n"));
  EXPECT_TRUE(punish.UnPackXML("<FromUID>1</FromUID>\n<type>127</type>\n"));
  VornMsgUnPunish unpunish;
  EXPECT_FALSE(unpunish.UnPackXML("<FromUID>1</FromUID>\n<type>128</type>\n"));

  // The last byte, C8, is the type. As a signed byte it is -56, and the text shows that as an
  // unsigned 32-bit number: 4294967296 - 56 = 4294967240. Unlike the text reader, the datagram
  // reader accepts it.
  std::vector<uint8_t> body = Hex("01 00 00 00 00 00 00 00 02 00 00 00 03 00 C8");
  const std::vector<uint8_t> datagram = Datagram(VORN_MSG_PUNISH, body);
  ASSERT_TRUE(punish.UnPack(datagram.data(), datagram.size()));
  EXPECT_NE(punish.PackXML().find("<type>4294967240</type>"), std::string::npos);
}

TEST(ServerNoticesTest, PunishReaderRefusalsAndTheirLines) {
  VornMsgPunish punish;
  // In order: no buffer, less than a head, a body one byte short of the fixed 15, and a body of
  // sufficient length under another message type.
  struct Case {
    std::vector<uint8_t> datagram;
    std::string line;
  } cases[] = {
      {{}, Line(GBK("传入buf为空"))},
      {Hex("D2 E5 02 09 00 00"), Line(GBK("消息长度不够，解包成punishMsg对象失败"))},
      {Datagram(VORN_MSG_PUNISH, std::vector<uint8_t>(14)), Line(GBK("消息长度不够，解包成punishMsg对象失败"))},
      {Datagram(VORN_MSG_UNPUNISH, std::vector<uint8_t>(15)), Line(GBK("解包出punishMsg消息的类型错误"))},
  };
  for (const Case& c : cases) {
    // The empty case passes a null pointer explicitly, because data() of an empty vector need not
    // be null.
    const std::string output = CaptureLog(
        [&] { EXPECT_FALSE(punish.UnPack(c.datagram.empty() ? nullptr : c.datagram.data(), c.datagram.size())); });
    EXPECT_EQ(output, c.line);
  }
}

TEST(ServerNoticesTest, LongPunishReasonTravelsCompressed) {
  ScopedUtcTimeZone utc;
  const std::string why(300, 'w');
  const std::string text =
      "<FromUID>10</FromUID>\n<ToUID>20</ToUID>\n<ReqNo>5</ReqNo>\n<Tm>Thu Mar  8 09:05:03 2007</Tm>\n"
      "<who>99</who>\n<type>1</type>\n<days>2</days>\n<why>" +
      why + "</why>\n";
  const VornMsgDatagram packed = PackTextAs<VornMsgPunish>(text);
  ASSERT_FALSE(packed.empty());
  EXPECT_EQ(packed[4] & VORN_FLAG_COMPRESSED, 1);
  // Uncompressed, the message would be the head plus 15 fixed bytes and 300 of text.
  EXPECT_LT(packed.size(), 16u + 315u);
  VornMsgPunish punish;
  ASSERT_TRUE(punish.UnPack(packed.data(), packed.size()));
  EXPECT_EQ(punish.why, why);
  // The time in the text above, read as UTC, in seconds since 1970.
  EXPECT_EQ(punish.tm, 1173344703);
}

TEST(ServerNoticesTest, UnPunishRefusesSilently) {
  // Thirteen bytes: the request number, the time from byte 4, the id 99 from byte 8, and the type
  // as byte 12. The variants below each change one thing in it.
  std::vector<uint8_t> body = Hex("06 00 00 00 BF D1 EF 45 63 00 00 00 02");
  VornMsgUnPunish unpunish;
  std::vector<uint8_t> datagram = Datagram(VORN_MSG_UNPUNISH, body);
  EXPECT_TRUE(unpunish.UnPack(datagram.data(), datagram.size()));

  std::vector<uint8_t> negativeTime = body;
  // Byte 7 is the highest byte of the time, so 0x80 there sets the sign bit of the 32-bit value.
  negativeTime[7] = 0x80;
  std::vector<uint8_t> highType = body;
  highType[12] = 0x80;
  std::vector<uint8_t> longer = body;
  // Datagram states the new length of 14, so size field and body agree here; the message is
  // refused because its length is fixed at 13.
  longer.push_back(0);
  const std::vector<std::vector<uint8_t>> refused = {
      Datagram(VORN_MSG_UNPUNISH, negativeTime), Datagram(VORN_MSG_UNPUNISH, highType),
      Datagram(VORN_MSG_UNPUNISH, body, false, 12), Datagram(VORN_MSG_UNPUNISH, longer)};
  for (const auto& bad : refused) {
    // The empty string is the point of the check: unlike the punish reader, this one prints
    // nothing when it refuses.
    EXPECT_EQ(CaptureLog([&] { EXPECT_FALSE(unpunish.UnPack(bad.data(), bad.size())); }), "");
  }
}

// Eight bytes come before the text, which is why the sizes in the pushdown tests are 8 plus the
// text's length.
std::vector<uint8_t> PushdownBody(const std::string& text, uint32_t reqNo = 9) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(4);
  writer.PutText(text);
  return body;
}

TEST(ServerNoticesTest, PushdownSplitsItsTextAndDropsEmptyPieces) {
  VornMsgPushdown pushdown;
  std::vector<uint8_t> datagram = Datagram(VORN_MSG_PUSHDOWN, PushdownBody("m#f#u1&&u2"));
  ASSERT_TRUE(pushdown.UnPack(datagram.data(), datagram.size()));
  // A number sign separates the MD5, the file name and the addresses, and an ampersand separates
  // one address from the next. The double ampersand leaves an empty piece, which is dropped.
  EXPECT_EQ(pushdown.urls, (std::vector<std::string>{"u1", "u2"}));

  // Refused in turn: no address, no third part, a fourth part, and an empty MD5 and file name.
  for (const char* text : {"m#f#", "m#f", "m#f#u#x", "##u"}) {
    datagram = Datagram(VORN_MSG_PUSHDOWN, PushdownBody(text));
    EXPECT_FALSE(pushdown.UnPack(datagram.data(), datagram.size())) << text;
  }
}

TEST(ServerNoticesTest, PushdownTextIsAtMost500Bytes) {
  const std::string md5(32, 'a');
  for (size_t length : {500u, 501u}) {
    // Varied bytes, so that the text travels compressed (a run of one letter would go plain).
    std::string url = "http://";
    while (url.size() < length - md5.size() - 2 - 5) url += static_cast<char>('a' + url.size() * 7 % 26);
    VornMsgPushdown pushdown;
    pushdown.m_head.src = 1;
    pushdown.reqNo = 9;
    pushdown.md5 = md5;
    pushdown.fileName = "a.txt";
    pushdown.urls = {url};
    // For 500 bytes the address has 461: 500 less 32 for the MD5, 2 separators and 5 for the file
    // name. This guards the sum, since a wrong length would test the wrong side of the limit.
    ASSERT_EQ(pushdown.JoinedText().size(), length);
    // The fields are filled by hand rather than by UnPackXML, so the size has to be set by hand
    // too.
    pushdown.m_head.m_size = static_cast<uint16_t>(8 + length);
    VornMsgDatagram out;
    if (length == 500) {
      ASSERT_GT(pushdown.Pack(out), 0u);
      EXPECT_EQ(out[4] & VORN_FLAG_COMPRESSED, 1);
      VornMsgPushdown back;
      ASSERT_TRUE(back.UnPack(out.data(), out.size()));
      EXPECT_EQ(back.urls, pushdown.urls);
    } else {
      EXPECT_EQ(pushdown.Pack(out), 0u);
    }
    // Built without Pack, which refuses the longer text: the receiver must hold the limit by
    // itself, whatever a sender puts on the wire.
    const std::vector<uint8_t> datagram = Datagram(VORN_MSG_PUSHDOWN, PushdownBody(pushdown.JoinedText()));
    VornMsgPushdown received;
    EXPECT_EQ(received.UnPack(datagram.data(), datagram.size()), length == 500);
  }
}

// A body that shrinks beyond the receivers' fifteenfold bound goes out plain, so it still arrives.
TEST(ServerNoticesTest, BodiesTooCompressibleToInflateGoOutPlain) {
  VornMsgPunish punish;
  punish.m_head.src = 1;
  punish.why = std::string(2000, 'w');
  punish.m_head.m_size = static_cast<uint16_t>(15 + punish.why.size());
  VornMsgDatagram out;
  // The exact size shows that the body was left as it is: 16 for the head, 15 fixed bytes and
  // 2,000 of text. Compressed, it would need to take at least 135 bytes to stay within
  // fifteenfold.
  ASSERT_EQ(punish.Pack(out), 16u + 2015u);
  EXPECT_EQ(out[4] & VORN_FLAG_COMPRESSED, 0);
  VornMsgPunish received;
  ASSERT_TRUE(received.UnPack(out.data(), out.size()));
  EXPECT_EQ(received.why, punish.why);
}

TEST(ServerNoticesTest, PushdownRefusalsAndNotices) {
  VornMsgPushdown pushdown;
  // With an empty text the body has just its 8 fixed bytes, which the reader treats as too short.
  std::vector<uint8_t> shortBody = Datagram(VORN_MSG_PUSHDOWN, PushdownBody(""));
  EXPECT_EQ(CaptureLog([&] { EXPECT_FALSE(pushdown.UnPack(shortBody.data(), shortBody.size())); }),
            Line(GBK("消息长度不够，解包成Pushdown对象失败")));

  // A size field that disagrees is reported, and the message is still read.
  std::vector<uint8_t> mismatch = Datagram(VORN_MSG_PUSHDOWN, PushdownBody("m#f#u"), false, 3);
  // The stated size is 3, but the reader goes by the real length of the datagram. This differs
  // from the fixed-size answers, where a wrong size field means refusal.
  EXPECT_EQ(CaptureLog([&] { EXPECT_TRUE(pushdown.UnPack(mismatch.data(), mismatch.size())); }),
            Line(GBK("pushdown消息长度和m_head.m_size不一致")));

  // A sender id of 0 is refused; the next text has a valid sender but an empty list of addresses.
  EXPECT_FALSE(
      pushdown.UnPackXML("<FromUID>0</FromUID>\n<MD5>m</MD5>\n<FILENAME>f</FILENAME>\n"
                         "<URLS><URL>u</URL>\n</URLS>\n"));
  EXPECT_FALSE(pushdown.UnPackXML("<FromUID>1</FromUID>\n<MD5>m</MD5>\n<FILENAME>f</FILENAME>\n<URLS/>\n"));
  ASSERT_TRUE(
      pushdown.UnPackXML("<FromUID>1</FromUID>\n<MD5>m</MD5>\n<FILENAME>f</FILENAME>\n"
                         "<URLS><URL>u</URL>\n</URLS>\n"));
  VornMsgDatagram out;
  EXPECT_EQ(pushdown.Pack(out), 0u) << "a push without a request number is not sent";
}

TEST(ServerAnswersTest, AckCardRefusesResultsAbove127AndWrongLengths) {
  VornMsgAckCard ack;
  // 0x80 is 128, the first value that a signed byte cannot hold as a positive number.
  std::vector<uint8_t> datagram = Datagram(VORN_MSG_ACK_CARD, {0x80});
  EXPECT_FALSE(ack.UnPack(datagram.data(), datagram.size()));
  datagram = Datagram(VORN_MSG_ACK_CARD, {1, 0});
  EXPECT_EQ(CaptureLog([&] { EXPECT_FALSE(ack.UnPack(datagram.data(), datagram.size())); }),
            Line(GBK("消息长度不对，解包成AckCardMsg失败")));
}

TEST(ServerAnswersTest, FixedSizeAnswersCheckTheirSizeField) {
  VornMsgChangeIP change;
  // The body has its correct 4 bytes and only the size field is wrong. This is refused without a
  // line, whereas the three-byte body further down is reported.
  std::vector<uint8_t> datagram = Datagram(VORN_MSG_CHANGE_IP, Hex("14 01 A8 C0"), false, 5);
  EXPECT_EQ(CaptureLog([&] { EXPECT_FALSE(change.UnPack(datagram.data(), datagram.size())); }), "");
  VornMsgAckNo ackNo;
  datagram = Datagram(VORN_MSG_ACK_NO, Hex("07 00 00 00"), false, 0);
  EXPECT_FALSE(ackNo.UnPack(datagram.data(), datagram.size()));
  datagram = Datagram(VORN_MSG_ACK_NO, Hex("07 00 00"));
  EXPECT_EQ(CaptureLog([&] { EXPECT_FALSE(ackNo.UnPack(datagram.data(), datagram.size())); }),
            Line(GBK("消息长度不对，解包AckReqNo失败")));
}

// count goes into the count byte and sites is how many records follow, so a test can announce
// records that are not there. After 9 leading bytes each record takes 48: 4 + 28 + 4 + 2 + 1 + 1 +
// 2 + 4 + 2.
std::vector<uint8_t> InfoListBody(int count, size_t sites, uint8_t fill = 0) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(10);
  writer.PutU32(20);
  writer.PutU8(static_cast<uint8_t>(count));
  for (size_t i = 0; i < sites; ++i) {
    writer.PutU32(static_cast<uint32_t>(5000 + i));
    // Names and numbers vary from record to record, which keeps the list from compressing beyond
    // the fifteenfold bound.
    writer.PutTextField("user" + std::to_string(i * 7919 % 1000), 28);
    writer.PutU32(static_cast<uint32_t>(i * 2654435761u));
    writer.PutU16(static_cast<uint16_t>(i * 31));
    writer.PutU8(2);
    writer.PutU8(fill);
    writer.PutU16(static_cast<uint16_t>(i));
    // These four bytes, at offset 42 of the record, are the ones BytesNoFieldCarriesAreIgnored
    // overwrites.
    writer.PutZeros(4);
    writer.PutU16(static_cast<uint16_t>(i * 13));
  }
  return body;
}

TEST(SiteListsTest, InfoListOfThreeSitesMustBe169Bytes) {
  VornMsgAckReqSites sites;
  std::vector<uint8_t> body = InfoListBody(3, 3);
  std::vector<uint8_t> datagram = Datagram(VORN_MSG_INFO_LIST, body);
  // 16 for the head, 9 before the records and 3 * 48 for the sites.
  ASSERT_EQ(datagram.size(), 169u);
  EXPECT_TRUE(sites.UnPack(datagram.data(), datagram.size()));
  EXPECT_EQ(sites.sites.size(), 3u);

  // The size field grows with the body, so the refusal comes from the length not matching three
  // records.
  body.push_back(0);
  datagram = Datagram(VORN_MSG_INFO_LIST, body);
  EXPECT_EQ(CaptureLog([&] { EXPECT_FALSE(sites.UnPack(datagram.data(), datagram.size())); }),
            Line(GBK("消息长度出错，解包成AckReqSites对象失败")) + "48site\n");

  // 24 bytes are the head and 8 more, one short of the 9 that come before the first record.
  datagram.resize(24);
  EXPECT_EQ(CaptureLog([&] { EXPECT_FALSE(sites.UnPack(datagram.data(), datagram.size())); }),
            Line(GBK("消息长度不够，解包成AckReqSites对象失败")));
}

// Counts are signed bytes: 101 to 127 would overflow the 100-entry records, 128 and up are negative.
TEST(SiteListsTest, CountsBeyondTheRecordAreRefused) {
  // The bodies really hold as many records as they announce, so for 101 and 127 the length is
  // right and the limit alone refuses them.
  for (int count : {100, 101, 127}) {
    VornMsgAckReqSites sites;
    const std::vector<uint8_t> info = Datagram(VORN_MSG_INFO_LIST, InfoListBody(count, count));
    CaptureLog([&] { EXPECT_EQ(sites.UnPack(info.data(), info.size()), count <= 100) << count; });

    // One byte for the count and 8 for each entry.
    std::vector<uint8_t> body(1 + 8 * count);
    body[0] = static_cast<uint8_t>(count);
    VornMsgStateList states;
    const std::vector<uint8_t> state = Datagram(VORN_MSG_STATE_LIST, body);
    CaptureLog([&] { EXPECT_EQ(states.UnPack(state.data(), state.size()), count <= 100) << count; });
  }
  VornMsgAckReqSites sites;
  const std::vector<uint8_t> negative = Datagram(VORN_MSG_INFO_LIST, InfoListBody(0x80, 0));
  CaptureLog([&] { EXPECT_FALSE(sites.UnPack(negative.data(), negative.size())); });
}

TEST(SiteListsTest, CompressedListsInflateWithinFifteenTimes) {
  VornMsgAckReqSites sites;
  const std::vector<uint8_t> body = InfoListBody(40, 40, 1);
  std::vector<uint8_t> datagram = Datagram(VORN_MSG_INFO_LIST, body, true);
  // These two checks guard the sample, not the reader: if the record layout changes and the list
  // compresses too well or hardly at all, they fail before the result can mislead.
  ASSERT_GE((datagram.size() - 16) * 15, body.size()) << "the sample must inflate within the bound";
  ASSERT_LT(datagram.size() - 16, body.size() / 2) << "the sample must compress";
  ASSERT_TRUE(sites.UnPack(datagram.data(), datagram.size()));
  EXPECT_EQ(sites.sites.size(), 40u);
  EXPECT_EQ(sites.sites[39].uid, 5039u);

  // 100 empty sites shrink far below a fifteenth of their size: a bomb, refused.
  std::vector<uint8_t> emptySites(9 + 48 * 100);
  // Byte 8 is the count, so apart from its compression this is a well-formed list of 100 sites.
  emptySites[8] = 100;
  datagram = Datagram(VORN_MSG_INFO_LIST, emptySites, true);
  // The division drops the remainder, so a result above 15 means at least sixteenfold.
  ASSERT_GT((9 + 48 * 100) / (datagram.size() - 16), 15u);
  EXPECT_EQ(CaptureLog([&] { EXPECT_FALSE(sites.UnPack(datagram.data(), datagram.size())); }), "uncompress error \n");

  // Flagged but not zlib data.
  datagram = Datagram(VORN_MSG_INFO_LIST, InfoListBody(1, 1));
  // Sets the flag by hand over a plain body, so the inflater is given bytes that are not a zlib
  // stream.
  datagram[4] = VORN_FLAG_COMPRESSED;
  CaptureLog([&] { EXPECT_FALSE(sites.UnPack(datagram.data(), datagram.size())); });

  std::vector<uint8_t> states = {30};
  // Each entry is a 4-byte id, low byte first, such as 0x3005 for i = 5, and a 4-byte state of
  // which just the first byte is set, here 35.
  for (uint8_t i = 0; i < 30; ++i) states.insert(states.end(), {i, 0x30, 0, 0, static_cast<uint8_t>(i * 7), 0, 0, 0});
  datagram = Datagram(VORN_MSG_STATE_LIST, states, true);
  VornMsgStateList list;
  ASSERT_TRUE(list.UnPack(datagram.data(), datagram.size()));
  EXPECT_EQ(list.entries.size(), 30u);
}

// Bytes that no field carries do not reach the text: the receiver in the head, the four unread
// bytes of a site record, and all but the first byte of a state (0x00000140 reports 64).
TEST(SiteListsTest, BytesNoFieldCarriesAreIgnored) {
  for (const char* name : {"info_list", "state_list"}) {
    // Points into the table that GoldenDatagrams returns, so that table must live on after the
    // loop.
    const GoldenDatagram* golden = nullptr;
    for (const GoldenDatagram& candidate : GoldenDatagrams()) {
      if (candidate.name == name) golden = &candidate;
    }
    ASSERT_NE(golden, nullptr) << name;
    std::vector<uint8_t> bytes = Hex(golden->bytesHex);
    // The two bytes are 0x04D2, low byte first.
    bytes[10] = 0xD2;  // des 1234
    bytes[11] = 0x04;
    if (golden->name == "info_list") {
      // The records start at 16 + 9 = 25 and at 25 + 48 = 73; the unread bytes are at offsets 42
      // to 45 in each. The sample must therefore hold at least two sites.
      for (size_t site : {25u, 73u}) std::fill(bytes.begin() + site + 42, bytes.begin() + site + 46, 0xAB);
    } else {
      // The head, the count byte and a 4-byte id put the first state at byte 21, so this is its
      // second byte.
      bytes[22] = 0x01;
    }
    // The expected text is that of the unchanged datagram, so a reader that took any of the
    // overwritten bytes into account would differ here.
    EXPECT_EQ(golden->read(bytes.data(), bytes.size()), golden->receivedText) << name;
  }
}

}  // namespace
