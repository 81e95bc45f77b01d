// The admission codes: drawn at random (never the time, which a peer could guess), carried intact
// by both forms of the AckQueue message, the same for a user admitted again while valid, and
// accepted only from the admitted user presenting its own code before it expires.

#include "service/transfer/admission_table.h"

#include <gtest/gtest.h>

#include <set>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "service/messages/queue_messages.h"
#include "service/transfer/upload_queue.h"
#include "tests/service/peer_node_test_support.h"

namespace {

class AdmissionTableTest : public ::testing::Test {
 protected:
  void SetUp() override { clock_.SetScale(0); }

  platform::Clock clock_;
  AdmissionTable table{clock_};
};

TEST_F(AdmissionTableTest, CodesAreRandomNotTheTime) {
  std::set<uint32_t> codes;
  const uint32_t now = static_cast<uint32_t>(clock_.WallSeconds());
  for (uint32_t uid = 1; uid <= 64; ++uid) {
    const uint32_t code = table.Admit(uid);
    EXPECT_NE(code, 0u);
    EXPECT_LE(code, 0x7FFFFFFFu);
    EXPECT_NE(code, now);
    codes.insert(code);
  }
  // 64 users admitted in the same second of a frozen clock still get 64 different codes.
  EXPECT_EQ(codes.size(), 64u);
  // Another server admitting the same user at the same moment does not hand out the same code.
  AdmissionTable other(clock_);
  EXPECT_NE(other.Admit(1), table.Admit(1));
}

TEST_F(AdmissionTableTest, OnlyTheAdmittedUserWithItsOwnCodeIsAccepted) {
  const uint32_t code = table.Admit(2002);
  const uint32_t otherCode = table.Admit(3003);
  EXPECT_TRUE(table.Check(2002, code));
  EXPECT_FALSE(table.Check(2002, otherCode));
  EXPECT_FALSE(table.Check(3003, code));
  EXPECT_FALSE(table.Check(4004, code));  // never admitted
  // A peer built to the plain protocol presents its user id as the check word.
  EXPECT_FALSE(table.Check(2002, 2002));
  EXPECT_FALSE(table.Check(2002, 0));
}

TEST_F(AdmissionTableTest, AdmittedAgainWhileValidKeepsTheCodeAndItsTime) {
  const uint32_t code = table.Admit(2002);
  clock_.Step(AdmissionTable::kValidMs - 1000);
  EXPECT_EQ(table.Admit(2002), code);
  // The second admission restarted the time: the code is still good one period after the first.
  clock_.Step(2000);
  EXPECT_TRUE(table.Check(2002, code));
}

TEST_F(AdmissionTableTest, AnAdmissionExpires) {
  const uint32_t code = table.Admit(2002);
  table.Admit(3003);
  clock_.Step(AdmissionTable::kValidMs);
  EXPECT_TRUE(table.Check(2002, code));
  clock_.Step(1);
  EXPECT_FALSE(table.Check(2002, code));
  // Admitted again after expiry: a fresh code; the other expired admission is dropped.
  const uint32_t fresh = table.Admit(2002);
  EXPECT_NE(fresh, 0u);
  EXPECT_TRUE(table.Check(2002, fresh));
  EXPECT_EQ(table.Size(), 1u);
}

// What the downloader gets is what it presents: the code survives the text form and the packed
// form of the AckQueue message.
TEST_F(AdmissionTableTest, TheCodeTravelsIntactInAckQueue) {
  for (uint32_t uid = 1; uid <= 32; ++uid) {
    const uint32_t code = table.Admit(uid);
    VornMsgAckQueue message;
    ASSERT_TRUE(message.UnPackXML(nodetest::Envelope(1001, uid, 1, UploadQueue::AdmissionBody(3, code), "AckQueue")));
    VornMsgDatagram datagram;
    const size_t length = message.Pack(datagram);
    VornMsgAckQueue received;
    ASSERT_TRUE(received.UnPack(datagram.data(), length));
    EXPECT_EQ(received.validCode, code);
    EXPECT_EQ(StringToUInt(svcxml::XmlGetValue(received.PackXML(), "ValidCode")), code);
  }
}

}  // namespace
