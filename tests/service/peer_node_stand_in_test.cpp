// One real node against the heartbeat stand-in: its heartbeat is accepted, a user coming online
// is announced to it, it asks that user for a description through the server's relay, and the
// user's AckNo, handed back by the server, retires the message.

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "devnet/heartbeat_server.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/service/stand_in_node_fixture.h"

using namespace svcxml;
using namespace nodetest;

namespace {

constexpr uint32_t kAlice = 10001;  // the node's user
constexpr uint32_t kBob = 10002;

class NodeAgainstStandIn : public StandInNodeFixture {
 protected:
  NodeAgainstStandIn() : StandInNodeFixture(kAlice) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StandInNodeFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(RunNode(Links()));
  }
  NetAddress Card() const { return NetAddress::SetHostOrder(kLoopback, server.CardPort()); }
  NetAddress Function() const { return NetAddress::SetHostOrder(kLoopback, server.FunPort()); }
};

TEST_F(NodeAgainstStandIn, HeartbeatStateListAndARelayedDescriptionRequest) {
  StepPasses(30);  // the first heartbeat
  ASSERT_TRUE(Eventually([&] { return server.OnlineUsers().count(kAlice) == 1; }));
  ASSERT_TRUE(Eventually([&] { return node->LastHeartbeatAnswer() == Now(); }));  // CardOK

  UdpEndpoint bob;
  bob.SendPacked(Card(), LoopbackHeartbeat(kBob));
  ASSERT_TRUE(Eventually([&] { return node->ReportedState(kBob) == 64; }));

  // The node asks bob for a description; the server relays it and acknowledges it to the node.
  std::optional<Datagram> request;
  for (auto datagram = bob.Receive(); datagram; datagram = bob.Receive()) {
    if (datagram->Type() == VORN_MSG_REQ_DESCRIBE) {
      request = datagram;
      break;
    }
  }
  ASSERT_TRUE(request);
  EXPECT_EQ(request->from, Card());
  EXPECT_EQ(XmlGetValue(request->Text(), "FromUID"), UIntToString(kAlice));
  bob.SendPacked(Function(), XmlMakeElement("UID", UIntToString(kBob)) +
                                 XmlMakeElement("AckNo", XmlGetValue(request->Text(), "ReqNo")) +
                                 XmlMakeElement("ToUID", UIntToString(kAlice)));
  ASSERT_TRUE(Eventually([&] {
    auto record = node->FindPeerSlot(0);
    if (!record) return false;
    return record->Snapshot().sent.empty();
  }));
  auto texts = ui.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts[0].find("<NEWSTATE>64</NEWSTATE>"), std::string::npos);

  // A chat bob sends twice through the server reaches the node once; both copies are acknowledged
  // to bob through the server.
  const std::string chat = Envelope(kBob, kAlice, 9001, XmlMakeElement("Text", "hello"), "Chat");
  bob.SendPacked(Function(), chat);
  bob.SendPacked(Function(), chat);
  int acks = 0;
  while (acks < 2) {
    auto datagram = bob.Receive();
    if (!datagram) break;
    if (datagram->Type() == VORN_MSG_ACK_NO && XmlGetValue(datagram->Text(), "AckNo") == "9001") ++acks;
  }
  EXPECT_EQ(acks, 2);
  EXPECT_EQ(server.Relayed(), 3);
  // The acknowledgement goes out before the message is handed on.
  ASSERT_TRUE(Eventually([&] { return !dispatch.Messages().empty(); }));
  ASSERT_EQ(dispatch.Messages().size(), 1u);
  EXPECT_EQ(dispatch.Messages()[0].from, kBob);
}

}  // namespace
