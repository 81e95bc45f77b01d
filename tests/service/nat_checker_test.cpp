// NAT type detection against the stand-in checker servers (127.0.0.1 and 127.0.0.2 as the two
// hosts): the classification table, the relay requests, and the replies that must be refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "devnet/nat_checker_servers.h"
#include "devnet/upnp_gateway.h"
#include "platform/clock.h"
#include "platform/network_adapters.h"
#include "service/node/checker_datagram.h"
#include "service/node/nat_checker.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/support/fake_adapters.h"

using nodetest::Datagram;
using nodetest::Eventually;
using nodetest::MapConfig;
using nodetest::UdpEndpoint;

namespace {

constexpr uint32_t kAdapterIp = 0x0A000005;  // 10.0.0.5: a node behind a gateway
constexpr uint32_t kGatewayIp = 0x0A000001;

void UseAdapter(testsupport::FakeAdapters& adapters, uint32_t ip) {
  platform::AdapterInfo adapter;
  adapter.name = "test0";
  adapter.ip = ip;
  adapter.ipText = platform::Ipv4ToText(ip);
  adapter.gateway = kGatewayIp;
  adapter.gatewayText = platform::Ipv4ToText(kGatewayIp);
  adapter.up = true;
  adapters.Set({adapter});
}

std::vector<uint8_t> Bytes(const CheckerDatagram& datagram, size_t length = kCheckerDatagramSize) {
  uint8_t bytes[kCheckerDatagramSize];
  datagram.Pack(bytes);
  std::vector<uint8_t> out(bytes, bytes + kCheckerDatagramSize);
  out.resize(length, 0);
  return out;
}

class NatCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseAdapter(adapters_, kAdapterIp);
    const uint16_t ports[4] = {0, 0, 0, 0};
    ASSERT_TRUE(servers_.Start("127.0.0.1", "127.0.0.2", ports));
    for (int n = 1; n <= 4; ++n) {
      config_.Set("CheckerIP" + std::to_string(n), servers_.Host(n));
      config_.Set("CheckerPort" + std::to_string(n), std::to_string(servers_.Port(n)));
    }
    config_.Set("VornPort", std::to_string(node_.Port()));
    checker_ = std::make_unique<NatChecker>(config_, port_, clock_, adapters_.Source());
    checker_->LoadCheckers();
  }
  void TearDown() override {
    checker_.reset();
    servers_.Stop();
  }

  // Hands everything the node's socket receives to the checker until it falls quiet.
  int Pump() {
    int handled = 0;
    for (int quiet = 0; quiet < 3;) {
      std::vector<Datagram> got = node_.Drain(100);
      if (got.empty()) ++quiet;
      for (const Datagram& d : got) {
        checker_->OnCheckerReply(d.bytes.data(), d.bytes.size(), d.from);
        ++handled;
      }
    }
    return handled;
  }

  // Datagrams the checker sent to one address, by type.
  std::vector<CheckerDatagram> SentTo(const NetAddress& to, uint8_t type) {
    std::lock_guard<std::mutex> guard(sentLock_);
    std::vector<CheckerDatagram> out;
    for (const Datagram& d : sent_) {
      CheckerDatagram datagram;
      if (d.from == to && datagram.Unpack(d.bytes.data(), d.bytes.size()) && datagram.type == type)
        out.push_back(datagram);
    }
    return out;
  }

  testsupport::FakeAdapters adapters_;
  NatCheckerServers servers_;
  UdpEndpoint node_;
  MapConfig config_;
  std::mutex sentLock_;
  std::vector<Datagram> sent_;
  // What the checker sends is recorded and goes out from the node's endpoint.
  nodetest::FunctionPort port_{[this](const NetAddress& to, const uint8_t* data, size_t length) {
    std::lock_guard<std::mutex> guard(sentLock_);
    sent_.push_back({std::vector<uint8_t>(data, data + length), to});
    node_.SendBytes(to, sent_.back().bytes);
    return static_cast<int>(length);
  }};
  platform::Clock clock_;
  std::unique_ptr<NatChecker> checker_;
};

