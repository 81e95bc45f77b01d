// Queue, passive-connection and traversal messages: the queue refusal table, the address form,
// and the lengths and ranges that these kinds accept.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "fuzz/datagram_readers.h"
#include "service/messages/passive_messages.h"
#include "service/messages/queue_messages.h"
#include "service/messages/traversal_messages.h"
#include "tests/service/message_test_support.h"
#include "tests/service/peer_golden_datagrams.h"

namespace {

// Wraps the content in the envelope that every text here shares, so a test states only what it
// varies. The default time is a valid one; tests that need an invalid time pass kPeerWritten
// instead.
std::string Message(const std::string& cnt, const std::string& msgTp, const std::string& tm = kPeerCTime) {
  return PeerEnvelope("1234", "42", "7", cnt, tm, msgTp);
}

class QueueNatTest : public testing::Test {
 protected:
  // Holds the time zone for the length of each test, so that conversions between time text and
  // number do not vary with the machine's own zone.
  ScopedUtcTimeZone utc_;
};

// Each text is parsed and packed as one kind, and an empty datagram counts as refusal. Level,
// place and length each travel in one byte that must not be negative, so 0 to 127 is the range
// that packs.
TEST_F(QueueNatTest, QueueTextRefusalTable) {
  struct Case {
    const char* what;
    std::string text;
    bool ReqQueue;  // which kind reads it
    bool packs;
  };
  const auto req = [](const std::string& lev) {
    return Message("<Fun>ReqQueue</Fun>\n<Lev>" + lev + "</Lev>\n", "ToSvr");
  };
  const auto ack = [](const std::string& pos, const std::string& len) {
    return Message("<QueuePos>" + pos + "</QueuePos>\n<QueueLen>" + len + "</QueueLen>\n", "AckQueue");
  };
  // The values above 255 catch a check made after narrowing to a byte: 256 would become level 0
  // and 300 would become place 44, both of which look valid.
  const Case cases[] = {
      {"level 0", req("0"), true, true},
      {"level 127", req("127"), true, true},
      {"level 128", req("128"), true, false},
      {"level 200", req("200"), true, false},
      {"level 256 (low byte 0)", req("256"), true, false},
      {"level -1", req("-1"), true, false},
      {"level without a valid time", Message("<Fun>ReqQueue</Fun>\n<Lev>5</Lev>\n", "ToSvr", kPeerWritten), true,
       false},
      {"queue 0 of 127", ack("0", "127"), false, true},
      {"queue length 130", ack("0", "130"), false, false},
      {"place 128", ack("128", "1"), false, false},
      {"place 300 (low byte 44)", ack("300", "1"), false, false},
      {"answer without a valid time", Message("<QueuePos>1</QueuePos>\n", "AckQueue", kPeerWritten), false, false},
  };
  for (const Case& c : cases) {
    const VornMsgDatagram bytes =
        c.ReqQueue ? PackTextAs<VornMsgReqQueue>(c.text) : PackTextAs<VornMsgAckQueue>(c.text);
    EXPECT_EQ(!bytes.empty(), c.packs) << c.what;
  }

  const VornMsgDatagram five = PackTextAs<VornMsgReqQueue>(req("5"));
  // A 24-byte header and one level byte make 25, so the level sits at offset 24.
  ASSERT_EQ(five.size(), 25u);
  EXPECT_EQ(five[24], 5);
  // The Lock element that the download side writes has no field and is lost.
  EXPECT_EQ(PackTextAs<VornMsgReqQueue>(Message("<Fun>ReqQueue</Fun>\n<Lev>5</Lev>\n<Lock/>\n", "ToSvr")), five);

  const VornMsgDatagram noCode = PackTextAs<VornMsgAckQueue>(ack("2", "3"));
  ASSERT_EQ(noCode.size(), 30u);
  // Place and length take a byte each, then four bytes hold the code. The text had no ValidCode
  // element, which packs as zero rather than being refused.
  EXPECT_EQ(std::vector<uint8_t>(noCode.begin() + 24, noCode.end()), Hex("02 03 00 00 00 00"));
}

// Starts from known good datagrams and spoils one thing at a time. A wrong length is refused with
// a log line, while a bad header or payload value is refused silently, so the expected line is
// compared as well as the result.
TEST_F(QueueNatTest, QueueDatagramRefusalTable) {
  const std::string reqLine = GBK("消息长度不对，解包成QueueMsgg失败") + "\n";
  const std::string ackLine = GBK("消息长度不对，解包成AckQueueMsg失败") + "\n";
  const std::vector<uint8_t> req = PeerGoldenBytes("req_queue");
  const std::vector<uint8_t> ack = PeerGoldenBytes("ack_queue");
  // Takes the bytes by value, so each case changes its own copy and the good datagram stays intact
  // for the next one.
  const auto edit = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  std::vector<uint8_t> req26 = req;
  req26.push_back(0);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ReqQueue;
    bool accepted;
    std::string line;
  };
  // Offset 2 is the version, 3 the type, 14 the body size and 23 the top byte of the time, where
  // 0x80 sets the sign bit. A request must be exactly 25 bytes, so one more is refused just like
  // one less. A negative time is refused in a request but accepted in an answer.
  const Case cases[] = {
      {"24 bytes", std::vector<uint8_t>(req.begin(), req.end() - 1), true, false, reqLine},
      {"26 bytes", req26, true, false, reqLine},
      {"body size 10", edit(req, 14, 10), true, false, ""},
      {"type 100 to ReqQueue", edit(req, 3, 100), true, false, ""},
      {"version 0", edit(req, 2, 0), true, true, ""},
      {"version 1", edit(req, 2, 1), true, true, ""},
      {"version 3", edit(req, 2, 3), true, false, ""},
      {"version 0xFF", edit(req, 2, 0xFF), true, false, ""},
      {"negative level", edit(req, 24, 0x80), true, false, ""},
      {"negative time", edit(req, 23, 0x80), true, false, ""},
      {"29 bytes", std::vector<uint8_t>(ack.begin(), ack.end() - 1), false, false, ackLine},
      {"negative place", edit(ack, 24, 0xFF), false, false, ""},
      {"negative length", edit(ack, 25, 0x80), false, false, ""},
      {"answer with a negative time", edit(ack, 23, 0x80), false, true, ""},
  };
  for (const Case& c : cases) {
    bool accepted = false;
    const std::string output = CaptureLog([&] {
      accepted = c.ReqQueue ? ReadDatagramAs<VornMsgReqQueue>(c.bytes.data(), c.bytes.size()).has_value()
                            : ReadDatagramAs<VornMsgAckQueue>(c.bytes.data(), c.bytes.size()).has_value();
    });
    EXPECT_EQ(accepted, c.accepted) << c.what;
    EXPECT_EQ(output, c.line) << c.what;
  }
}

