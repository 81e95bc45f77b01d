// The handler of received datagrams: acknowledgements, repeats, the heartbeat server's control
// messages and StateList, and what the node sends the server for the command server.

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/network_adapters.h"
#include "service/messages/signed_card.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/support/card_text.h"

using namespace svcxml;
using namespace nodetest;

namespace {

const std::string kReqDescribe = XmlMakeElement("Fun", "ReqDescribe");

class NodeMessages : public NodeFixture {
 protected:
  void SetUp() override {
    NodeFixture::SetUp();
    OpenNode();
  }
  // Whether a question about the user goes to the server: a UserInfo naming him alone (n, then
  // the ids after the head).
  bool AsksServerOf(uint32_t uid) {
    function.Drain();
    node->RequestUserInfo({uid}, false);
    const auto sent = function.Drain();
    if (sent.size() != 1 || sent[0].Type() != VORN_MSG_USER_INFO || sent[0].bytes.size() != 21) return false;
    const std::vector<uint8_t>& bytes = sent[0].bytes;
    return bytes[16] == 1 &&
           static_cast<uint32_t>(bytes[17] | bytes[18] << 8 | bytes[19] << 16 | bytes[20] << 24) == uid;
  }
};

TEST_F(NodeMessages, AcknowledgesInTheFormTheMessageCameIn) {
  UdpEndpoint peer;
  Deliver(peer.Address(), Envelope(2002, kMyUid, 41, kReqDescribe, "ToSvr"));
  auto textAck = peer.Receive();
  ASSERT_TRUE(textAck);
  EXPECT_FALSE(textAck->IsPacked());
  EXPECT_EQ(textAck->Text(),
            XmlMakeElement("UID", "1001") + XmlMakeElement("AckNo", "41") + XmlMakeElement("ToUID", "2002"));

  DeliverPacked(peer.Address(), Envelope(2002, kMyUid, 42, kReqDescribe, "ToSvr"));
  auto packedAck = peer.Receive();
  ASSERT_TRUE(packedAck);
  EXPECT_EQ(packedAck->Type(), VORN_MSG_ACK_NO);
  EXPECT_EQ(XmlGetValue(packedAck->Text(), "AckNo"), "42");

  auto messages = dispatch.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].from, 2002u);
  EXPECT_EQ(messages[0].version, 1);
  EXPECT_EQ(messages[1].version, 2);
  EXPECT_EQ(messages[1].address, peer.Address());
  EXPECT_EQ(XmlGetValue(messages[1].message, "MsgTp"), "ToSvr");
}

TEST_F(NodeMessages, RelayedMessageAcknowledgedTwiceDispatchedOnce) {
  const std::string relayed = Envelope(3003, kMyUid, 500, kReqDescribe, "ToSvr");
  DeliverPacked(function.Address(), relayed);
  DeliverPacked(function.Address(), relayed);
  auto acks = function.Drain();
  ASSERT_EQ(acks.size(), 2u);
  for (const auto& ack : acks) EXPECT_EQ(XmlGetValue(ack.Text(), "AckNo"), "500");
  auto messages = dispatch.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].from, 3003u);            // the envelope's FromUID
  EXPECT_EQ(messages[0].address, NetAddress{});  // relayed: no address
  EXPECT_EQ(node->FindPeerSlot(3003), nullptr);  // the relay teaches no address

  // Ten newer numbers push 500 out of the ring; then it counts as new again.
  for (uint32_t n = 501; n <= 510; ++n)
    DeliverPacked(function.Address(), Envelope(3003, kMyUid, n, kReqDescribe, "ToSvr"));
  EXPECT_EQ(dispatch.Messages().size(), 11u);
  DeliverPacked(function.Address(), relayed);
  EXPECT_EQ(dispatch.Messages().size(), 12u);
}

// Every node counts its numbers up from the time it started: two senders' relayed messages with
// one number are two messages (the second was dropped, a queue answer among them).
TEST_F(NodeMessages, RelayedNumbersOfDifferentSendersDoNotMeet) {
  DeliverPacked(function.Address(), Envelope(3003, kMyUid, 600, kReqDescribe, "ToSvr"));
  DeliverPacked(function.Address(), Envelope(4004, kMyUid, 600, kReqDescribe, "ToSvr"));
  DeliverPacked(function.Address(), Envelope(4004, kMyUid, 600, kReqDescribe, "ToSvr"));
  EXPECT_EQ(function.Drain().size(), 3u);
  const auto messages = dispatch.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].from, 3003u);
  EXPECT_EQ(messages[1].from, 4004u);
}