struct ClassificationCase {
  const char* name;
  uint16_t reported[4];  // 0: the port the checker saw
  NatCheckerServers::Filter filter;
  bool onlyCheckerOne;
  uint8_t portMap;
  uint8_t filterClass;
};

TEST_F(NatCheckerTest, ClassifiesTheTableOfNats) {
  const ClassificationCase cases[] = {
      {"full cone", {0, 0, 0, 0}, NatCheckerServers::Filter::All, false, kNtCone, kNtNoFilter},
      {"cone across hosts only", {7001, 7002, 7001, 7003}, NatCheckerServers::Filter::All, false, kNtCone, kNtNoFilter},
      {"address-symmetric, address filter",
       {7001, 7001, 7002, 7002},
       NatCheckerServers::Filter::SameHostOnly,
       false,
       kNtAsSymm,
       kNtAsFilter},
      {"port-symmetric, port filter",
       {7001, 7002, 7003, 7004},
       NatCheckerServers::Filter::None,
       false,
       kNtPsSymm,
       kNtPsFilter},
      {"only checker 1 answers", {0, 0, 0, 0}, NatCheckerServers::Filter::None, true, kNtPsSymm, kNtPsFilter},
  };
  for (const ClassificationCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (int n = 1; n <= 4; ++n) servers_.SetReportedPort(n, c.reported[n - 1]);
    servers_.SetFilter(c.filter);
    for (int n = 2; n <= 4; ++n) servers_.SetSilent(n, c.onlyCheckerOne);
    checker_->Run();
    // The stand-ins count a probe on their own threads as it arrives, before they answer it.
    EXPECT_TRUE(Eventually([&] {
      for (int n = 1; n <= 4; ++n) {
        if (servers_.Probes(n) < 2) return false;
      }
      return true;
    }));
    Pump();
    const NatInfo info = checker_->Info();
    EXPECT_EQ(info.portMap, c.portMap);
    EXPECT_EQ(info.filter, c.filterClass);
    EXPECT_EQ(info.publicIp, 0x7F000001u);
    EXPECT_EQ(info.privateIp, kAdapterIp);
    EXPECT_EQ(info.gateIp, kGatewayIp);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(servers_.Probes(n), 2) << "checker " << n;
  }
}

TEST_F(NatCheckerTest, PublicNodeSendsNoFilterProbes) {
  UseAdapter(adapters_, 0x7F000001);  // the address the checkers see is the adapter's own
  // Replies are handled while the run waits its 500 ms, as the node's workers would.
  std::thread run([this] { checker_->Run(); });
  Pump();
  run.join();
  Pump();
  const NatInfo info = checker_->Info();
  EXPECT_EQ(info.portMap, kNtPublic);
  EXPECT_EQ(info.filter, kNtNoFilter);
  EXPECT_EQ(info.publicPort, node_.Port());
  EXPECT_EQ(servers_.Probes(1), 2);
  for (int n = 2; n <= 4; ++n) EXPECT_EQ(servers_.Probes(n), 0);
  EXPECT_EQ(servers_.Relays(), 0);
}

TEST_F(NatCheckerTest, MappingReplyOfCheckerOneSendsTwoRelayRequests) {
  CheckerDatagram reply;
  reply.type = kCheckerMappingReply;
  reply.addressA = 0xC6336401;  // 198.51.100.1
  reply.portA = 4000;
  reply.addressB = servers_.Address(1).HostIp();
  reply.portB = servers_.Port(1);
  const std::vector<uint8_t> bytes = Bytes(reply);
  for (int round = 1; round <= 2; ++round) {
    checker_->OnCheckerReply(bytes.data(), bytes.size(), servers_.Address(1));
    const std::vector<CheckerDatagram> relays = SentTo(servers_.Address(1), kCheckerRelayRequest);
    ASSERT_EQ(relays.size(), 2u * round);
    EXPECT_EQ(relays[2 * round - 2].addressB, servers_.Address(3).HostIp());
    EXPECT_EQ(relays[2 * round - 2].portB, servers_.Port(3));
    EXPECT_EQ(relays[2 * round - 1].addressB, servers_.Address(2).HostIp());
    EXPECT_EQ(relays[2 * round - 1].portB, servers_.Port(2));
    EXPECT_EQ(relays[0].addressA, 0x7F000001u);
    EXPECT_EQ(relays[0].portA, servers_.Port(1));
  }
  EXPECT_EQ(checker_->Info().publicPort, 4000);
  EXPECT_EQ(checker_->ReportedPort(1), 4000);
}

