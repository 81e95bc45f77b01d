// The peer table as the node fills it: the route decision of an InfoList, taking a datagram's
// source, and the Passive request to a peer behind a gateway.

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/network_adapters.h"
#include "tests/service/peer_node_test_support.h"

using namespace svcxml;
using namespace nodetest;

namespace {

constexpr uint32_t kMyPublicIp = 0xC6336410;  // 198.51.100.16, the IP on this node's card

std::string InfoChild(uint32_t uid, uint32_t ip, uint16_t port, bool inGateway, const std::string& state = "64") {
  std::string value = XmlMakeElement("Name", "peer") + XmlMakeElement("IP", UIntToString(ip)) +
                      XmlMakeElement("Port", UIntToString(port)) + XmlMakeElement("Version", "2") +
                      XmlMakeElement("State", state) + XmlMakeElement("Level", "5");
  if (inGateway) value += XmlMakeElement("inGateway", "");
  return XmlMakeElement(UIntToString(uid), value);
}

std::string InfoList(const std::string& children) {
  return XmlMakeElement("Cmd", "InfoList") + XmlMakeElement("InfoList", children);
}

platform::AdapterInfo AdapterAt(uint32_t ip) {
  platform::AdapterInfo adapter;
  adapter.name = "eth0";
  adapter.ip = ip;
  adapter.ipText = platform::Ipv4ToText(ip);
  adapter.gateway = (ip & 0xFFFFFF00u) | 1;
  adapter.gatewayText = platform::Ipv4ToText(adapter.gateway);
  adapter.up = true;
  return adapter;
}

class NodeRoutes : public NodeFixture {
 protected:
  // The node's only adapter has this address and a gateway.
  void UseAdapter(uint32_t ip) { adapters.Set({AdapterAt(ip)}); }
  // A node whose card names kMyPublicIp and the given port.
  void OpenWithCard(uint16_t cardPort) {
    config.Set("Card", MakeCardText(kMyUid, kMyPublicIp, cardPort));
    MakeNode(Links());
    node->SetBindAddress("127.0.0.1");
    ASSERT_TRUE(node->OpenSocket(true));
  }
};

struct RouteCase {
  const char* name;
  uint16_t cardPort;  // this node reachable when not 0
  bool inGateway;
  uint32_t peerUid;
  uint32_t peerIp;
  uint32_t adapterIp;  // this node's first adapter with a gateway
  uint32_t route;
  bool natInfoRequested;
  uint16_t port;  // the record's port afterwards
};

class NodeRouteTable : public NodeRoutes, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(NodeRouteTable, InfoListDecidesTheRoute) {
  const RouteCase& c = GetParam();
  UseAdapter(c.adapterIp);
  OpenWithCard(c.cardPort);
  Deliver(function.Address(), InfoList(InfoChild(c.peerUid, c.peerIp, 7000, c.inGateway)));

  auto record = node->FindPeerSlot(c.peerUid);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Snapshot().routeState, c.route);
  EXPECT_EQ(record->Snapshot().ip, c.peerIp);
  EXPECT_EQ(record->Snapshot().port, c.port);
  EXPECT_EQ(record->Snapshot().name, "peer");
  EXPECT_EQ(record->Snapshot().level, 5);
  EXPECT_EQ(record->Snapshot().version, 2);
  EXPECT_EQ(record->Snapshot().state, 64u);

  bool natInfo = false;
  for (const auto& datagram : function.Drain()) {
    if (datagram.Type() == VORN_MSG_REQ_NAT_INFO) natInfo = true;
  }
  EXPECT_EQ(natInfo, c.natInfoRequested);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeRouteTable,
    ::testing::Values(
        RouteCase{"Public", 0, false, 2002, 0xCB007105, 0x0A000005, kRoutePublic, false, 7000},
        RouteCase{"GatewayWhileReachable", 6000, true, 2002, 0xCB007105, 0x0A000005, kRoutePassiveDue, false, 0},
        RouteCase{"ThisUser", 0, true, kMyUid, 0xCB007105, 0x0A000005, kRouteSameNetwork, false, 0},
        RouteCase{"SamePublicNetworkPublicAdapter", 0, true, 2002, (kMyPublicIp & 0xFFFFFF00u) | 0x77, kMyPublicIp,
                  kRouteSameNetwork, false, 0},
        RouteCase{"SamePublicNetworkPrivateAdapter", 0, true, 2002, (kMyPublicIp & 0xFFFFFF00u) | 0x77, 0xC0A80105,
                  kRouteBothBehindNat, true, 0},
        RouteCase{"BothBehindGateways", 0, true, 2002, 0xCB007105, 0x0A000005, kRouteBothBehindNat, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeRoutes, ALaterInfoListKeepsTheRoute) {
  UseAdapter(0x0A000005);
  OpenWithCard(0);
  Deliver(function.Address(), InfoList(InfoChild(2002, 0xCB007105, 0, true)));
  function.Drain();
  Deliver(function.Address(), InfoList(InfoChild(2002, 0xCB0071FF, 9000, false, "0")));
  auto record = node->FindPeerSlot(2002);
  EXPECT_EQ(record->Snapshot().routeState, kRouteBothBehindNat);
  EXPECT_EQ(record->Snapshot().ip, 0xCB007105u);
  EXPECT_EQ(record->Snapshot().port, 0);
  EXPECT_EQ(record->Snapshot().state, 0u);  // name, state, level and version still follow
  EXPECT_TRUE(function.Drain().empty());
}

TEST_F(NodeRoutes, UnknownUsersAreSkipped) {
  OpenWithCard(0);
  Deliver(function.Address(), InfoList(XmlMakeElement("2002", "") + InfoChild(2003, 0xCB007105, 7000, false)));
  EXPECT_EQ(node->FindPeerSlot(2002), nullptr);
  EXPECT_NE(node->FindPeerSlot(2003), nullptr);
}

TEST_F(NodeRoutes, PassiveRequestsAtMostEvery30SecondsWithConsecutiveSids) {
  OpenWithCard(6000);
  Step(60);
  Deliver(function.Address(), InfoList(InfoChild(2002, 0xCB007105, 0, true) + InfoChild(2003, 0xCB007106, 0, true)));
  auto sent = function.Drain();
  ASSERT_EQ(sent.size(), 2u);
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].Type(), VORN_MSG_PASSIVE);
    const std::string text = sent[i].Text();
    EXPECT_EQ(XmlGetValue(text, "SID"), UIntToString(static_cast<uint32_t>(i + 1)));
    EXPECT_EQ(XmlGetValue(text, "IP"), UIntToString(kMyPublicIp));
    EXPECT_EQ(XmlGetValue(text, "Port"), UIntToString(node->LocalPort()));
  }
  auto record = node->FindPeerSlot(2002);
  Step(29);
  EXPECT_TRUE(node->RequestPassive(record));
  EXPECT_TRUE(function.Drain().empty());
  Step(1);
  EXPECT_TRUE(node->RequestPassive(record));
  auto again = function.Drain();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(XmlGetValue(again[0].Text(), "SID"), "3");
  EXPECT_FALSE(node->RequestPassive(nullptr));
}