TEST_F(NodeMessages, DirectRepeatsUseThePeersOwnRing) {
  UdpEndpoint peer;
  const std::string message = Envelope(2002, kMyUid, 7, kReqDescribe, "ToSvr");
  Deliver(peer.Address(), message);
  Deliver(peer.Address(), message);
  EXPECT_EQ(peer.Drain().size(), 2u);
  EXPECT_EQ(dispatch.Messages().size(), 1u);
  // The same number relayed by the server is another ring.
  Deliver(function.Address(), message);
  EXPECT_EQ(dispatch.Messages().size(), 2u);
}

TEST_F(NodeMessages, NumberZeroOrMissingIsTakenForARepeatWhileTheRingHoldsZeros) {
  UdpEndpoint peer;
  Deliver(peer.Address(), Envelope(2002, kMyUid, 0, kReqDescribe, "ToSvr"));
  auto ack = peer.Receive();
  ASSERT_TRUE(ack);
  EXPECT_EQ(XmlGetValue(ack->Text(), "AckNo"), "0");
  std::string unnumbered = Envelope(2002, kMyUid, 0, kReqDescribe, "ToSvr");
  XmlRemoveElement(unnumbered, "ReqNo");
  Deliver(peer.Address(), unnumbered);
  EXPECT_FALSE(peer.Receive(100));
  EXPECT_TRUE(dispatch.Messages().empty());
}

TEST_F(NodeMessages, PeersWithoutAUsableIdAreDroppedBeforeAnyAnswer) {
  UdpEndpoint peer;
  for (uint32_t uid : {0u, 30000000u, 4000000000u}) {
    Deliver(peer.Address(), Envelope(uid, kMyUid, 9, kReqDescribe, "ToSvr"));
  }
  EXPECT_FALSE(peer.Receive(100));
  EXPECT_TRUE(dispatch.Messages().empty());
  EXPECT_EQ(node->Peers().Size(), 0u);
}