TEST_F(NatCheckerTest, RefusesRepliesFromOthersAndOfWrongLength) {
  CheckerDatagram reply;
  reply.type = kCheckerMappingReply;
  reply.addressA = 0xC6336401;
  reply.portA = 4000;
  reply.addressB = servers_.Address(1).HostIp();
  reply.portB = servers_.Port(1);
  CheckerDatagram filter;
  filter.type = kCheckerFilterReply;
  filter.addressA = 1;
  filter.addressB = 2;

  // From an address that is no checker: ignored, also by the filter handling.
  UdpEndpoint rogue;
  checker_->OnCheckerReply(Bytes(reply).data(), kCheckerDatagramSize, rogue.Address());
  checker_->OnCheckerReply(Bytes(filter).data(), kCheckerDatagramSize, rogue.Address());
  // From a checker, but short, long, another version or another magic.
  CheckerDatagram version2 = reply;
  version2.version = 2;
  CheckerDatagram magic = reply;
  magic.magic = 0x1234;
  for (const std::vector<uint8_t>& bytes :
       {Bytes(reply, 10), Bytes(reply, 21), Bytes(reply, 23), Bytes(version2), Bytes(magic)}) {
    checker_->OnCheckerReply(bytes.data(), bytes.size(), servers_.Address(1));
  }
  NatInfo info = checker_->Info();
  EXPECT_EQ(info.publicIp, 0u);
  EXPECT_EQ(info.filter, kNtPsFilter);
  EXPECT_EQ(info.portMap, kNtPsSymm);
  EXPECT_TRUE(SentTo(servers_.Address(1), kCheckerRelayRequest).empty());

  // The same reply from checker 1 itself is taken.
  checker_->OnCheckerReply(Bytes(reply).data(), kCheckerDatagramSize, servers_.Address(1));
  EXPECT_EQ(checker_->Info().publicIp, 0xC6336401u);
}

TEST_F(NatCheckerTest, FilterClassOnlyLoosens) {
  CheckerDatagram filter;
  filter.type = kCheckerFilterReply;
  filter.addressA = 0x7F000001;
  filter.addressB = 0x7F000001;
  checker_->OnCheckerReply(Bytes(filter).data(), kCheckerDatagramSize, servers_.Address(2));
  EXPECT_EQ(checker_->Info().filter, kNtAsFilter);
  filter.addressB = 0x7F000002;
  checker_->OnCheckerReply(Bytes(filter).data(), kCheckerDatagramSize, servers_.Address(3));
  EXPECT_EQ(checker_->Info().filter, kNtNoFilter);
  filter.addressB = 0x7F000001;
  checker_->OnCheckerReply(Bytes(filter).data(), kCheckerDatagramSize, servers_.Address(2));
  EXPECT_EQ(checker_->Info().filter, kNtNoFilter);
}