// The place is never set and must still be written, as 0. The searched text runs from the opening
// to the closing Cnt tag, so an added, missing or reordered element fails the test.
TEST_F(QueueNatTest, AckQueueTextHoldsExactlyItsThreeElements) {
  VornMsgAckQueue answer;
  answer.queueLen = 3;
  answer.validCode = 7;
  EXPECT_NE(answer.PackXML().find("<Cnt><QueuePos>0</QueuePos>\n<QueueLen>3</QueueLen>\n<ValidCode>7</ValidCode>\n"
                                  "</Cnt>\n"),
            std::string::npos);
}

// 192.168.1.20 lies on the wire as 20, 1, 168, 192 and is written as the decimal of the number
// whose top byte is 192, above 2^31.
TEST_F(QueueNatTest, AddressFormOnTheWireAndInText) {
  // The unsigned factors matter: 192 * 16777216 is 3221225472, which does not fit a signed 32-bit
  // int.
  const uint32_t address = 192u * 16777216u + 168u * 65536u + 1u * 256u + 20u;
  ASSERT_EQ(address, 3232235796u);

  VornMsgReqTraversal request;
  ASSERT_TRUE(request.UnPackXML(Message("<Fun>ReqTraversal</Fun>\n<GateIP>3232235796</GateIP>\n", "ToSvr")));
  EXPECT_EQ(request.nat.gateIp, address);
  VornMsgDatagram bytes;
  ASSERT_EQ(request.Pack(bytes), 45u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 24, bytes.begin() + 28), (std::vector<uint8_t>{20, 1, 168, 192}));

  VornMsgReqTraversal read;
  ASSERT_TRUE(read.UnPack(bytes.data(), bytes.size()));
  // Printing the field as a signed number would give -1062731500 here, so this guards the way back
  // to text too.
  EXPECT_NE(read.PackXML().find("<GateIP>3232235796</GateIP>"), std::string::npos);

  VornMsgPassive passive;
  // The largest 32-bit value must be read whole, neither refused nor clipped to the signed
  // maximum.
  ASSERT_TRUE(passive.UnPackXML(Message("<Fun>Passive</Fun>\n<IP>4294967295</IP>\n", "ToSvr")));
  EXPECT_EQ(passive.ip, 0xFFFFFFFFu);
}

