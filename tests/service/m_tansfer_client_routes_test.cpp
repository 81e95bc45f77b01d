// The routes of a peer source at its queue place, driven by what the node knows (the peer's entry
// and NAT record, this node's NAT record, public port, UPnP mapping and full-cone NAT): each route
// connects where it should, or listens and tells the peer what it should, and the link then
// carries CLIENT_INFO. The peer's file server, its connection back, the gateway's port mappings
// and the heartbeat server are the test's, on 127.0.0.1.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "service/messages/length_frame.h"
#include "service/messages/traversal_messages.h"
#include "service/transfer/m_tansfer_client.h"
#include "service/transfer/port_draw.h"
#include "service/transfer/route_choice.h"
#include "service/transfer/transfer_frame.h"
#include "tests/service/download_fixture.h"
#include "tests/service/scripted_uploader.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/wait_until.h"

namespace {

using downloadtest::FakePeers;
using downloadtest::FakeRoutes;
using downloadtest::kLoopbackIp;
using downloadtest::kMe;
using svcxml::XmlGetValue;

constexpr uint32_t kPeer = 2001;
constexpr uint32_t kCode = 777;
constexpr uint16_t kVornPort = 30701;
constexpr int kWaitMs = 10000;

// Only the failures matter here: no file is ever asked for.
class RecordingHost : public PeerSourceHost {
 public:
  BlockWriter* OpenWriter(const std::string&, uint32_t, uint32_t, std::string&) override { return nullptr; }
  void ReleaseWriter(const std::string&) override {}
  void TaskDone(const std::string&) override {}
  void SourceAnswered(const std::string&) override {}
  void SourceFailed(const std::string& localPath, const std::string& reason, const std::string&) override {
    std::lock_guard<std::mutex> guard(lock_);
    failures_.emplace_back(localPath, reason);
  }
  void Requeue(MTansferClient&) override {}
  void AddReportSource(const std::string&, const DownloadSource&) override {}
  std::vector<std::pair<std::string, std::string>> Failures() {
    std::lock_guard<std::mutex> guard(lock_);
    return failures_;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    failures_.clear();
  }

 private:
  std::mutex lock_;
  std::vector<std::pair<std::string, std::string>> failures_;
};

// The words of the first frame a socket reads when it is CLIENT_INFO; none when the other side
// closed first.
std::optional<std::pair<uint32_t, uint32_t>> ReadClientInfo(NetSocket& socket) {
  std::unique_ptr<char[]> payload;
  const int length = ReadFrame(socket, payload);
  TransferFrameView frame;
  std::pair<uint32_t, uint32_t> words;
  if (length <= 0 || !ParseTransferFrame(payload.get(), static_cast<size_t>(length), frame) ||
      frame.type != kFrameClientInfo || !ReadClientInfoBody(frame, words.first, words.second)) {
    return std::nullopt;
  }
  return words;
}

// Connects socket to a listening route from fromIp (a loopback address) and reads what comes. The
// caller keeps the socket: closing it would end the link the route just made.
std::optional<std::pair<uint32_t, uint32_t>> ClientInfoFrom(uint16_t port, const char* fromIp, NetSocket& socket) {
  if (!socket.CreateTcp() || socket.Bind(0, fromIp) != 0 || socket.ConnectTo("127.0.0.1", port) != 0) {
    return std::nullopt;
  }
  socket.SetTimeout(kWaitMs);
  return ReadClientInfo(socket);
}
std::optional<std::pair<uint32_t, uint32_t>> ClientInfoFrom(uint16_t port, const char* fromIp) {
  platform::Clock clock;
  NetSocket socket(clock);
  return ClientInfoFrom(port, fromIp, socket);
}

class RouteTest : public ::testing::Test {
 protected:
  RouteTest() : preview(config, [](const std::vector<std::string>&) { return true; }) {
    config.Set("VornPort", std::to_string(kVornPort));
    config.Set("UID", "4321");
    config.Set("NatLog", "y");
    heartbeat.CreateUdp();
    heartbeat.Bind(0, "127.0.0.1");
    heartbeat.SetTimeout(kWaitMs);
    routes.SetHeartbeat(NetAddress::SetHostOrder(kLoopbackIp, heartbeat.GetSockName().HostPort()));
    NatInfo own;
    own.gateIp = 0xC0000201;
    own.publicIp = 0xCB00710A;
    own.publicPort = kVornPort;
    own.privateIp = 0xC0000202;
    own.privatePort = kVornPort;
    own.portMap = 2;
    routes.SetOwnNat(own);
  }
  ~RouteTest() override { client.reset(); }

