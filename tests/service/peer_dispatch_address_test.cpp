// The addresses peers name in their messages: a Passive is answered, a traversal connects and a
// PassiveConn connects back only where the node may send, and the server's user lists and the
// node's own information carry the addresses they should.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "service/messages/site_lists.h"
#include "tests/service/peer_dispatch_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/wait_until.h"

using namespace svcxml;
using namespace nodetest;

namespace {

// Whether a Passive is answered: relayed by the server for any user, straight only from a peer the
// node had a route to, and never towards an address class a peer may not make the node send to.
// Each refusal writes its line; each answer reaches the peer's endpoint when it names it.
struct PassiveCase {
  const char* name;
  uint32_t ip;  // the address the Passive names (with the peer endpoint's port)
  bool relayed;
  uint32_t knownAt;  // the address the node knows the peer at; 0: a stranger
  bool answered;
};

class PassiveAddressTest : public DispatchTest, public ::testing::WithParamInterface<PassiveCase> {};

TEST_P(PassiveAddressTest, AnswersOnlyWhereAllowed) {
  const PassiveCase c = GetParam();
  OpenDispatchingNode(0);  // behind a gateway: Passive is answered
  if (c.knownAt != 0) KnowPeer(kPeer, peer, 2, c.knownAt);
  testsupport::StartLogCapture();
  Send(c.relayed, 1100,
       XmlMakeElement("Fun", "Passive") + XmlMakeElement("SID", "5") + XmlMakeElement("IP", UIntToString(c.ip)) +
           XmlMakeElement("Port", UIntToString(peer.Port())));
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_EQ(console.find("refused Passive from 2002") == std::string::npos, c.answered) << console;
  if (c.ip != kLoopback) return;  // the answer would not reach the endpoint anyway
  bool answered = false;
  for (const Datagram& datagram : peer.Settled()) {
    if (XmlGetValue(datagram.Text(), "Cmd") != "AckPassive") continue;
    answered = true;
    EXPECT_EQ(XmlGetValue(datagram.Text(), "SID"), "5");
    EXPECT_EQ(XmlGetValue(datagram.Text(), "UID"), UIntToString(kMyUid));
  }
  EXPECT_EQ(answered, c.answered);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, PassiveAddressTest,
    ::testing::Values(PassiveCase{"RelayedFromAKnownPeer", kLoopback, true, kLoopback, true},
                      PassiveCase{"RelayedFromAStranger", kLoopback, true, 0, true},
                      PassiveCase{"RelayedFromAPeerKnownElsewhere", kLoopback, true, 0x0A000001, true},
                      PassiveCase{"StraightFromAKnownPeer", kLoopback, false, kLoopback, true},
                      PassiveCase{"StraightFromAStranger", kLoopback, false, 0, false},
                      PassiveCase{"StraightNamingAnotherAddress", 0x0A000001, false, kLoopback, false},
                      PassiveCase{"AnyAddress", 0, true, 0, false},
                      PassiveCase{"ZeroNetwork", 0x00010203, true, 0, false},
                      PassiveCase{"Multicast", 0xE0000001, true, 0, false},
                      PassiveCase{"Reserved", 0xF0000001, true, 0, false},
                      PassiveCase{"Broadcast", 0xFFFFFFFF, true, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A Passive the server relayed from a user the node never heard of makes that user's record, at
// the address it names.
TEST_F(DispatchTest, RelayedPassiveFromAStrangerMakesItsRecord) {
  OpenDispatchingNode(0);
  ASSERT_EQ(node->FindPeerSlot(kPeer), nullptr);
  Send(true, 1150,
       XmlMakeElement("Fun", "Passive") + XmlMakeElement("SID", "5") + XmlMakeElement("IP", UIntToString(kLoopback)) +
           XmlMakeElement("Port", UIntToString(peer.Port())));
  const PeerRecordPtr record = node->FindPeerSlot(kPeer);
  ASSERT_NE(record, nullptr);
  const PeerState state = record->Snapshot();
  EXPECT_EQ(state.ip, kLoopback);
  EXPECT_EQ(state.port, peer.Port());
  EXPECT_EQ(state.routeState, kRoutePublic);
}

// At most one AckPassive goes to one address a second, however many Passives ask for it.
TEST_F(DispatchTest, OneAckPassivePerAddressASecond) {
  OpenDispatchingNode(0);
  UdpEndpoint other;
  uint32_t reqNo = 1160;
  auto passive = [&](const UdpEndpoint& to, int sid) {
    Send(true, reqNo++,
         XmlMakeElement("Fun", "Passive") + XmlMakeElement("SID", std::to_string(sid)) +
             XmlMakeElement("IP", UIntToString(kLoopback)) + XmlMakeElement("Port", UIntToString(to.Port())));
  };
  auto answers = [](UdpEndpoint& at) {
    std::vector<std::string> sids;
    for (const Datagram& datagram : at.Settled()) {
      if (XmlGetValue(datagram.Text(), "Cmd") == "AckPassive") sids.push_back(XmlGetValue(datagram.Text(), "SID"));
    }
    return sids;
  };
  passive(peer, 1);
  passive(peer, 2);
  passive(other, 3);
  clock.Step(999);
  passive(peer, 4);
  EXPECT_EQ(answers(peer), std::vector<std::string>{"1"});
  EXPECT_EQ(answers(other), std::vector<std::string>{"3"});
  clock.Step(1);
  passive(peer, 5);
  EXPECT_EQ(answers(peer), std::vector<std::string>{"5"});
}

// ReqTraversal makes the node connect only to a peer it knows at the address named, and never to
// an address class a peer may not make it connect to, even where it knows the peer at one.
struct TraversalCase {
  const char* name;
  uint32_t ip;
  uint32_t knownAt;
  bool connects;
};

class TraversalAddressTest : public DispatchTest, public ::testing::WithParamInterface<TraversalCase> {};

TEST_P(TraversalAddressTest, ConnectsOnlyWhereAllowed) {
  const TraversalCase c = GetParam();
  OpenDispatchingNode(0);
  if (c.knownAt != 0) KnowPeer(kPeer, peer, 2, c.knownAt);
  Send(true, 1101,
       XmlMakeElement("Fun", "ReqTraversal") + XmlMakeElement("PublicIP", UIntToString(c.ip)) +
           XmlMakeElement("PublicPort", "4000"));
  std::lock_guard<std::mutex> guard(transfers.lock);
  ASSERT_EQ(transfers.connects.size(), c.connects ? 1u : 0u);
  if (c.connects) {
    EXPECT_EQ(transfers.connects[0], NetAddress::SetHostOrder(c.ip, 4000));
  }
}

INSTANTIATE_TEST_SUITE_P(Addresses, TraversalAddressTest,
                         ::testing::Values(TraversalCase{"KnownPeer", kLoopback, kLoopback, true},
                                           TraversalCase{"Stranger", kLoopback, 0, false},
                                           TraversalCase{"KnownElsewhere", kLoopback, 0x0A000001, false},
                                           TraversalCase{"ZeroNetwork", 0x00010203, 0x00010203, false},
                                           TraversalCase{"Multicast", 0xE0000001, 0xE0000001, false},
                                           TraversalCase{"Reserved", 0xF0000001, 0xF0000001, false},
                                           TraversalCase{"Broadcast", 0xFFFFFFFF, 0xFFFFFFFF, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The downloader's PassiveConn comes through the heartbeat server: the uploader connects back to
// the address the server gave for the sender. From a sender it does not know, nothing happens.
TEST_F(DispatchTest, PassiveConnConnectsBackToTheSendersKnownAddress) {
  OpenDispatchingNode(0);
  Send(true, 1199, XmlMakeElement("Fun", "PassiveConn") + XmlMakeElement("Port", "3999"));  // unknown sender
  KnowPeer(kPeer, peer);
  Send(true, 1200, XmlMakeElement("Fun", "PassiveConn") + XmlMakeElement("Port", "4000"));  // relayed
  Send(false, 1201, XmlMakeElement("Fun", "PassiveConn") + XmlMakeElement("Port", "4001"));
  std::lock_guard<std::mutex> guard(transfers.lock);
  ASSERT_EQ(transfers.connects.size(), 2u);
  EXPECT_EQ(transfers.connects[0], NetAddress::SetHostOrder(kLoopback, 4000));
  EXPECT_EQ(transfers.connects[1], NetAddress::SetHostOrder(kLoopback, 4001));
}

TEST_F(DispatchTest, FindUsersAppliesTheInfoList) {
  OpenDispatchingNode();
  std::thread server([this] {
    auto request = function.Receive(testsupport::kWaitBoundMs);
    if (!request || request->Type() != VORN_MSG_GOOD_SITE) return;
    VornMsgAckReqSites info;
    info.onlineNum = 5;
    info.onlineClientNum = 4;
    for (uint32_t uid : {3001u, 3002u}) {
      VornSiteInfo site;
      site.uid = uid;
      site.name = "site";
      site.ip = kLoopback;
      site.port = 4000;
      site.state = 64;
      info.sites.push_back(site);
    }
    info.m_head.m_size = static_cast<uint16_t>(9 + 48 * info.sites.size());
    VornMsgDatagram datagram;
    info.Pack(datagram);
    function.SendBytes(request->from, std::vector<uint8_t>(datagram.begin(), datagram.end()));
  });
  std::string reply;
  EXPECT_TRUE(node->FindUsers("GoodSite", reply));
  server.join();
  EXPECT_EQ(XmlGetValue(reply, "OnlineNum"), "5");
  EXPECT_EQ(XmlGetValue(reply, "OnlineClientNum"), "4");
  EXPECT_TRUE(XmlFindElement(XmlGetValue(reply, "InfoList"), "3001")) << reply;
  EXPECT_TRUE(XmlFindElement(XmlGetValue(reply, "InfoList"), "3002")) << reply;
  EXPECT_NE(node->FindPeerSlot(3001), nullptr);
  EXPECT_NE(node->FindPeerSlot(3002), nullptr);
}

TEST_F(DispatchTest, SelfInfoCarriesTheCardStateAndSearchAddresses) {
  OpenDispatchingNode(4000);
  const std::string text = node->GetSelfInfo();
  EXPECT_EQ(XmlGetValue(text, "ONLINESTATE"), UIntToString(kLoginDone));
  EXPECT_EQ(XmlGetValue(text, "UID"), UIntToString(kMyUid));
  EXPECT_EQ(XmlGetValue(text, "SERVERPORT"), "4000");
  EXPECT_EQ(XmlGetValue(text, "SearchCGI"), "http://search.example/s");
  EXPECT_EQ(XmlGetValue(text, "Md5SearchCGI"), "http://search.example/m");
}

}  // namespace