TEST_F(QueueNatTest, TraversalTextsWithoutOptionalElementsPackWithZeros) {
  const VornMsgDatagram bare = PackTextAs<VornMsgReqTraversal>(Message("<Fun>ReqTraversal</Fun>\n", "ToSvr"));
  ASSERT_EQ(bare.size(), 45u);
  // The 21 bytes after the 24-byte header are all the optional fields. Each must be zero when its
  // element is absent, not left over from memory.
  EXPECT_EQ(std::vector<uint8_t>(bare.begin() + 24, bare.end()), std::vector<uint8_t>(21, 0));
  const VornMsgDatagram reuse =
      PackTextAs<VornMsgReqTraversal>(Message("<Fun>ReqTraversal</Fun>\n<Reuse>1</Reuse>\n", "ToSvr"));
  ASSERT_EQ(reuse.size(), 45u);
  // Reuse is the last byte of the datagram, 24 + 20.
  EXPECT_EQ(reuse[44], 1);
}

// The shortest accepted lengths are 45 bytes for ReqTraversal and 43 for AckNatInfo. Unlike the
// queue request, which must match its length exactly, these kinds accept a longer datagram.
TEST_F(QueueNatTest, TraversalLengthsShortOnesRefusedLongerOnesTrimmed) {
  struct Case {
    const char* name;
    size_t length;
    bool accepted;
    bool line;
  };
  const std::vector<uint8_t> traversal = PeerGoldenBytes("req_traversal");
  const std::vector<uint8_t> natInfo = PeerGoldenBytes("ack_nat_info");
  const Case cases[] = {
      {"req_traversal", 23, false, true}, {"req_traversal", 24, false, true}, {"req_traversal", 44, false, true},
      {"req_traversal", 45, true, false}, {"req_traversal", 46, true, false}, {"ack_nat_info", 23, false, true},
      {"ack_nat_info", 42, false, true},  {"ack_nat_info", 43, true, false},  {"ack_nat_info", 44, true, false},
  };
  for (const Case& c : cases) {
    const bool isTraversal = std::string(c.name) == "req_traversal";
    std::vector<uint8_t> bytes = isTraversal ? traversal : natInfo;
    // The same call cuts the datagram for the short cases and pads it for the long ones.
    bytes.resize(c.length, 0x5A);  // longer datagrams end in a byte that must be ignored
    bool accepted = false;
    std::optional<std::string> text;
    const std::string output = CaptureLog([&] {
      text = isTraversal ? ReadDatagramAs<VornMsgReqTraversal>(bytes.data(), bytes.size())
                         : ReadDatagramAs<VornMsgAckNatInfo>(bytes.data(), bytes.size());
      accepted = text.has_value();
    });
    EXPECT_EQ(accepted, c.accepted) << c.name << " " << c.length;
    const std::string line = (isTraversal ? GBK("ReqTraversal消息长度不对") : GBK("AckNatInfo消息长度不对")) + "\n";
    EXPECT_EQ(output, c.line ? line : "") << c.name << " " << c.length;
    if (accepted) {
      // The text must match the golden one with and without the extra byte, which shows that the
      // padding did not leak into a field.
      EXPECT_EQ(*text, PeerGolden(c.name).receivedText);
    }
  }
}