  // The peer sits behind a gateway (its entry holds 127.0.0.1) with this NAT record; the source
  // has one request and is given its queue place.
  void ConnectBehindGateway(const NatInfo& peerNat) {
    routes.SetPeerNat(kPeer, peerNat);
    Connect(PeerContact{kLoopbackIp, 0, true});
  }
  void Connect(const PeerContact& contact) {
    peers.SetContact(kPeer, contact);
    client = std::make_unique<MTansferClient>(kPeer, contact,
                                              PeerSourceLinks{host, peers, routes, config, preview, clock, ports});
    ASSERT_EQ(client->AddRequest(TransferRequest{"/a.bin", "/tmp/a.bin", false}), MTansferClient::kIdle);
    ASSERT_EQ(client->Connect(kCode), MTansferClient::kQueued);
  }
  // This node behind a gateway with only the given ways out.
  void OwnWays(bool publicPort, bool upnp, bool fullCone) {
    routes.publicPort = publicPort;
    routes.upnp = upnp;
    routes.fullCone = fullCone;
  }
  // The content sent to the peer through the heartbeat server, once there is one.
  std::string SentToPeer() {
    std::string found;
    testsupport::WaitUntil(
        [&] {
          for (const auto& [uid, text] : peers.Sent()) {
            if (uid == kPeer) found = text;
          }
          return !found.empty();
        },
        kWaitMs);
    return found;
  }
  // The traversal request the heartbeat server got, and the port it came from.
  std::optional<VornMsgReqTraversal> ReceiveTraversal(uint16_t& fromPort) {
    uint8_t buffer[512];
    NetAddress from;
    const int length = heartbeat.RecvFrom(buffer, sizeof(buffer), from);
    VornMsgReqTraversal request;
    if (length <= 0 || !request.UnPack(buffer, static_cast<size_t>(length))) return std::nullopt;
    fromPort = from.HostPort();
    return request;
  }
  std::string NatLogText() {
    std::string all;
    for (const std::string& line : routes.NatLog()) all += line;
    return all;
  }
  // The success line follows the connected state: wait for it.
  bool WaitNatLog(const std::string& part) {
    return testsupport::WaitUntil([&] { return NatLogText().find(part) != std::string::npos; }, kWaitMs);
  }
  bool WaitConnected() {
    return testsupport::WaitUntil([&] { return client->GetState() == MTansferClient::kConnected; }, kWaitMs);
  }
  // A peer's NAT record naming only its public mapping on loopback.
  static NatInfo PublicMapping(uint16_t port) {
    NatInfo nat;
    nat.publicIp = kLoopbackIp;
    nat.publicPort = port;
    return nat;
  }
  // The peer's side takes a Both_Nat connect: it leaves from the port the traversal came from,
  // brings CLIENT_INFO, and the source is connected.
  void ExpectConnectFrom(testsupport::LoopbackListener& peerSide, uint16_t from) {
    NetSocket accepted(clock);
    accepted.Attach(peerSide.Accept(kWaitMs));
    ASSERT_TRUE(accepted.IsValid()) << "no connection came";
    EXPECT_EQ(accepted.GetPeerName().HostPort(), from) << "the connect leaves from the listening port";
    accepted.SetTimeout(kWaitMs);
    EXPECT_EQ(ReadClientInfo(accepted), std::make_pair(kCode, 4321u));
    EXPECT_TRUE(WaitConnected());
  }

