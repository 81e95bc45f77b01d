// The heartbeat stand-in as nodes rely on it: presence and StateList pushes, ChangeIP, relaying
// and acknowledging, UserInfo, the contact list and the socket-address request. The nodes here
// are UDP endpoints that speak the packed format.

#include <gtest/gtest.h>

#include <ctime>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "devnet/account_book.h"
#include "devnet/devnet_log.h"
#include "devnet/heartbeat_server.h"
#include "platform/clock.h"
#include "service/messages/signed_card.h"
#include "service/messages/traversal_messages.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/support/card_text.h"

using namespace svcxml;
using namespace nodetest;

namespace {

constexpr uint32_t kAlice = 10001;
constexpr uint32_t kBob = 10002;
constexpr uint32_t kCarol = 10003;

// The heartbeat of a user whose card names ip and port.
std::string HeartbeatText(uint32_t uid, uint32_t ip, uint16_t port = 0) {
  SignedCard card;
  card.Clear();
  card.SetUserId(uid);
  card.SetIp(ip);
  card.SetPort(port);
  card.Sign(testsupport::DefaultCardCheck(), std::time(nullptr));
  CardTicket ticket;
  ticket.CopyFromCard(card);
  ticket.Sign(testsupport::DefaultCardCheck());
  return XmlMakeElement("UID", UIntToString(uid)) + XmlMakeElement("Card", ticket.ToBase64()) +
         XmlMakeElement("Svr", "");
}

class StandInPresence : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
    clock.SetScale(0);  // only Step moves the server's time
    for (const DevnetAccount& account : AccountBook::Defaults()) accounts.Add(account);
    ASSERT_TRUE(server.Start(0, 0));
  }
  void TearDown() override {
    server.Stop();
    SetDevnetLogSink(nullptr);
  }
  NetAddress Card() const { return NetAddress::SetHostOrder(kLoopback, server.CardPort()); }
  NetAddress Function() const { return NetAddress::SetHostOrder(kLoopback, server.FunPort()); }
  void Online(UdpEndpoint& node, uint32_t uid) { Beat(node, uid); }
  // Sends a heartbeat and returns what came back (the AckCard and any pushes).
  std::vector<Datagram> Beat(UdpEndpoint& node, uint32_t uid, uint32_t ip = kLoopback, uint16_t port = 0) {
    node.SendPacked(Card(), HeartbeatText(uid, ip, port));
    return node.Settled();
  }
  static std::vector<std::string> Texts(const std::vector<Datagram>& datagrams, uint8_t type) {
    std::vector<std::string> texts;
    for (const auto& datagram : datagrams) {
      if (datagram.Type() == type) texts.push_back(datagram.Text());
    }
    return texts;
  }
  static std::string States(const std::string& children) {
    return XmlMakeElement("Cmd", "StateList") + XmlMakeElement("StateList", children);
  }
  static std::string State(uint32_t uid, uint32_t state) {
    return XmlMakeElement(UIntToString(uid), XmlMakeElement("State", UIntToString(state)));
  }

  platform::Clock clock;
  AccountBook accounts;
  HeartbeatServer server{accounts, clock};
};

TEST_F(StandInPresence, StateListsFollowUsersComingOnlineAndFallingSilent) {
  UdpEndpoint alice;
  UdpEndpoint bob;
  auto first = Beat(alice, kAlice);
  EXPECT_EQ(Texts(first, VORN_MSG_ACK_CARD).size(), 1u);
  EXPECT_TRUE(Texts(first, VORN_MSG_STATE_LIST).empty());

  auto bobFirst = Beat(bob, kBob);
  EXPECT_EQ(Texts(bobFirst, VORN_MSG_STATE_LIST), std::vector<std::string>{States(State(kAlice, 64))});
  EXPECT_EQ(Texts(alice.Settled(), VORN_MSG_STATE_LIST), std::vector<std::string>{States(State(kBob, 64))});

  // Every beat brings the others' states again; others hear nothing while nothing changes.
  EXPECT_EQ(Texts(Beat(bob, kBob), VORN_MSG_STATE_LIST).size(), 1u);
  EXPECT_TRUE(alice.Settled().empty());

  clock.Step(100 * 1000);
  Beat(alice, kAlice);
  clock.Step(81 * 1000);  // bob silent for 181 s, alice for 81 s
  auto later = Beat(alice, kAlice);
  EXPECT_EQ(Texts(later, VORN_MSG_STATE_LIST), std::vector<std::string>{States(State(kBob, 0))});
  EXPECT_EQ(server.OnlineUsers().count(kBob), 0u);
}