TEST_F(QueueNatTest, PassiveChecksItsBodySizeAckPassiveDoesNot) {
  std::vector<uint8_t> passive = PeerGoldenBytes("passive");
  // A body size that does not match makes Passive fail although its length is right. AckPassive
  // below accepts even 0x99 in the same place.
  passive[14] = 17;
  EXPECT_FALSE(ReadDatagramAs<VornMsgPassive>(passive.data(), passive.size()).has_value());
  std::vector<uint8_t> ack = PeerGoldenBytes("ack_passive");
  ack[14] = 0x99;
  EXPECT_TRUE(ReadDatagramAs<VornMsgAckPassive>(ack.data(), ack.size()).has_value());

  // Both buffers still carry their altered body size, and the last two calls read AckPassive bytes
  // as other kinds. Each call still reports its own length line, so a short datagram is named as
  // such whatever else is wrong with it. The lines are compared as one text, which also fixes
  // their order and allows no extra ones.
  const std::string lines = CaptureLog([&] {
    EXPECT_FALSE(ReadDatagramAs<VornMsgPassive>(passive.data(), 33).has_value());
    EXPECT_FALSE(ReadDatagramAs<VornMsgAckPassive>(ack.data(), 19).has_value());
    EXPECT_FALSE(ReadDatagramAs<VornMsgPassiveConn>(ack.data(), 19).has_value());
    EXPECT_FALSE(ReadDatagramAs<VornMsgReqNatInfo>(ack.data(), 19).has_value());
  });
  EXPECT_EQ(lines, GBK("消息长度不对，解包成PassiveMsg失败") + "\n" + GBK("消息长度不对，解包成AckPassiveMsg失败") +
                       "\n" + GBK("消息长度不对，解包PassiveTcpConnection失败") + "\n" +
                       GBK("消息长度不对，解包ReqNatInfo失败") + "\n");
}

// All five texts carry the same invalid time, so the differing results come from the kind alone.
// The two traversal kinds at the end must go on accepting it.
TEST_F(QueueNatTest, OnlyPassiveKindsAndReqNatInfoNeedAValidTime) {
  const std::string bad = kPeerWritten;
  EXPECT_FALSE(VornMsgPassive().UnPackXML(Message("<Fun>Passive</Fun>\n<Port>1</Port>\n", "ToSvr", bad)));
  EXPECT_FALSE(VornMsgPassiveConn().UnPackXML(Message("<Fun>PassiveConn</Fun>\n<Port>1</Port>\n", "ToSvr", bad)));
  EXPECT_FALSE(VornMsgReqNatInfo().UnPackXML(Message("<Fun>ReqNatInfo</Fun>\n", "ToSvr", bad)));
  EXPECT_TRUE(VornMsgReqTraversal().UnPackXML(Message("<Fun>ReqTraversal</Fun>\n", "ToSvr", bad)));
  EXPECT_TRUE(VornMsgAckNatInfo().UnPackXML(Message("", "AckNatInfo", bad)));
}

// Ports must fit 16 bits and the other values 8, and a number that does not fit is refused instead
// of wrapped. Wrapping would turn 65536 into 0, 70000 into 4464 and 259 into 3, all of which look
// like ordinary values. UPnP appears twice because its width differs: a 16-bit port in
// ReqTraversal, an 8-bit flag in AckNatInfo.
TEST_F(QueueNatTest, PortsAndClassesThatDoNotFitTheirFieldsAreRefused) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the readers below capture nothing. Each one
    // parses into a fresh message, so no case sees values from another.
    bool (*read)(const std::string& text);
    std::string element;
    std::string fits;
    std::string tooBig;
  };
  const auto passive = [](const std::string& text) { return VornMsgPassive().UnPackXML(text); };
  const auto conn = [](const std::string& text) { return VornMsgPassiveConn().UnPackXML(text); };
  const auto traversal = [](const std::string& text) { return VornMsgReqTraversal().UnPackXML(text); };
  const auto natInfo = [](const std::string& text) { return VornMsgAckNatInfo().UnPackXML(text); };
  const Case cases[] = {
      {"Passive port", passive, "Port", "65535", "65536"},
      {"PassiveConn port", conn, "Port", "65535", "70000"},
      {"public port", traversal, "PublicPort", "65535", "65536"},
      {"private port", natInfo, "PrivatePort", "65535", "65536"},
      {"filter", traversal, "Filter", "255", "256"},
      {"port map", natInfo, "PortMap", "255", "259"},
      {"traversal UPnP port", traversal, "UPnP", "65535", "65536"},
      {"reuse", traversal, "Reuse", "255", "257"},
      {"NAT info UPnP flag", natInfo, "UPnP", "255", "256"},
  };
  for (const Case& c : cases) {
    const auto text = [&](const std::string& value) {
      // The same envelope serves every kind, with the default valid time that the passive kinds
      // need. The accepted value is checked first, so the refusals that follow can only come from
      // the number.
      return Message("<" + c.element + ">" + value + "</" + c.element + ">\n", "AckNatInfo");
    };
    EXPECT_TRUE(c.read(text(c.fits))) << c.what;
    EXPECT_FALSE(c.read(text(c.tooBig))) << c.what;
    EXPECT_FALSE(c.read(text("-1"))) << c.what;
  }
}

}  // namespace