// The source of a datagram from a peer behind a gateway is its gateway's mapping for datagrams,
// which takes no connection: the peer stays behind its gateway, so that a download from it takes
// a route through the gateway rather than a straight connect that cannot get in.
TEST_F(NodeRoutes, TouchPeerTakesTheSourceOfAPeerWithoutAnAddress) {
  OpenWithCard(6000);
  Deliver(function.Address(), InfoList(InfoChild(2002, kLoopback, 0, true)));
  UdpEndpoint peer;
  auto record = node->TouchPeer(2002, peer.Address());
  EXPECT_EQ(record, node->FindPeerSlot(2002));
  EXPECT_EQ(record->Snapshot().routeState, kRouteDatagramSource);
  EXPECT_TRUE(record->Snapshot().inGateway);
  EXPECT_EQ(record->Snapshot().port, peer.Port());
  EXPECT_EQ(record->Snapshot().state & 0xC0u, 0xC0u);
}

// A peer whose datagram came before the server's list keeps the route of its datagram, but the
// list's word that it sits behind a gateway counts (a download's route depends on it), and a node
// behind a gateway itself asks for the peer's NAT record.
TEST_F(NodeRoutes, AListNamingAKnownPeerBehindAGatewayMarksItSo) {
  OpenWithCard(0);
  UdpEndpoint peer;
  DeliverPacked(peer.Address(), Envelope(2002, kMyUid, 1, XmlMakeElement("Fun", "ReqDescribe"), "ToSvr"));
  node->TouchPeer(2002, peer.Address());
  function.Drain();
  Deliver(function.Address(), InfoList(InfoChild(2002, kLoopback, 0, true)));
  auto record = node->FindPeerSlot(2002);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->Snapshot().inGateway);
  EXPECT_EQ(record->Snapshot().routeState, kRouteDatagramSource);
  EXPECT_EQ(record->Snapshot().port, peer.Port());
  bool asked = false;
  for (const auto& datagram : peer.Drain()) asked = asked || XmlGetValue(datagram.Text(), "Fun") == "ReqNatInfo";
  for (const auto& datagram : function.Drain()) asked = asked || XmlGetValue(datagram.Text(), "Fun") == "ReqNatInfo";
  EXPECT_TRUE(asked) << "the NAT record is asked for";
}

// A datagram that claims a user id must not redirect that user's messages.
TEST_F(NodeRoutes, AClaimedIdDoesNotMoveAKnownAddress) {
  OpenWithCard(0);
  UdpEndpoint real;
  UdpEndpoint impostor;
  Deliver(function.Address(), InfoList(InfoChild(2002, kLoopback, real.Port(), false)));
  Deliver(impostor.Address(), Envelope(2002, kMyUid, 1, XmlMakeElement("Fun", "ReqDescribe"), "ToSvr"));
  node->TouchPeer(2002, impostor.Address());
  auto record = node->FindPeerSlot(2002);
  EXPECT_EQ(record->Snapshot().port, real.Port());
  EXPECT_EQ(record->Snapshot().routeState, kRoutePublic);

  // An unknown user's address is taken from its datagram.
  Deliver(impostor.Address(), Envelope(2005, kMyUid, 1, XmlMakeElement("Fun", "ReqDescribe"), "ToSvr"));
  EXPECT_EQ(node->FindPeerSlot(2005)->Snapshot().port, impostor.Port());
}

}  // namespace
