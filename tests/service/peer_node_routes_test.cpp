// The routes' view of the node over a real peer node, NAT checker and log uploader: this node's
// NAT record only once a detection ran through, the peers' records from the node's table, the
// address rule that follows the heartbeat server, and the NAT log reaching the uploader.

#include "service/transfer/peer_node_routes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "service/foundation/log_uploader.h"
#include "service/node/nat_checker.h"
#include "tests/service/peer_node_test_support.h"

namespace {

using namespace nodetest;

// No log server is configured: queued logs are taken and dropped.
class NoLogServer : public LogUploaderLinks {
 public:
  std::string GetString(const std::string&) override { return ""; }
  int32_t GetInt(const std::string&) override { return 0; }
  uint32_t MyUid() override { return kMyUid; }
  void ClearFriendsLog(const std::string&) override {}
};

class PeerNodeRoutesTest : public NodeFixture {
 protected:
  // The checker's probes go nowhere: no checker answers.
  FunctionPort silent{[](const NetAddress&, const uint8_t*, size_t length) { return static_cast<int>(length); }};
  NatChecker checker{config, silent, clock, adapters.Source()};
  NoLogServer logLinks;
  LogUploader log{logLinks};
};

TEST_F(PeerNodeRoutesTest, OwnRecordOnlyOnceADetectionRanAndPeersRecordsFromTheTable) {
  ASSERT_NO_FATAL_FAILURE(OpenNode());
  PeerNodeRoutes routes(*node, checker, log);
  EXPECT_FALSE(routes.OwnNat()) << "no detection ran";
  // The run pauses on the fixture's frozen clock between its probes: the clock is stepped until
  // the run is through (a run without answers still describes this node).
  std::thread detection([&] { checker.RunDetection(); });
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    Step(1);
    return routes.OwnNat().has_value();
  }));
  detection.join();
  EXPECT_FALSE(routes.HasUpnpMapping());

  EXPECT_FALSE(routes.PeerNat(2002)) << "an unknown peer";
  PeerRecordPtr record = node->AllocPeerRecord();
  record->Locked([](PeerState& peer) {
    peer.uid = 2002;
    peer.nat.publicPort = 4321;
    peer.nat.portMap = 2;
  });
  node->InsertPeer(2002, record);
  const std::optional<NatInfo> peer = routes.PeerNat(2002);
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->publicPort, 4321);
  EXPECT_EQ(peer->portMap, 2);
}

TEST_F(PeerNodeRoutesTest, AddressRuleFollowsTheHeartbeatServerAndNatLogsReachTheUploader) {
  ASSERT_NO_FATAL_FAILURE(OpenNode());  // the heartbeat server on 127.0.0.1: a local network
  PeerNodeRoutes routes(*node, checker, log);
  EXPECT_EQ(routes.HeartbeatAddress().HostIp(), kLoopback);
  EXPECT_TRUE(routes.MayConnectTo(kLoopback));
  EXPECT_TRUE(routes.MayConnectTo(0xC6336407));  // 198.51.100.7
  EXPECT_FALSE(routes.MayConnectTo(0));
  EXPECT_FALSE(routes.MayConnectTo(0xE0000001));  // multicast
  EXPECT_FALSE(routes.MayConnectTo(0xFFFFFFFF));  // broadcast

  const uint64_t before = log.Done();
  routes.QueueNatLog("000001 000002 route\r\n");
  EXPECT_TRUE(testsupport::WaitUntil([&] { return log.Done() > before; }));

  node->Stop();
  config.Set("HeartSvr", "192.0.2.1");  // a heartbeat server on another machine
  ASSERT_NO_FATAL_FAILURE(OpenNode());
  PeerNodeRoutes elsewhere(*node, checker, log);
  EXPECT_FALSE(elsewhere.MayConnectTo(kLoopback));
  EXPECT_TRUE(elsewhere.MayConnectTo(0xC6336407));
}

}  // namespace
