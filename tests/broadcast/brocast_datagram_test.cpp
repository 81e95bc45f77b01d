// The broadcast datagrams: what each message holds, and which received payloads are taken.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "broadcast/brocast_datagram.h"
#include "common/text_codec.h"
#include "tests/support/default_keys.h"

namespace {

TEST(BrocastDatagram, MessagesHoldTheirElementsInOrder) {
  const std::string m = kBrocastMarker;
  EXPECT_EQ(m.size(), 14u);
  EXPECT_EQ(BrocastServerMessage("LOGINMSG", 42, "OrvikVorn 2009.3.26"),
            m + "<TYPE>LOGINMSG</TYPE>\n<UID>42</UID>\n<VERSION>OrvikVorn 2009.3.26</VERSION>\n");
  // An empty value is written as a self-closing element, so VERSION is still present.
  EXPECT_EQ(BrocastServerMessage("LOGOUTMSG", 0, ""), m + "<TYPE>LOGOUTMSG</TYPE>\n<UID>0</UID>\n<VERSION/>\n");
  // 4294967295 is the largest 32-bit unsigned value; handling the window number as signed would
  // print -1 here, whereas LEVEL below is signed and does print -1.
  EXPECT_EQ(BrocastVersionQuestion(7, 4294967295u),
            m + "<PEERMSGTYPE>GETVERSION</PEERMSGTYPE>\n<UID>7</UID>\n<SID>4294967295</SID>\n");
  const BrocastIdentity self{9, "", "10.0.0.5", -1, "v1"};
  EXPECT_EQ(BrocastVersionAnswer(self, "65537"),
            m + "<PEERMSGTYPE>MYVERSION</PEERMSGTYPE>\n<UID>9</UID>\n<VERSION>v1</VERSION>\n<LEVEL>-1</LEVEL>\n"
                "<IP>10.0.0.5</IP>\n<NICKNAME/>\n<SID>65537</SID>\n");
  EXPECT_EQ(BrocastServerBroadcast("BROURL", "http://x/"),
            m + "<MSGTYPE>BROURL</MSGTYPE>\n<MSGVALUE>http://x/</MSGVALUE>\n");
}

TEST(BrocastDatagram, ReceivedPayloadsAreTakenOnlyWithTheMarker) {
  const std::string m = kBrocastMarker;
  struct Case {
    std::string payload;
    bool taken;
  };
  // The plain text is 14 + 1400 = 1414 characters, and encoding lengthens it. The assertion below
  // keeps the encoded form within the limit, otherwise the case expecting acceptance would fail
  // for its size alone.
  const std::string longest = testsupport::DefaultCodec().Encode(m + std::string(1400, 'x'));
  ASSERT_LE(longest.size(), kMaxBrocastPayload);
  // One character short of the 14-character marker is refused. In the last case the zero byte is
  // added as its own string, because inside a literal it would cut off "trailing"; the text before
  // it must still be taken.
  const std::vector<Case> cases = {
      {testsupport::DefaultCodec().Encode(m + "<MSGTYPE>A</MSGTYPE>\n"), true},
      {testsupport::DefaultCodec().Encode("noise before " + m + "<A>1</A>\n"), true},  // the marker may stand anywhere
      {testsupport::DefaultCodec().Encode("<MSGTYPE>A</MSGTYPE>\n"), false},
      {testsupport::DefaultCodec().Encode(m.substr(0, 13)), false},
      {m + "<A>1</A>", false},  // not encoded
      {"", false},
      {longest, true},
      {testsupport::DefaultCodec().Encode(m + std::string(1600, 'x')), false},  // longer than 2,047 bytes
      {testsupport::DefaultCodec().Encode(m + "<A>1</A>\n") + std::string(1, '\0') + "trailing", true},
  };
  for (const Case& c : cases) {
    // The size is passed explicitly, so bytes after a zero byte reach the decoder too. Only
    // acceptance is compared, not the decoded text.
    EXPECT_EQ(DecodeBrocast(testsupport::DefaultCodec(), c.payload.data(), c.payload.size()).has_value(), c.taken)
        << c.payload.size();
  }
}

}  // namespace