TEST_F(NodeMessages, CardOkRefreshesTheAnswerTimeOnly) {
  const uint32_t before = node->LastHeartbeatAnswer();
  Step(100);
  EXPECT_EQ(node->LastHeartbeatAnswer(), before);
  Deliver(card.Address(), XmlMakeElement("CardOK", ""));
  EXPECT_EQ(node->LastHeartbeatAnswer(), before + 100);
  EXPECT_EQ(login.GetLoginState(), kLoginDone);
  EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(NodeMessages, ErrFromTheFunctionAddressLosesTheLoginButNotFromTheCardAddress) {
  Deliver(card.Address(), XmlMakeElement("Err", "CardErr"));
  EXPECT_EQ(login.GetLoginState(), kLoginDone);
  Deliver(function.Address(), XmlMakeElement("Err", "CardErr"));
  EXPECT_EQ(login.GetLoginState(), kLoginHeartbeatLost);
}

TEST_F(NodeMessages, ControlMessagesFromPeersAreIgnored) {
  UdpEndpoint peer;
  const std::string uid = XmlMakeElement("UID", "2002");
  Deliver(peer.Address(), uid + XmlMakeElement("Err", "x"));
  Deliver(peer.Address(), uid + XmlMakeElement("ChangeIP", "") + XmlMakeElement("IP", "1"));
  Deliver(peer.Address(), uid + XmlMakeElement("Cmd", "StateList") +
                              XmlMakeElement("StateList", XmlMakeElement("2003", XmlMakeElement("State", "64"))));
  EXPECT_EQ(login.GetLoginState(), kLoginDone);
  EXPECT_EQ(node->GetCard().Ip(), kLoopback);
  EXPECT_EQ(node->ReportedState(2003), 0u);
}

struct ChangeIpCase {
  const char* name;
  uint32_t newIp;
  uint16_t expectedPort;
};

class NodeChangeIp : public NodeFixture, public ::testing::WithParamInterface<ChangeIpCase> {};

TEST_P(NodeChangeIp, KeepsOrZeroesThePortAndStoresAFreshlySignedCard) {
  platform::AdapterInfo adapter;
  adapter.name = "eth0";
  adapter.ip = 0x0A000005;  // 10.0.0.5
  adapter.ipText = "10.0.0.5";
  adapter.gateway = 0x0A000001;
  adapter.gatewayText = "10.0.0.1";
  adapter.up = true;
  adapters.Set({adapter});
  OpenNode(6000);
  const SignedCard before = node->GetCard();
  Step(50);

  Deliver(function.Address(), XmlMakeElement("ChangeIP", "") + XmlMakeElement("IP", UIntToString(GetParam().newIp)));
  adapters.Reset();

  const SignedCard now = node->GetCard();
  EXPECT_EQ(now.Ip(), GetParam().newIp);
  EXPECT_EQ(now.Port(), GetParam().expectedPort);
  EXPECT_EQ(now.Expiry(), before.Expiry());  // the node's copy is not signed again

  SignedCard stored;
  ASSERT_EQ(stored.FromBase64(config.GetString("Card")), 0);
  EXPECT_EQ(stored.Ip(), GetParam().newIp);
  EXPECT_EQ(stored.Port(), GetParam().expectedPort);
  EXPECT_TRUE(stored.HasValidCheck(testsupport::DefaultCardCheck()));
  EXPECT_EQ(stored.Expiry(), Now() + 360000);

  auto notice = function.Receive();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->Type(), VORN_MSG_MY_PORT);
  // Sent with the relay flag: nothing waits for an answer.
  auto server = node->FindPeerSlot(0);
  EXPECT_TRUE(server == nullptr || server->Snapshot().sent.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeChangeIp,
                         ::testing::Values(ChangeIpCase{"SameAsAdapter", 0x0A000005, 6000},
                                           ChangeIpCase{"Elsewhere", 0xC0A80114, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeMessages, SocketAddressAnswerGoesToTheNatChecker) {
  Step(10);
  Deliver(card.Address(), XmlMakeElement("Ack_ReqSocketAddr", "") + XmlMakeElement("IP", "3232235796") +
                              XmlMakeElement("Port", "4321"));
  EXPECT_EQ(nat.publicIp.load(), 3232235796u);
  EXPECT_EQ(nat.publicPort.load(), 4321);
}

TEST_F(NodeMessages, NatCheckerRepliesLeaveBeforeAnythingElse) {
  UdpEndpoint checker;
  DeliverBytes(checker.Address(), {0xAD, 0x23, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(nat.replies.load(), 1);
  EXPECT_EQ(node->Peers().Size(), 0u);
}

TEST_F(NodeMessages, StateListAsksOnceForEachUserComingOnline) {
  auto stateList = [](const std::string& children) {
    return XmlMakeElement("Cmd", "StateList") + XmlMakeElement("StateList", children);
  };
  const std::string list = stateList(XmlMakeElement("2002", XmlMakeElement("State", "64")) +
                                     XmlMakeElement("1001", XmlMakeElement("State", "64")));
  Deliver(function.Address(), list);

  auto sent = function.Drain();
  ASSERT_EQ(sent.size(), 1u);  // no description request to this user itself
  EXPECT_EQ(sent[0].Type(), VORN_MSG_REQ_DESCRIBE);
  EXPECT_EQ(XmlGetValue(sent[0].Text(), "ToUID"), "2002");
  auto texts = ui.Texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0],
            XmlMakeElement("Cmd", "STATELIST") +
                XmlMakeElement(
                    "STATELIST",
                    XmlMakeElement("2002", XmlMakeElement("OLDSTATE", "0") + XmlMakeElement("NEWSTATE", "64")) +
                        XmlMakeElement("1001", XmlMakeElement("OLDSTATE", "0") + XmlMakeElement("NEWSTATE", "64"))));

  Deliver(function.Address(), list);
  EXPECT_TRUE(function.Drain().empty());
  EXPECT_EQ(ui.Texts().size(), 1u);

  // Online to online with other bits: a notice, no request.
  Deliver(function.Address(), stateList(XmlMakeElement("2002", XmlMakeElement("State", "192"))));
  EXPECT_TRUE(function.Drain().empty());
  EXPECT_EQ(ui.Texts().size(), 2u);
  EXPECT_EQ(node->ReportedState(2002), 192u);
}

// User records are read from a record that holds an address without a question to the server.
// A StateList that reports a user going offline or coming back makes the record's state out of
// date: the next question about him goes to the server, until its user list brings his state.
TEST_F(NodeMessages, AUserGoneOfflineOrBackIsAskedForAgain) {
  auto stateList = [](const std::string& state) {
    return XmlMakeElement("Cmd", "StateList") +
           XmlMakeElement("StateList", XmlMakeElement("2002", XmlMakeElement("State", state)));
  };
  auto infoList = [](const std::string& state) {
    return XmlMakeElement("Cmd", "InfoList") +
           XmlMakeElement(
               "InfoList",
               XmlMakeElement("2002", XmlMakeElement("Name", "bob") + XmlMakeElement("IP", UIntToString(kLoopback)) +
                                          XmlMakeElement("Port", "9") + XmlMakeElement("State", state) +
                                          XmlMakeElement("Level", "1")));
  };
  auto asksServer = [&] { return AsksServerOf(2002); };
  Deliver(function.Address(), infoList("224"));
  ASSERT_NE(node->FindPeerSlot(2002), nullptr);
  EXPECT_FALSE(asksServer());
  Deliver(function.Address(), stateList("64"));
  EXPECT_TRUE(asksServer()) << "come online";
  Deliver(function.Address(), infoList("224"));
  EXPECT_FALSE(asksServer());

  Deliver(function.Address(), stateList("0"));
  EXPECT_TRUE(asksServer()) << "gone offline";
  EXPECT_TRUE(asksServer()) << "until the server's user list says how he is";
  Deliver(function.Address(), infoList("0"));
  EXPECT_FALSE(asksServer());
  EXPECT_EQ(node->FindPeerSlot(2002)->Snapshot().state, 0u);

  Deliver(function.Address(), stateList("64"));
  EXPECT_TRUE(asksServer()) << "back online";
  Deliver(function.Address(), infoList("224"));
  EXPECT_FALSE(asksServer());
  Deliver(function.Address(), stateList("192"));
  EXPECT_FALSE(asksServer()) << "still online";
}

// A user's datagram can come before the server's list on him (he heard of this node first), or
// this node sends to an address it was handed: his address is then known, but not whether he sits
// behind a gateway (here at 203.0.113.20), which a download's route needs; a look-up asks the
// server until its list describes him.
TEST_F(NodeMessages, AUserKnownOnlyByHisDatagramIsAskedForUntilTheServerDescribesHim) {
  UdpEndpoint peer;
  Deliver(peer.Address(), Envelope(2002, kMyUid, 41, kReqDescribe, "ToSvr"));
  node->TouchPeer(2003, peer.Address());
  for (const uint32_t uid : {2002u, 2003u}) {
    SCOPED_TRACE(uid);
    ASSERT_NE(node->FindPeerSlot(uid), nullptr);
    EXPECT_TRUE(AsksServerOf(uid));
    Deliver(function.Address(),
            XmlMakeElement("Cmd", "InfoList") +
                XmlMakeElement("InfoList",
                               XmlMakeElement(UIntToString(uid),
                                              XmlMakeElement("Name", "bob") + XmlMakeElement("IP", "3405803796") +
                                                  XmlMakeElement("State", "224") + XmlMakeElement("inGateway", ""))));
    EXPECT_TRUE(node->FindPeerSlot(uid)->Snapshot().inGateway);
    EXPECT_FALSE(AsksServerOf(uid));
  }
}

TEST_F(NodeMessages, AnAckNoForNoPendingMessageChangesNothing) {
  UdpEndpoint peer;
  Deliver(peer.Address(), XmlMakeElement("UID", "2002") + XmlMakeElement("AckNo", "12345") +
                              XmlMakeElement("Cmd", "Msg") + XmlMakeElement("ReqNo", "8"));
  EXPECT_TRUE(dispatch.Messages().empty());
  ASSERT_NE(node->FindPeerSlot(2002), nullptr);
}

TEST_F(NodeMessages, ContactListHoldsEveryFriendAndThisUser) {
  config.friends = XmlMakeElement("Friends", XmlMakeElement("11", "a") + XmlMakeElement("12", "b")) +
                   XmlMakeElement("Work", XmlMakeElement("13", "c"));
  node->SendContactList(true);
  auto sent = function.Receive();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->Type(), VORN_MSG_CONTACT_LIST);
  ASSERT_GE(sent->bytes.size(), 16u + 9u + 16u);
  EXPECT_EQ(sent->bytes[16 + 8], 4);  // four ids: three friends and this user
  const uint8_t* ids = sent->bytes.data() + 16 + 9;
  EXPECT_EQ(ids[0], 11);
  EXPECT_EQ(ids[12], 0xE9);  // 1001 = 0x3E9, little-endian
  EXPECT_EQ(ids[13], 0x03);

  // Kept until emptied: a changed friend file alone does not change what is sent.
  config.friends.clear();
  node->SendContactList(true);
  auto again = function.Receive();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->bytes[16 + 8], 4);
  node->SetContactListText("");
  node->SendContactList(true);
  auto rebuilt = function.Receive();
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(rebuilt->bytes[16 + 8], 1);

  // It waits on the server's record for the server's AckNo.
  auto server = node->FindPeerSlot(0);
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server->Snapshot().sent.size(), 3u);
}

TEST_F(NodeMessages, PunishGoesToTheServer) {
  EXPECT_TRUE(node->SendPunish("2002", 3, 1, "spam"));
  auto sent = function.Receive();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->Type(), VORN_MSG_PUNISH);
  const std::string text = sent->Text();
  EXPECT_EQ(XmlGetValue(text, "who"), "2002");
  EXPECT_EQ(XmlGetValue(text, "days"), "3");
  EXPECT_EQ(XmlGetValue(text, "why"), "spam");
}

}  // namespace