  nodetest::MapConfig config;
  platform::Clock clock;
  // Seeded as a service seeds it, so that a run beside this one draws other ports.
  const uint32_t portSeed = ProcessSeed(static_cast<uint32_t>(clock.WallSeconds()), static_cast<uint32_t>(::getpid()));
  PortDraw ports{portSeed};
  PreviewPlayer preview;
  RecordingHost host;
  FakePeers peers;
  FakeRoutes routes;
  NetSocket heartbeat{clock};
  std::unique_ptr<MTansferClient> client;
};

struct ConnectCase {
  const char* name;
  bool behindNat;
  // Puts the uploader's port where the route looks for it.
  NatInfo (*record)(uint16_t port);
  const char* route;  // NAT log word; "" for the direct route
};

NatInfo NoRecord(uint16_t) { return NatInfo{}; }
NatInfo SameGateway(uint16_t port) {
  NatInfo nat;
  nat.publicIp = 0xCB00710A;  // this node's public address
  nat.publicPort = 1;
  nat.privateIp = kLoopbackIp;
  nat.privatePort = port;
  return nat;
}
NatInfo Upnp(uint16_t port) {
  NatInfo nat;
  nat.upnp = true;
  nat.publicIp = kLoopbackIp;
  nat.privatePort = port;  // the peer's own peer port, which it mapped
  return nat;
}
NatInfo FullCone(uint16_t port) {
  NatInfo nat;
  nat.filter = 1;
  nat.portMap = 2;
  nat.publicIp = kLoopbackIp;
  nat.publicPort = port;
  return nat;
}

class ConnectingRouteTest : public RouteTest, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(ConnectingRouteTest, ReachesTheFileServerWhereTheRouteSays) {
  const ConnectCase& c = GetParam();
  ScriptedUploader uploader;
  uploader.HoldFileRequests(true);  // the source stays connected while the test looks
  ASSERT_TRUE(uploader.Start(0));
  OwnWays(true, true, true);  // the peer's routes come first
  if (c.behindNat) {
    ConnectBehindGateway(c.record(uploader.Port()));
  } else {
    Connect(PeerContact{kLoopbackIp, uploader.Port(), false});
  }
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !uploader.ClientInfos().empty(); }, kWaitMs));
  EXPECT_EQ(uploader.ClientInfos()[0], std::make_pair(kCode, 4321u));
  ASSERT_TRUE(WaitConnected());
  if (c.behindNat) {
    EXPECT_TRUE(WaitNatLog("OK!\r\n"));
  }
  const std::string log = NatLogText();
  if (c.behindNat) {
    EXPECT_NE(log.find(std::string(c.route) + "\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("001234 "), 11u) << "the own id of the card follows the time: " << log;
    EXPECT_NE(log.find("001234 002001 OK!\r\n"), std::string::npos) << log;
  } else {
    EXPECT_EQ(log, "") << "a reachable peer takes no NAT log line";
  }
  uploader.ReleaseHold();
  uploader.Stop();
}

INSTANTIATE_TEST_SUITE_P(Routes, ConnectingRouteTest,
                         ::testing::Values(ConnectCase{"Direct", false, NoRecord, ""},
                                           ConnectCase{"SameNat", true, SameGateway, "Same_Nat"},
                                           ConnectCase{"ToUpnp", true, Upnp, "To_UPnP"},
                                           ConnectCase{"ToFullConeNat", true, FullCone, "To_FullConeNat"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reachable node listens on a port the system picks and asks the peer, through the heartbeat
// server, to connect back there. Only the peer's connection becomes the link: another address
// that finds the port first is closed.
TEST_F(RouteTest, PublicToNatListensAndTakesOnlyThePeersConnection) {
  OwnWays(true, false, false);
  ConnectBehindGateway(NatInfo{});
  const std::string sent = SentToPeer();
  ASSERT_EQ(XmlGetValue(sent, "Fun"), "PassiveConn") << sent;
  const uint16_t port = StringToUShort(XmlGetValue(sent, "Port"));
  ASSERT_NE(port, 0);
  EXPECT_EQ(sent, PassiveConnText(port));
  EXPECT_NE(NatLogText().find("Public_to_Nat\r\n"), std::string::npos);

  EXPECT_FALSE(ClientInfoFrom(port, "127.0.0.2").has_value()) << "a stranger's connection is closed";
  EXPECT_EQ(client->GetState(), MTansferClient::kConnecting);
  NetSocket peerLink(clock);
  EXPECT_EQ(ClientInfoFrom(port, "127.0.0.1", peerLink), std::make_pair(kCode, 4321u));
  EXPECT_TRUE(WaitConnected());
  EXPECT_TRUE(WaitNatLog("OK!\r\n"));
}

// With a UPnP mapping of its own, the node maps a random port (never below 2048 nor its peer
// port), listens there and sends the port in a ReqTraversal; the mapping goes with the source.
TEST_F(RouteTest, UpnpToNatMapsAPortListensThereAndSendsIt) {
  OwnWays(false, true, true);
  ConnectBehindGateway(NatInfo{});
  const std::string sent = SentToPeer();
  ASSERT_EQ(routes.Mapped().size(), 1u);
  const uint16_t port = routes.Mapped()[0];
  EXPECT_GE(port, 2048);
  EXPECT_NE(port, kVornPort);
  EXPECT_EQ(sent, ReqTraversalText(routes.OwnNat(), port, false));
  EXPECT_EQ(client->UpnpPort(), port);
  EXPECT_NE(NatLogText().find("UPnP_to_Nat\r\n"), std::string::npos);
  NetSocket peerLink(clock);
  EXPECT_EQ(ClientInfoFrom(port, "127.0.0.1", peerLink), std::make_pair(kCode, 4321u));
  ASSERT_TRUE(WaitConnected());

  client->Close();
  EXPECT_EQ(routes.Unmapped(), std::vector<uint16_t>{port});
}

// Another program listening on the drawn port (as a busy machine's may) does not end the route:
// the node draws another port, and maps only the one it holds.
TEST_F(RouteTest, UpnpToNatPassesOverADrawnPortAnotherProgramHolds) {
  // The other program's socket: it listens on the next port the node will draw. A drawn port
  // this test cannot take itself is drawn away here, and the next one is taken.
  const int other = ::socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  ASSERT_EQ(::setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one), 0);
  PortDraw ahead(portSeed);  // in step with the source's generator
  uint16_t held = 0;
  for (int i = 0; i < 10 && held == 0; ++i) {
    const uint16_t next = ahead.Draw(kVornPort);
    ASSERT_NE(next, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(next);
    if (::bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(other, 1) == 0) {
      held = next;
    } else {
      ports.Draw(kVornPort);
    }
  }
  ASSERT_NE(held, 0) << "no drawn port could be held";

  OwnWays(false, true, true);
  ConnectBehindGateway(NatInfo{});
  const std::string sent = SentToPeer();
  ::close(other);
  ASSERT_EQ(routes.Mapped().size(), 1u) << "only a port the node holds is mapped";
  const uint16_t port = routes.Mapped()[0];
  EXPECT_NE(port, held);
  EXPECT_EQ(sent, ReqTraversalText(routes.OwnNat(), port, false));
  NetSocket peerLink(clock);
  EXPECT_EQ(ClientInfoFrom(port, "127.0.0.1", peerLink), std::make_pair(kCode, 4321u));
  EXPECT_TRUE(WaitConnected());
}

TEST_F(RouteTest, UpnpToNatWithoutAMappingSendsNothing) {
  OwnWays(false, true, false);
  routes.mapWorks = false;
  ConnectBehindGateway(NatInfo{});
  EXPECT_EQ(routes.Mapped().size(), 1u);
  EXPECT_NE(NatLogText().find("UPnP_to_Nat\r\n"), std::string::npos) << "the line is written all the same";
  EXPECT_EQ(peers.SentTo(kPeer), 0u);
  EXPECT_EQ(client->GetState(), MTansferClient::kConnecting);
}

// Behind a full-cone NAT the node listens on a random port and sends its ReqTraversal from that
// very port to the heartbeat server, which sees the gateway's mapping of it.
TEST_F(RouteTest, FullConeNatToNatSendsTheRequestFromItsListeningPort) {
  OwnWays(false, false, true);
  ConnectBehindGateway(NatInfo{});
  uint16_t from = 0;
  const std::optional<VornMsgReqTraversal> request = ReceiveTraversal(from);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(from, client->TraversalPort());
  EXPECT_GE(from, 2048);
  EXPECT_EQ(request->m_head.src, kMe);
  EXPECT_EQ(request->m_head.des, kPeer);
  EXPECT_NE(request->reqNo, 0u) << "a relayed number 0 counts as seen at the peer";
  EXPECT_EQ(request->nat.publicIp, 0xCB00710Au);
  EXPECT_EQ(request->nat.portMap, 2);
  EXPECT_EQ(request->upnp, 0);
  EXPECT_EQ(request->reuse, 0);
  EXPECT_NE(NatLogText().find("FullConeNat_to_Nat\r\n"), std::string::npos);
  NetSocket peerLink(clock);
  EXPECT_EQ(ClientInfoFrom(from, "127.0.0.1", peerLink), std::make_pair(kCode, 4321u));
  EXPECT_TRUE(WaitConnected());
}

// Behind gateways on both sides the node listens and connects from one port at once, towards the
// peer's public mapping; the peer hears Reuse 1, so it connects back from its own peer port.
TEST_F(RouteTest, BothNatConnectsToThePeerFromItsListeningPort) {
  testsupport::LoopbackListener peerSide;
  OwnWays(false, false, false);
  ConnectBehindGateway(PublicMapping(peerSide.Port()));

  uint16_t from = 0;
  const std::optional<VornMsgReqTraversal> request = ReceiveTraversal(from);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->reuse, 1);
  EXPECT_NE(NatLogText().find("Both_Nat\r\n"), std::string::npos);
  ExpectConnectFrom(peerSide, from);
}

// The queue place may outrun the peer's NAT record: the connects start without a target and aim
// at the peer's public mapping once its record has come (else only the peer would connect, and a
// port-restricted gateway in front of this node drops its connects).
TEST_F(RouteTest, BothNatConnectsOnceThePeersRecordArrivesAfterItsQueuePlace) {
  testsupport::LoopbackListener peerSide;
  OwnWays(false, false, false);
  ConnectBehindGateway(NatInfo{});  // the peer's record as the node keeps it before its answer
  uint16_t from = 0;
  ASSERT_TRUE(ReceiveTraversal(from).has_value());
  routes.SetPeerNat(kPeer, PublicMapping(peerSide.Port()));
  ExpectConnectFrom(peerSide, from);
}

// When none of the 25 connects gets through and the peer never connects, the source fails.
TEST_F(RouteTest, BothNatFailsWhenNoTryGetsThrough) {
  NetSocket closed(clock);  // a port that takes no connection
  ASSERT_TRUE(closed.CreateTcp());
  ASSERT_EQ(closed.Bind(0, "127.0.0.1"), 0);
  const uint16_t nobody = closed.GetSockName().HostPort();
  OwnWays(false, false, false);
  NatInfo peerNat;
  peerNat.publicIp = kLoopbackIp;
  peerNat.publicPort = nobody;
  testsupport::StartLogCapture();
  clock.SetScale(1000);  // 25 pauses of a second
  ConnectBehindGateway(peerNat);
  const bool failed = testsupport::WaitUntil([&] { return !host.Failures().empty(); }, kWaitMs);
  const std::string console = testsupport::TakeLogCapture();
  ASSERT_TRUE(failed);
  EXPECT_EQ(host.Failures()[0].second, GBK("网络出错"));
  EXPECT_NE(console.find("client connect fail :2001"), std::string::npos) << console;
}

// Addresses a peer names are connected to only when a peer can be there: here the heartbeat
// server is not on loopback, so a record pointing at 127.0.0.1 is refused and the source fails
// without connecting.
TEST_F(RouteTest, AnAddressNoPeerCanHaveIsNotConnectedTo) {
  ScriptedUploader uploader;
  uploader.HoldFileRequests(true);  // the source stays connected while the test looks
  ASSERT_TRUE(uploader.Start(0));
  routes.loopbackAllowed = false;
  ConnectBehindGateway(SameGateway(uploader.Port()));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !host.Failures().empty(); }, kWaitMs));
  EXPECT_EQ(host.Failures()[0].second, GBK("网络出错"));
  EXPECT_EQ(uploader.Connections(), 0);
  uploader.ReleaseHold();
  uploader.Stop();
}