// A node says no goodbye: a user goes offline once silent for longer than the presence time,
// 180 seconds unless another is set (0: the server's own).
class StandInPresenceTime : public StandInPresence, public ::testing::WithParamInterface<int64_t> {};

TEST_P(StandInPresenceTime, ASilentUserGoesOfflineAfterThePresenceTime) {
  if (GetParam() != 0) server.SetPresenceSeconds(GetParam());
  const int64_t presence = GetParam() != 0 ? GetParam() : HeartbeatServer::kOnlineSeconds;
  UdpEndpoint alice;
  UdpEndpoint bob;
  Online(alice, kAlice);
  Online(bob, kBob);
  alice.Settled();

  clock.Step(presence * 1000 / 2);
  Beat(alice, kAlice);
  clock.Step(presence * 1000 - presence * 1000 / 2);  // bob silent for the presence time
  EXPECT_EQ(Texts(Beat(alice, kAlice), VORN_MSG_STATE_LIST), std::vector<std::string>{States(State(kBob, 64))});
  clock.Step(1000);
  EXPECT_EQ(Texts(Beat(alice, kAlice), VORN_MSG_STATE_LIST), std::vector<std::string>{States(State(kBob, 0))});
  EXPECT_EQ(server.OnlineUsers().count(kBob), 0u);
  EXPECT_EQ(server.OnlineUsers().count(kAlice), 1u);
}

INSTANTIATE_TEST_SUITE_P(Times, StandInPresenceTime, ::testing::Values(0, 12, 1),
                         [](const auto& info) { return "Presence" + std::to_string(info.param); });

TEST_F(StandInPresence, AnnouncedAddressesArriveOnePushBeforeTheState) {
  server.SetAnnounceAddresses(true);
  UdpEndpoint alice;
  UdpEndpoint bob;
  Online(alice, kAlice);
  auto bobOnline = Beat(bob, kBob);
  auto toAlice = alice.Settled();
  for (const auto* burst : {&bobOnline, &toAlice}) {
    EXPECT_EQ(Texts(*burst, VORN_MSG_INFO_LIST).size(), 1u);
    EXPECT_TRUE(Texts(*burst, VORN_MSG_STATE_LIST).empty());
  }
  const std::string bobInfo =
      XmlGetValue(XmlGetValue(Texts(toAlice, VORN_MSG_INFO_LIST)[0], "InfoList"), UIntToString(kBob));
  EXPECT_EQ(XmlGetValue(bobInfo, "Port"), UIntToString(bob.Port()));

  auto aliceNext = Beat(alice, kAlice);
  EXPECT_TRUE(Texts(aliceNext, VORN_MSG_INFO_LIST).empty());
  EXPECT_EQ(Texts(aliceNext, VORN_MSG_STATE_LIST), std::vector<std::string>{States(State(kBob, 64))});

  // A node does not listen while it logs in: another log-in card brings nothing new, bob's first
  // heartbeat brings alice's address again, once.
  EXPECT_TRUE(Texts(Beat(bob, kBob), VORN_MSG_INFO_LIST).empty());
  clock.Step(30 * 1000);
  const auto bobNext = Beat(bob, kBob);
  ASSERT_EQ(Texts(bobNext, VORN_MSG_INFO_LIST).size(), 1u);
  EXPECT_FALSE(
      XmlGetValue(XmlGetValue(Texts(bobNext, VORN_MSG_INFO_LIST)[0], "InfoList"), UIntToString(kAlice)).empty());
  EXPECT_TRUE(Texts(Beat(bob, kBob), VORN_MSG_INFO_LIST).empty());
}

// The log-in's copies of the card come at once, but on a busy machine the later ones may be taken
// a second after the first; the node still does not listen then, and hears of those online before
// it only if its first heartbeat brings their addresses again. Late copies: 2 (all three came),
// 1 (one was lost on the way).
class StandInLateLogIn : public StandInPresence, public ::testing::WithParamInterface<int> {};

TEST_P(StandInLateLogIn, TheFirstHeartbeatStillBringsTheAddressesOfThoseOnline) {
  server.SetAnnounceAddresses(true);
  UdpEndpoint alice;
  UdpEndpoint bob;
  Online(alice, kAlice);
  Beat(bob, kBob);
  clock.Step(1000);
  for (int copy = 0; copy < GetParam(); ++copy) Beat(bob, kBob);  // taken by the log-in, not the node
  clock.Step(29 * 1000);
  const auto heartbeat = Beat(bob, kBob);
  ASSERT_EQ(Texts(heartbeat, VORN_MSG_INFO_LIST).size(), 1u);
  EXPECT_FALSE(
      XmlGetValue(XmlGetValue(Texts(heartbeat, VORN_MSG_INFO_LIST)[0], "InfoList"), UIntToString(kAlice)).empty());
  EXPECT_TRUE(Texts(Beat(bob, kBob), VORN_MSG_INFO_LIST).empty());
}