// The service's set-up: with the heartbeat server on loopback (a local network on one machine) the
// first detection run maps the peer port, UDP and TCP, at the stand-in gateway on 127.0.0.1, never
// through the multicast group. The record counts as describing this node only once a run is through.
TEST_F(NatCheckerTest, ServedUpnpOnALocalNetworkMapsThePeerPortAtTheStandInGateway) {
  UpnpGateway gateway;
  ASSERT_TRUE(gateway.StartAll(0, 0));
  config_.Set("HeartSvr", "127.0.0.1");
  checker_->ServeUpnp(gateway.SsdpPort());
  EXPECT_FALSE(checker_->HasRun());

  checker_->RunDetection();
  EXPECT_TRUE(checker_->HasRun());
  ASSERT_TRUE(checker_->WaitUpnpAttempt(testsupport::kWaitBoundMs));
  std::vector<std::string> mapped;
  for (const UpnpMapping& mapping : gateway.Mappings()) {
    if (mapping.port == node_.Port()) mapped.push_back(mapping.protocol);
  }
  std::sort(mapped.begin(), mapped.end());
  EXPECT_EQ(mapped, (std::vector<std::string>{"TCP", "UDP"}));
  EXPECT_FALSE(gateway.Searches().empty());
  EXPECT_TRUE(checker_->Info().upnp);
  checker_->StopUpnp();
  gateway.StopAll();
}

// The thread that renews the mapping's lease sleeps until the renewal is due, a long time; the
// stop wakes it (no look at a flag on a timer meanwhile), so the stop ends at once.
TEST_F(NatCheckerTest, TheStopEndsTheWaitForTheLeasesRenewal) {
  UpnpGateway gateway;
  ASSERT_TRUE(gateway.StartAll(0, 0));
  config_.Set("HeartSvr", "127.0.0.1");
  checker_->ServeUpnp(gateway.SsdpPort());
  checker_->RunDetection();
  ASSERT_TRUE(checker_->WaitUpnpAttempt(testsupport::kWaitBoundMs));
  ASSERT_TRUE(checker_->Info().upnp);
  ASSERT_TRUE(clock_.WaitForSleepers(1, testsupport::kWaitBoundMs)) << "the renewal waits";
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    checker_->StopUpnp();
    stopped = true;
  });
  EXPECT_TRUE(testsupport::WaitUntil([&] { return stopped.load(); }));
  // A stop that did not wake the renewal's wait: end that wait, so the test ends.
  if (!stopped.load()) clock_.Step(UpnpMapper::kLeaseSeconds * 1000LL);
  stopper.join();
  EXPECT_TRUE(gateway.Mappings().empty()) << "the mappings are removed at the stop";
  gateway.StopAll();
}

TEST(NatCheckerConfig, DefaultsForEmptyHostsAndZeroPorts) {
  MapConfig config;
  config.Set("CheckerPort3", "0");
  config.Set("CheckerIP2", "localhost");
  nodetest::FunctionPort port([](const NetAddress&, const uint8_t*, size_t) { return 0; });
  platform::Clock clock;
  NatChecker checker(config, port, clock, platform::ListAdapters);
  checker.LoadCheckers();
  EXPECT_EQ(checker.CheckerHost(1), "127.0.0.1");
  EXPECT_EQ(checker.CheckerHost(2), "127.0.0.1");  // a name becomes its dotted address
  EXPECT_EQ(checker.CheckerHost(3), "127.0.0.2");
  const uint16_t expected[4] = {11111, 22222, 33333, 44444};
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(checker.CheckerPort(n), expected[n - 1]);
}

TEST(NatLogText, WritesAddressesClassesAndUpnp) {
  NatInfo info;
  info.gateIp = 0xC0A80101;
  info.privateIp = 0xC0A80102;
  info.privatePort = 30701;
  info.publicIp = 0xC6336401;
  info.publicPort = 4000;
  info.filter = kNtNoFilter;
  info.portMap = kNtCone;
  info.upnp = true;
  EXPECT_EQ(NatLogText(&info), "192.168.1.1:0 192.168.1.2:30701 198.51.100.1:4000 NT_NO_FILTER NT_CONE UPnPOpened ");
  info.filter = 9;
  info.portMap = 0;
  info.upnp = false;
  EXPECT_EQ(NatLogText(&info).substr(NatLogText(&info).size() - 24), "CANT CANT UPnPNotOpened ");
  EXPECT_EQ(NatLogText(nullptr), "No_NatInfo ");
}

}  // namespace
