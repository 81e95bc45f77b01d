// The route a peer source takes to the peer's file server, chosen from the peer table's entry, the
// two NAT records, this node's reachability and its UPnP mapping; the random ports of the routes;
// the NAT log's texts.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/service/peer_node_test_support.h"
#include "service/transfer/nat_log.h"
#include "service/transfer/port_draw.h"
#include "service/transfer/route_choice.h"

namespace {

constexpr uint32_t kPeerTableIp = 0xC6336407;    // 198.51.100.7
constexpr uint32_t kPeerPublicIp = 0xCB007105;   // 203.0.113.5
constexpr uint32_t kPeerPrivateIp = 0xC0000202;  // 192.0.2.2
constexpr uint32_t kOwnPublicIp = 0xCB00710A;    // 203.0.113.10
constexpr uint16_t kOwnPort = 30701;

// Both numbers are needed: the case FilteringConeIsNoFullCone keeps portMap 2 with filter 2 and is
// not taken for a full cone.
NatInfo FullCone() {
  NatInfo nat;
  nat.filter = 1;
  nat.portMap = 2;
  return nat;
}

// A peer behind a gateway of which nothing more is known, seen from a node behind a gateway that
// has run its NAT check.
RouteFacts BaseFacts() {
  RouteFacts facts;
  // The table gives an address but no port, and the last field marks the peer as not directly
  // reachable; with false there the route is kDirect. peerNat keeps its defaults, so a case sets
  // only what it is about.
  facts.peer = PeerContact{kPeerTableIp, 0, true};
  NatInfo own;
  own.publicIp = kOwnPublicIp;
  own.publicPort = kOwnPort;
  facts.ownNat = own;
  facts.ownVornPort = kOwnPort;
  return facts;
}

// Where a case expects ip and port 0, the plan names nothing to connect to: this node has to be
// reached by the peer, or both sides traverse.
struct RouteCase {
  const char* name;
  std::function<void(RouteFacts&)> set;
  PeerRoute route;
  uint32_t ip;
  uint16_t port;
};

class ChooseRouteTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(ChooseRouteTest, GivesTheRouteAndWhereItConnects) {
  const RouteCase& c = GetParam();
  RouteFacts facts = BaseFacts();
  c.set(facts);
  const RoutePlan plan = ChooseRoute(facts);
  // The routes are compared by name so that a failure prints a readable word. The names all
  // differ, so nothing is lost, and std::string makes the comparison one of text and not of
  // pointers.
  EXPECT_EQ(PeerRouteName(plan.route), std::string(PeerRouteName(c.route)));
  EXPECT_EQ(plan.ip, c.ip);
  EXPECT_EQ(plan.port, c.port);
}

// The cases follow the order in which the routes are tried: direct, same gateway, the peer's UPnP,
// the peer's full cone, then this node's public port, UPnP and full cone, and Both_Nat when
// nothing else fits. Several cases also set facts that a later route would accept, so changing the
// order of the checks makes them fail.
INSTANTIATE_TEST_SUITE_P(
    Routes, ChooseRouteTest,
    ::testing::Values(RouteCase{"ReachablePeerDirect",
                                [](RouteFacts& f) {
                                  f.peer = PeerContact{kPeerTableIp, 30705, false};
                                },
                                PeerRoute::kDirect, kPeerTableIp, 30705},
                      RouteCase{"SamePublicAddressPrivateAddress",
                                [](RouteFacts& f) {
                                  f.peerNat.publicIp = kOwnPublicIp;
                                  f.peerNat.publicPort = 30702;
                                  f.peerNat.privateIp = kPeerPrivateIp;
                                  f.peerNat.privatePort = 30702;
                                  f.peerNat.upnp = true;  // the same gateway comes first
                                },
                                PeerRoute::kSameNat, kPeerPrivateIp, 30702},
                      RouteCase{"SameAddressButNoPublicPortIsNotSameNat",
                                [](RouteFacts& f) { f.peerNat.publicIp = kOwnPublicIp; }, PeerRoute::kBothNat, 0, 0},
                      RouteCase{"WithoutOwnRecordNeverSameNat",
                                [](RouteFacts& f) {
                                  // Without an own record there is no address to compare. The
                                  // peer's address is set to 0 so that a missing record read as
                                  // address 0 would match it, and the port is set so that a
                                  // missing port cannot be what rules the route out.
                                  f.ownNat.reset();
                                  f.peerNat.publicIp = 0;
                                  f.peerNat.publicPort = 30702;
                                },
                                PeerRoute::kBothNat, 0, 0},
                      RouteCase{"PeerUpnpAtThePortItMapped",
                                [](RouteFacts& f) {
                                  f.peerNat.upnp = true;
                                  f.peerNat.publicIp = kPeerPublicIp;
                                  // The port to connect to comes from privatePort; publicPort is
                                  // still unset here.
                                  f.peerNat.privatePort = 30702;
                                  f.peerNat.filter = 1;  // UPnP comes before full cone
                                  f.peerNat.portMap = 2;
                                },
                                PeerRoute::kToUpnp, kPeerPublicIp, 30702},
                      RouteCase{"PeerUpnpWithoutItsPortAtOwnPort",
                                [](RouteFacts& f) {
                                  // With no privatePort in the record the plan falls back on this
                                  // node's own port number, 30701.
                                  f.peerNat.upnp = true;
                                  f.peerNat.publicIp = kPeerPublicIp;
                                },
                                PeerRoute::kToUpnp, kPeerPublicIp, kOwnPort},
                      RouteCase{"PeerUpnpWithoutPublicAddressAtTableAddress",
                                [](RouteFacts& f) {
                                  // With no public address in the record the plan falls back on
                                  // the address from the peer table.
                                  f.peerNat.upnp = true;
                                  f.peerNat.privatePort = 30702;
                                },
                                PeerRoute::kToUpnp, kPeerTableIp, 30702},
                      RouteCase{"PeerFullConeAtItsMapping",
                                [](RouteFacts& f) {
                                  // This replaces the whole record, so it must come before the
                                  // address and port are set.
                                  f.peerNat = FullCone();
                                  f.peerNat.publicIp = kPeerPublicIp;
                                  f.peerNat.publicPort = 4444;
                                  f.ownPublicPort = true;  // the peer's route comes first
                                },
                                PeerRoute::kToFullConeNat, kPeerPublicIp, 4444},
                      RouteCase{"FilteringConeIsNoFullCone",
                                [](RouteFacts& f) {
                                  f.peerNat.portMap = 2;
                                  f.peerNat.filter = 2;
                                },
                                PeerRoute::kBothNat, 0, 0},
                      RouteCase{"OwnPublicPortListens",
                                [](RouteFacts& f) {
                                  f.ownPublicPort = true;
                                  f.ownUpnp = true;
                                  f.ownFullCone = true;
                                },
                                PeerRoute::kPublicToNat, 0, 0},
                      RouteCase{"OwnPublicPortWithoutOwnRecord",
                                [](RouteFacts& f) {
                                  // Listening on an own public port needs no own NAT record, so
                                  // the route stands without one.
                                  f.ownNat.reset();
                                  f.ownPublicPort = true;
                                },
                                PeerRoute::kPublicToNat, 0, 0},
                      RouteCase{"OwnUpnpMapsAPort",
                                [](RouteFacts& f) {
                                  f.ownUpnp = true;
                                  f.ownFullCone = true;
                                },
                                PeerRoute::kUpnpToNat, 0, 0},
                      RouteCase{"OwnFullConeListens", [](RouteFacts& f) { f.ownFullCone = true; },
                                PeerRoute::kFullConeNatToNat, 0, 0},
                      RouteCase{"BothBehindGateways", [](RouteFacts&) {}, PeerRoute::kBothNat, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// kDirect has an empty name, since a direct connection has no route word.
TEST(RouteChoice, RouteNamesAreTheNatLogWords) {
  EXPECT_STREQ(PeerRouteName(PeerRoute::kDirect), "");
  EXPECT_STREQ(PeerRouteName(PeerRoute::kSameNat), "Same_Nat");
  EXPECT_STREQ(PeerRouteName(PeerRoute::kToUpnp), "To_UPnP");
  EXPECT_STREQ(PeerRouteName(PeerRoute::kToFullConeNat), "To_FullConeNat");
  EXPECT_STREQ(PeerRouteName(PeerRoute::kPublicToNat), "Public_to_Nat");
  EXPECT_STREQ(PeerRouteName(PeerRoute::kUpnpToNat), "UPnP_to_Nat");
  EXPECT_STREQ(PeerRouteName(PeerRoute::kFullConeNatToNat), "FullConeNat_to_Nat");
  EXPECT_STREQ(PeerRouteName(PeerRoute::kBothNat), "Both_Nat");
}

// Both_Nat connects to the peer's public mapping of its peer port; a peer connection may come
// from its table address or either address of its record.
TEST(RouteChoice, TraversalAimsAtThePeersPublicMappingAndKnowsItsAddresses) {
  RouteFacts facts = BaseFacts();
  EXPECT_EQ(TraversalTarget(facts).ip, kPeerTableIp);
  EXPECT_EQ(TraversalTarget(facts).port, 0) << "no port known: nothing to connect to";
  // The private port stands in while no public port is known, and the address is still the one
  // from the table.
  facts.peerNat.privatePort = 30702;
  EXPECT_EQ(TraversalTarget(facts).port, 30702);
  facts.peerNat.publicIp = kPeerPublicIp;
  facts.peerNat.publicPort = 1234;
  EXPECT_EQ(TraversalTarget(facts).ip, kPeerPublicIp);
  EXPECT_EQ(TraversalTarget(facts).port, 1234);

  facts.peerNat.privateIp = kPeerPrivateIp;
  EXPECT_EQ(KnownPeerAddresses(facts), (std::vector<uint32_t>{kPeerTableIp, kPeerPublicIp, kPeerPrivateIp}));
  // An address that appears twice is listed once, and an address of 0 is left out.
  facts.peerNat.publicIp = kPeerTableIp;
  facts.peerNat.privateIp = 0;
  EXPECT_EQ(KnownPeerAddresses(facts), (std::vector<uint32_t>{kPeerTableIp}));
}

// Addresses are written as decimal numbers: 0xC0000201 becomes 3221225985. The UPnP element
// appears only with a port other than 0, the Reuse element only when the flag is set, and a
// missing own record keeps all its elements, with 0 in each.
TEST(RouteChoice, RequestTexts) {
  EXPECT_EQ(PassiveConnText(40001), "<Fun>PassiveConn</Fun>\n<Port>40001</Port>\n");
  NatInfo own;
  own.gateIp = 0xC0000201;
  own.publicIp = kOwnPublicIp;
  own.publicPort = 30701;
  own.privateIp = kPeerPrivateIp;
  own.privatePort = 30701;
  own.filter = 3;
  own.portMap = 2;
  const std::string record =
      "<Fun>ReqTraversal</Fun>\n<GateIP>3221225985</GateIP>\n<PublicIP>3405803786</PublicIP>\n"
      "<PublicPort>30701</PublicPort>\n<PrivateIP>3221225986</PrivateIP>\n<PrivatePort>30701</PrivatePort>\n"
      "<Filter>3</Filter>\n<PortMap>2</PortMap>\n";
  EXPECT_EQ(ReqTraversalText(own, 40002, false), record + "<UPnP>40002</UPnP>\n");
  EXPECT_EQ(ReqTraversalText(own, 0, true), record + "<Reuse>1</Reuse>\n");
  EXPECT_EQ(ReqTraversalText(std::nullopt, 0, false),
            "<Fun>ReqTraversal</Fun>\n<GateIP>0</GateIP>\n<PublicIP>0</PublicIP>\n<PublicPort>0</PublicPort>\n"
            "<PrivateIP>0</PrivateIP>\n<PrivatePort>0</PrivatePort>\n<Filter>0</Filter>\n<PortMap>0</PortMap>\n");
}

// Every draw changes the state that the next one starts from, so the values hold only in this
// order. Any change to the arithmetic or to how the seed fills the state shows here.
TEST(RoutePorts, TheGeneratorFollowsItsTwoWords) {
  MultiplyWithCarry generator(1);
  EXPECT_EQ(generator.Next(), 2422818384u);
  EXPECT_EQ(generator.Next(), 1583405312u);
  EXPECT_EQ(generator.Next(), 3876119375u);
}

// Two services started in the same second on one machine draw different ports: their route
// listeners share ports, and the same draws would let one take the other's connections.
TEST(RoutePorts, ProcessesStartedInTheSameSecondDrawDifferentPorts) {
  const uint32_t second = 1'765'000'000u;
  // Neighbouring process numbers must part, and so must 1 and 65537, which are equal in their low
  // 16 bits: a seed that kept only those would give both the same ports.
  for (const auto& [a, b] : {std::pair<uint32_t, uint32_t>{1000, 1001}, {4242, 4243}, {1, 65537}}) {
    MultiplyWithCarry first(ProcessSeed(second, a));
    MultiplyWithCarry other(ProcessSeed(second, b));
    std::set<uint16_t> firstPorts;
    int shared = 0;
    for (int i = 0; i < 20; ++i) firstPorts.insert(DrawPort([&] { return first.Next(); }, 30701));
    for (int i = 0; i < 20; ++i)
      shared += static_cast<int>(firstPorts.count(DrawPort([&] { return other.Next(); }, 30701)));
    // A chance match or two is allowed. With about 63 000 ports to draw from, 20 draws against 20
    // seldom share even one, while equal seeds would share all of them.
    EXPECT_LT(shared, 3) << "processes " << a << " and " << b;
  }
}

// A random port is never below 2048 and never this node's own peer port; only the low 16 bits of
// a draw count, and a generator stuck on low numbers gives up.
TEST(RoutePorts, APortIsAtLeast2048AndNotTheOwnPort) {
  // Cut to 16 bits, the draws are 0, 256, 30701, 2047 and 2048. The first two and the fourth are
  // too low, the third is the own port, and 0x0800 is the lowest port allowed, so all five draws
  // are used.
  const std::vector<uint32_t> draws = {0xFFFF0000u, 256, 30701, 2047, 0x12340800u};
  size_t next = 0;
  size_t used = 0;
  EXPECT_EQ(DrawPort(
                [&] {
                  ++used;
                  return draws[next++];
                },
                30701),
            2048);
  EXPECT_EQ(used, draws.size());
  // The number of tries is bounded, so a generator that gives only 7 ends with port 0. A caller
  // has to take 0 as no port found.
  EXPECT_EQ(DrawPort([] { return 7u; }, 30701), 0);

  PortDraw ports(ProcessSeed(1'765'000'000u, 4242));
  std::set<uint16_t> seen;
  for (int i = 0; i < 20000; ++i) {
    const uint16_t port = ports.Draw(30701);
    // ASSERT stops at the first bad port instead of reporting up to 20 000 of them.
    ASSERT_GE(port, 2048);
    ASSERT_NE(port, 30701);
    seen.insert(port);
  }
  EXPECT_GT(seen.size(), 1000u) << "the ports spread";
}

TEST(RouteNatLog, OnlyALowerCaseYWritesTheLog) {
  nodetest::MapConfig config;
  // The whole value is compared, with its case: "yes" begins with the right letter and still
  // leaves the log off.
  const std::pair<const char*, bool> cases[] = {{"y", true}, {"Y", false}, {"", false}, {"yes", false}, {"n", false}};
  for (const auto& [value, on] : cases) {
    config.Set("NatLog", value);
    EXPECT_EQ(IsNatLogOn(config), on) << '"' << value << '"';
  }
}

TEST(RouteNatLog, HeaderAndSuccessLine) {
  NatInfo own;
  own.gateIp = 0xC0000201;
  own.privateIp = kPeerPrivateIp;
  own.privatePort = 30701;
  own.publicIp = 0xC633640A;
  own.publicPort = 30701;
  own.filter = 3;
  own.portMap = 2;
  own.upnp = true;
  const NatInfo peer;  // what the node assumes of a peer that never told
  // User numbers are padded to six digits, and an unset address or port prints as 0. The header
  // ends in a space, so that the route's name can follow on the same line.
  EXPECT_EQ(NatLogHeader(1700000000, 10001, &own, 10002, peer),
            "1700000000 010001 192.0.2.1:0 192.0.2.2:30701 198.51.100.10:30701 NT_PS_FILTER NT_CONE UPnPOpened "
            "010002 0.0.0.0:0 0.0.0.0:0 0.0.0.0:0 NT_PS_FILTER NT_PS_SYMM UPnPNotOpened ");
  // A null own record puts No_NatInfo in place of the addresses and gateway classes. The first 21
  // characters end with the first digit of 1234567, which shows that a number longer than six
  // digits gets no leading zero.
  EXPECT_EQ(NatLogHeader(5, 7, nullptr, 1234567, peer).substr(0, 21), "5 000007 No_NatInfo 1");
  EXPECT_EQ(NatLogOk(10001, 10002), "010001 010002 OK!\r\n");
}

}  // namespace