INSTANTIATE_TEST_SUITE_P(Copies, StandInLateLogIn, ::testing::Values(2, 1),
                         [](const auto& info) { return "Late" + std::to_string(info.param); });

// A node behind a gateway gets a card without a port: others see it "inGateway".
TEST_F(StandInPresence, AUserWhoseCardNamesNoPortIsListedBehindAGateway) {
  server.SetAnnounceAddresses(true);
  UdpEndpoint alice;
  UdpEndpoint bob;
  Beat(alice, kAlice, kLoopback, 30701);
  auto bobOnline = Beat(bob, kBob, kLoopback, 0);
  const auto toBob = Texts(bobOnline, VORN_MSG_INFO_LIST);
  const auto toAlice = Texts(alice.Settled(), VORN_MSG_INFO_LIST);
  ASSERT_EQ(toBob.size(), 1u);
  ASSERT_EQ(toAlice.size(), 1u);
  EXPECT_FALSE(XmlFindElement(XmlGetValue(XmlGetValue(toBob[0], "InfoList"), UIntToString(kAlice)), "inGateway"));
  EXPECT_TRUE(XmlFindElement(XmlGetValue(XmlGetValue(toAlice[0], "InfoList"), UIntToString(kBob)), "inGateway"));
}

// A traversal request leaves from the port its sender listens on, not from the sender's online
// address: it is relayed all the same, with the address and port it came from as the sender's
// public ones. A user who is not online at that address gets nothing relayed.
TEST_F(StandInPresence, ATraversalRequestCarriesTheAddressItCameFrom) {
  UdpEndpoint alice;
  UdpEndpoint aliceListening;
  UdpEndpoint bob;
  Online(alice, kAlice);
  Online(bob, kBob);
  bob.Settled();
  const std::string cnt = XmlMakeElement("Fun", "ReqTraversal") + XmlMakeElement("PublicIP", "5") +
                          XmlMakeElement("PublicPort", "6") + XmlMakeElement("PrivatePort", "30701") +
                          XmlMakeElement("Reuse", "1");
  aliceListening.SendBytes(Function(), Packed(Envelope(kAlice, kBob, 77, cnt, "ToSvr")));
  const std::optional<Datagram> relayed = bob.Receive();
  ASSERT_TRUE(relayed);
  VornMsgReqTraversal request;
  ASSERT_TRUE(request.UnPack(relayed->bytes.data(), relayed->bytes.size()));
  EXPECT_EQ(request.nat.publicIp, kLoopback);
  EXPECT_EQ(request.nat.publicPort, aliceListening.Port());
  EXPECT_EQ(request.nat.privatePort, 30701);
  EXPECT_EQ(request.reuse, 1);
  EXPECT_EQ(request.reqNo, 77u);

  aliceListening.SendBytes(Function(), Packed(Envelope(kCarol, kBob, 78, cnt, "ToSvr")));  // carol is offline
  EXPECT_TRUE(bob.Settled().empty());
}

TEST_F(StandInPresence, ChangeIpOnceWhenTheTicketNamesAnotherAddress) {
  UdpEndpoint alice;
  auto first = Beat(alice, kAlice, 0xC6336410);
  auto notices = Texts(first, VORN_MSG_CHANGE_IP);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(XmlGetValue(notices[0], "IP"), UIntToString(kLoopback));
  EXPECT_TRUE(Texts(Beat(alice, kAlice, 0xC6336410), VORN_MSG_CHANGE_IP).empty());
}