// A user whose card shows fewer than 512 points takes at most 200,000 bytes a second on a link
// the peer opened towards it, and on no other. The peer sends four blocks' worth and then REFUSE:
// on a limited link the source sleeps on the frozen clock after the fourth and hears the REFUSE
// only once the clock moves a second; otherwise the REFUSE fails it at once.
TEST_F(RouteTest, FewPointsLimitTheReceivingOfALinkThePeerOpened) {
  const struct {
    const char* name;
    uint32_t uid;
    uint32_t points;
    bool peerOpens;  // the route listens for the peer (else it connects to the peer's server)
    bool limited;
  } cases[] = {
      {"511 points, the peer opened the link", kMe, 511, true, true},
      {"512 points, the peer opened the link", kMe, 512, true, false},
      {"no user id yet, the peer opened the link", 0, 0, true, false},
      {"100 points, this node opened the link", kMe, 100, false, false},
  };
  platform::Clock& linkClock = clock;  // the links' rate sleeps run on it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    linkClock.SetScale(0);
    peers.ownUid = c.uid;
    peers.points = c.points;
    NetSocket peerLink(clock);
    testsupport::LoopbackListener fileServer;
    if (c.peerOpens) {
      OwnWays(true, false, false);
      const size_t sentBefore = peers.Sent().size();
      ConnectBehindGateway(NatInfo{});
      ASSERT_TRUE(testsupport::WaitUntil([&] { return peers.Sent().size() > sentBefore; }, kWaitMs));
      const uint16_t port = StringToUShort(XmlGetValue(peers.Sent().back().second, "Port"));
      ASSERT_TRUE(ClientInfoFrom(port, "127.0.0.1", peerLink).has_value());
    } else {
      Connect(PeerContact{kLoopbackIp, fileServer.Port(), false});
      peerLink.Attach(fileServer.Accept(kWaitMs));
      ASSERT_TRUE(peerLink.IsValid());
      peerLink.SetTimeout(kWaitMs);
      ASSERT_TRUE(ReadClientInfo(peerLink).has_value());
    }
    ASSERT_TRUE(WaitConnected());

    std::vector<char> block(kBlockFrameSize, 'x');
    FillBlockFrameHead(block.data(), 0, kBlockSize);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(WriteFrame(peerLink, block.data(), kBlockFrameSize), int(kBlockFrameSize));
    const OutFrame refuse = MakeBareFrame(kFrameRefuse);
    ASSERT_EQ(WriteFrame(peerLink, refuse.data.get(), refuse.length), int(refuse.length));
    if (c.limited) {
      ASSERT_TRUE(linkClock.WaitForSleepers(1, kWaitMs)) << "the source never slowed down";
      EXPECT_TRUE(host.Failures().empty()) << "the REFUSE came through within the second";
      linkClock.Step(1000);
    }
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !host.Failures().empty(); }, kWaitMs));
    linkClock.Reset();
    client.reset();
    host.Clear();
  }
}

// "NatLog" must be exactly "y": an upper-case "Y" writes nothing, neither the route nor the
// success line.
TEST_F(RouteTest, NatLogUpperCaseYWritesNothing) {
  ScriptedUploader uploader;
  uploader.HoldFileRequests(true);  // the source stays connected while the test looks
  ASSERT_TRUE(uploader.Start(0));
  config.Set("NatLog", "Y");
  ConnectBehindGateway(FullCone(uploader.Port()));
  ASSERT_TRUE(WaitConnected());
  EXPECT_TRUE(routes.NatLog().empty()) << NatLogText();
  uploader.ReleaseHold();
  uploader.Stop();
}

}  // namespace
