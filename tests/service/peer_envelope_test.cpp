// The peer message envelope and its two time stamp forms.

#include <string>

#include <gtest/gtest.h>

#include "service/messages/peer_envelope.h"
#include "service/messages/server_notices.h"
#include "tests/service/message_test_support.h"

namespace {

class PeerEnvelopeTest : public testing::Test {
 protected:
  ScopedUtcTimeZone utc_;
};

TEST_F(PeerEnvelopeTest, TimeStampForms) {
  EXPECT_EQ(FormatMsgTime(1173344703), "2007-03-08 09:05:03 ");
  struct Case {
    const char* text;
    int32_t seconds;
  } cases[] = {
      {"Thu Mar  8 09:05:03 2007", 1173344703},  // one-digit day padded with a blank
      {"Sat Dec 31 23:59:59 2005", 1136073599},
      {"Thu Jan  1 00:00:00 1970", 0},
      {"2007-03-08 09:05:03 ", -1},  // the written form does not read back
      {"Fri Dec 13 20:45:53 1901", -1},
      {"Tue Jan 19 03:14:08 2038", -1},  // one past what 32 signed bits hold
      {"", -1},
      {"Thu", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMsgTime(c.text), c.seconds) << c.text;
}

TEST_F(PeerEnvelopeTest, EnvelopeLayout) {
  VornMsgHead head(VORN_MSG_CHAT, 8);
  head.src = 10;
  head.des = 20;
  const std::string cnt = MakeFunElement("ReqDir");
  EXPECT_EQ(PackEnvelopeXML(head, 3, cnt, 1173344703, VORN_REQUEST_MSGTP),
            "<UID>10</UID>\n<ReqNo>3</ReqNo>\n<Cmd>Msg</Cmd>\n<FromUID>10</FromUID>\n<ToUID>20</ToUID>\n"
            "<Msg><Cnt><Fun>ReqDir</Fun>\n</Cnt>\n<Tm>2007-03-08 09:05:03 </Tm>\n<MsgTp>ToSvr</MsgTp>\n</Msg>\n");
  EXPECT_EQ(PackEnvelopeXML(head, 3, "", std::nullopt, "AddFriend"),
            "<UID>10</UID>\n<ReqNo>3</ReqNo>\n<Cmd>Msg</Cmd>\n<FromUID>10</FromUID>\n<ToUID>20</ToUID>\n"
            "<Msg><Cnt/>\n<MsgTp>AddFriend</MsgTp>\n</Msg>\n");
}

TEST_F(PeerEnvelopeTest, ReaderTakesFromUidAndMissingValuesAsZero) {
  VornMsgEnvelope envelope = UnPackEnvelopeXML("<UID>5</UID>\n<FromUID>6</FromUID>\n<ReqNo>-2</ReqNo>\n");
  EXPECT_EQ(envelope.src, 6u);
  EXPECT_EQ(envelope.des, 0u);
  EXPECT_EQ(envelope.reqNo, 0xFFFFFFFEu);
  EXPECT_EQ(envelope.tm, -1);
}

// Every element is searched from the start of the whole text, so a value holding a later
// element's start tag takes that element's place.
TEST_F(PeerEnvelopeTest, ValueHoldingALaterStartTag) {
  VornMsgPunish punish;
  ASSERT_TRUE(
      punish.UnPackXML("<FromUID>1</FromUID>\n<why>x<Tm>Thu Mar  8 09:05:03 2007</why>\n"
                       "<Tm>Sat Dec 31 23:59:59 2005</Tm>\n"));
  EXPECT_EQ(punish.tm, 1173344703);
  EXPECT_EQ(punish.why, "x<Tm>Thu Mar  8 09:05:03 2007");
}

// A text made from a received datagram carries the written form, which reads as no time.
TEST_F(PeerEnvelopeTest, WrittenTextDoesNotKeepItsTime) {
  VornMsgUnPunish unpunish;
  unpunish.m_head.src = 1;
  unpunish.tm = 1173344703;
  VornMsgUnPunish again;
  ASSERT_TRUE(again.UnPackXML(unpunish.PackXML()));
  EXPECT_EQ(again.tm, -1);
}

}  // namespace