TEST_F(StandInPresence, RelaysPeerMessagesBetweenOnlineUsersAndAcknowledgesThem) {
  UdpEndpoint alice;
  UdpEndpoint bob;
  UdpEndpoint stranger;
  Beat(alice, kAlice, kLoopback, 30701);  // reachable: only its cards' address speaks for it
  Online(bob, kBob);
  alice.Settled();

  const std::vector<uint8_t> request =
      Packed(Envelope(kAlice, kBob, 4242, XmlMakeElement("Fun", "ReqDescribe"), "ToSvr"));
  alice.SendBytes(Function(), request);
  auto relayed = bob.Receive();
  ASSERT_TRUE(relayed);
  EXPECT_EQ(relayed->bytes, request);
  EXPECT_EQ(relayed->from, Card());  // the port towards which bob's heartbeats keep his gateway open
  EXPECT_EQ(server.Relayed(), 1);
  EXPECT_FALSE(alice.Receive(100));  // acknowledged only once the target has

  bob.SendPacked(Function(), XmlMakeElement("UID", UIntToString(kBob)) + XmlMakeElement("AckNo", "4242") +
                                 XmlMakeElement("ToUID", UIntToString(kAlice)));
  auto ack = alice.Receive();
  ASSERT_TRUE(ack);
  EXPECT_EQ(ack->from, Card());
  EXPECT_EQ(XmlGetValue(ack->Text(), "AckNo"), "4242");
  EXPECT_EQ(XmlGetValue(ack->Text(), "UID"), "0");  // the server's own

  // From an address that is not the user's, or to a user who is offline: neither relayed nor acknowledged.
  stranger.SendBytes(Function(), request);
  alice.SendBytes(Function(), Packed(Envelope(kAlice, kCarol, 4243, XmlMakeElement("Fun", "ReqDescribe"), "ToSvr")));
  EXPECT_TRUE(bob.Settled().empty());
  EXPECT_TRUE(alice.Settled().empty());
  EXPECT_TRUE(stranger.Settled().empty());
  EXPECT_EQ(server.Relayed(), 1);
}

// A symmetric gateway maps a node's messages to the function port to another port than its
// cards: a user behind a gateway speaks from any port of its online address.
TEST_F(StandInPresence, AUserBehindAGatewaySpeaksFromAnyPortOfItsAddress) {
  UdpEndpoint aliceCards;
  UdpEndpoint aliceOther;
  UdpEndpoint bob;
  Online(aliceCards, kAlice);  // its card names no port
  Online(bob, kBob);
  bob.Settled();
  const std::vector<uint8_t> request =
      Packed(Envelope(kAlice, kBob, 4244, XmlMakeElement("Fun", "ReqDescribe"), "ToSvr"));
  aliceOther.SendBytes(Function(), request);
  std::optional<Datagram> relayed = bob.Receive();
  ASSERT_TRUE(relayed);
  EXPECT_EQ(relayed->bytes, request);
  EXPECT_EQ(relayed->from, Card());
  EXPECT_EQ(server.Relayed(), 1);
}

TEST_F(StandInPresence, AnswersUserInfoContactListAndSocketAddress) {
  UdpEndpoint alice;
  UdpEndpoint bob;
  Online(alice, kAlice);
  Online(bob, kBob);
  alice.Settled();

  alice.SendPacked(Function(), XmlMakeElement("UID", UIntToString(kAlice)) + XmlMakeElement("Cmd", "UserInfo") +
                                   XmlMakeElement("U0", UIntToString(kBob)) +
                                   XmlMakeElement("U1", UIntToString(kCarol)) + XmlMakeElement("U2", "99") +
                                   XmlMakeElement("Num", "3"));
  auto info = alice.Receive();
  ASSERT_TRUE(info);
  ASSERT_EQ(info->Type(), VORN_MSG_INFO_LIST);
  const std::string list = XmlGetValue(info->Text(), "InfoList");
  const std::string bobInfo = XmlGetValue(list, UIntToString(kBob));
  EXPECT_EQ(XmlGetValue(bobInfo, "IP"), UIntToString(kLoopback));
  EXPECT_EQ(XmlGetValue(bobInfo, "Port"), UIntToString(bob.Port()));
  EXPECT_EQ(XmlGetValue(bobInfo, "State"), UIntToString(HeartbeatServer::kOnlineSiteState));
  EXPECT_EQ(XmlGetValue(bobInfo, "Name"), "bob");
  EXPECT_EQ(XmlGetValue(XmlGetValue(list, UIntToString(kCarol)), "State"), "0");
  EXPECT_FALSE(XmlFindElement(list, "99"));

  alice.SendPacked(Function(),
                   Envelope(kAlice, 0, 77, XmlMakeElement("U0", "10002") + XmlMakeElement("Num", "1"), "ContactList"));
  auto ack = alice.Receive();
  ASSERT_TRUE(ack);
  EXPECT_EQ(XmlGetValue(ack->Text(), "AckNo"), "77");

  alice.SendPacked(Card(), XmlMakeElement("UID", UIntToString(kAlice)) + XmlMakeElement("Cmd", "ReqSocketAddr"));
  auto address = alice.Receive();
  ASSERT_TRUE(address);
  EXPECT_EQ(address->from, Card());
  EXPECT_EQ(XmlGetValue(address->Text(), "Port"), UIntToString(alice.Port()));
  EXPECT_EQ(XmlGetValue(address->Text(), "IP"), UIntToString(kLoopback));
}

}  // namespace
