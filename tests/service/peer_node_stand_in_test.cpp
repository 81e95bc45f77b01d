// One real node against the heartbeat stand-in: its heartbeat is accepted, a user coming online
// is announced to it, it asks that user for a description through the server's relay, and the
// server's AckNo retires the message.

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "devnet/account_book.h"
#include "devnet/devnet_log.h"
#include "devnet/heartbeat_server.h"
#include "service/messages/signed_card.h"
#include "tests/service/peer_node_test_support.h"

using namespace svcxml;
using namespace nodetest;

namespace {

constexpr uint32_t kAlice = 10001;  // the node's user
constexpr uint32_t kBob = 10002;

class NodeAgainstStandIn : public NodeFixture {
 protected:
  void SetUp() override {
    NodeFixture::SetUp();
    SetDevnetLogSink([](const std::string&) {});
    for (const DevnetAccount& account : AccountBook::Defaults()) accounts.Add(account);
    ASSERT_TRUE(server.Start(0, 0));
    config.Set("HeartSvrFunPort", UIntToString(server.FunPort()));
    config.Set("HeartSvrCardPort", UIntToString(server.CardPort()));
    config.Set("Card", MakeCardText(kAlice, kLoopback, 0));
    node = std::make_unique<PeerNode>(Links());
    node->SetBindAddress("127.0.0.1");
    ASSERT_TRUE(node->Start(true));
    ASSERT_TRUE(Eventually([&] { return node->PeriodicPasses() >= 1; }));
  }
  void TearDown() override {
    if (node) node->Stop();
    server.Stop();
    SetDevnetLogSink(nullptr);
    NodeFixture::TearDown();
  }
  NetAddress Card() const { return NetAddress::SetHostOrder(kLoopback, server.CardPort()); }
  NetAddress Function() const { return NetAddress::SetHostOrder(kLoopback, server.FunPort()); }
  void StepPasses(int seconds) {
    for (int s = 0; s < seconds; ++s) {
      const uint64_t passes = node->PeriodicPasses();
      Step(1);
      ASSERT_TRUE(Eventually([&] { return node->PeriodicPasses() > passes; }));
    }
  }
  std::string BobsHeartbeat() {
    SignedCard card;
    card.Clear();
    card.SetUserId(kBob);
    card.SetIp(kLoopback);
    card.Sign();
    CardTicket ticket;
    ticket.CopyFromCard(card);
    ticket.Sign();
    return XmlMakeElement("UID", UIntToString(kBob)) + XmlMakeElement("Card", ticket.ToBase64()) + XmlMakeElement("Svr", "");
  }

  AccountBook accounts;
  HeartbeatServer server{accounts};
};

TEST_F(NodeAgainstStandIn, HeartbeatStateListAndARelayedDescriptionRequest) {
  StepPasses(30);  // the first heartbeat
  ASSERT_TRUE(Eventually([&] { return server.OnlineUsers().count(kAlice) == 1; }));
  ASSERT_TRUE(Eventually([&] { return node->LastHeartbeatAnswer() == Now(); }));  // CardOK

  UdpEndpoint bob;
  bob.SendPacked(Card(), BobsHeartbeat());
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
  EXPECT_EQ(request->from, Function());
  EXPECT_EQ(XmlGetValue(request->Text(), "FromUID"), UIntToString(kAlice));
  ASSERT_TRUE(Eventually([&] {
    auto record = node->FindPeerSlot(0);
    if (!record) return false;
    CriticalSectionGuard guard(record->lock);
    return record->sent.empty();
  }));
  auto texts = ui.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts[0].find("<NEWSTATE>64</NEWSTATE>"), std::string::npos);

  // A chat bob sends through the server reaches the node once, though the server acknowledges it.
  const std::string chat = Envelope(kBob, kAlice, 9001, XmlMakeElement("Text", "hello"), "Chat");
  bob.SendPacked(Function(), chat);
  bob.SendPacked(Function(), chat);
  ASSERT_TRUE(Eventually([&] { return !dispatch.Messages().empty(); }));
  EXPECT_EQ(server.Relayed(), 3);
  StepPasses(1);
  EXPECT_EQ(dispatch.Messages().size(), 1u);
  EXPECT_EQ(dispatch.Messages()[0].from, kBob);
}

}  // namespace
