// Downloads between real VornSvr processes behind real gateways: network namespaces joined by
// veth links, iptables MASQUERADE as a port-restricted cone, a symmetric and a full-cone gateway,
// the stand-in servers on the public side, and Debian's miniupnpd as the cone gateway's UPnP
// service. Each download must take the route its NAT records call for (the NAT log names it and
// its success) and bring the file whole. Needs root; skipped where namespaces cannot be made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/service/gateway_network.h"
#include "tests/service/gateway_peers.h"
#include "tests/support/temp_dir.h"

namespace {

// The services' clocks run twice as fast as real time: start-up pauses are short, and the waits
// that must outlast a relay or a traversal (a queue answer: 11 seconds; an unanswered message
// drops its peer's record after 6) still do.
constexpr const char* kClock = "2";
// A clock that reaches the renewal of a UPnP lease (at half its hour) within two seconds.
constexpr const char* kRenewalClock = "1000";
constexpr int kNatCheckMs = 20000;
constexpr int kDownloadMs = 30000;
constexpr int kNatLogMs = 5000;

struct RouteCase {
  const char* downloader;
  const char* uploader;
  const char* route;  // the route's name in the NAT log
};

std::string Padded(uint32_t uid) {
  char text[16];
  std::snprintf(text, sizeof text, "%06u", uid);
  return text;
}

// The NAT log (uploaded while the download runs) holds the downloader's route line for the
// uploader and its success line.
void ExpectRouteLogged(GatewayPeers& peers, const RouteCase& c) {
  const std::string own = Padded(GatewayNetwork::Host(c.downloader).uid);
  const std::string peer = Padded(GatewayNetwork::Host(c.uploader).uid);
  std::string all;
  const bool logged = servicetest::WaitUntil(
      [&] {
        bool routed = false;
        bool succeeded = false;
        all.clear();
        for (const std::string& text : peers.NatLogs()) {
          all += text + "\n";
          routed = routed || (text.find(" " + own + " ") != std::string::npos &&
                              text.find(" " + peer + " ") != std::string::npos &&
                              text.find(std::string(c.route) + "\r\n") != std::string::npos);
          succeeded = succeeded || text.find(own + " " + peer + " OK!\r\n") != std::string::npos;
        }
        return routed && succeeded;
      },
      kNatLogMs);
  EXPECT_TRUE(logged) << c.downloader << " logged no " << c.route << " and success with " << c.uploader << ":\n"
                      << all << "--- " << c.downloader << "\n"
                      << peers.Output(c.downloader) << "--- " << c.uploader << "\n"
                      << peers.Output(c.uploader);
}

class RealGateway : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = testsupport::NetnsLab::WhyNoNamespaces();
    if (!why.empty()) GTEST_SKIP() << "no real gateways here: " << why;
    lab_ = std::make_unique<testsupport::NetnsLab>();
    network_ = std::make_unique<GatewayNetwork>(*lab_);
    std::string error;
    ASSERT_TRUE(network_->Build(error)) << error;
  }
  void TearDown() override {
    peers_.reset();
    network_.reset();
    lab_.reset();
  }

  struct PeerStart {
    const char* host;
    const char* classes;  // how its NAT check must see its gateway
  };
  // The stand-in servers, then each host's service in turn, each once its NAT check has
  // classified its gateway.
  void StartPeers(const std::vector<PeerStart>& starts) {
    peers_ = std::make_unique<GatewayPeers>(*network_);
    std::string why;
    ASSERT_TRUE(peers_->StartServers(why)) << why;
    StartMore(starts);
  }

  void DownloadOver(const RouteCase& c) {
    SCOPED_TRACE(c.route);
    std::string why;
    // A node behind a gateway asks the NAT record of each peer behind one when it hears of it;
    // the route is chosen from it once the queue place comes, so the download waits for it (a
    // record still on its way leaves the most restrictive one in its place).
    if (GatewayNetwork::Host(c.downloader).gateway != "pub") {
      const std::string answer =
          "peer message \"AckNatInfo\" from " + std::to_string(GatewayNetwork::Host(c.uploader).uid);
      ASSERT_TRUE(peers_->WaitForOutput(c.downloader, answer, kNatCheckMs)) << peers_->Output(c.downloader);
    }
    ASSERT_TRUE(peers_->Download(c.downloader, c.uploader, kDownloadMs, why)) << why;
    ExpectRouteLogged(*peers_, c);
  }

  // Starts more services on the running servers.
  void StartMore(const std::vector<PeerStart>& starts) {
    std::string why;
    for (const auto& [host, classes] : starts) {
      ASSERT_TRUE(peers_->StartService(host, kClock, why)) << why;
      ASSERT_TRUE(peers_->WaitForOutput(host, classes, kNatCheckMs))
          << host << " did not see its gateway as " << classes << ":\n"
          << peers_->Output(host);
    }
  }

  // miniupnpd's port forwards as "tcp PORT" and "udp PORT", sorted.
  std::vector<std::string> Forwards() {
    std::vector<std::string> forwards;
    const std::string rules = network_->UpnpRules();
    size_t at = 0;
    while ((at = rules.find("-p ", at)) != std::string::npos) {
      const std::string protocol = rules.substr(at + 3, 3);
      const size_t port = rules.find("--dport ", at);
      if (port == std::string::npos) break;
      forwards.push_back(protocol + " " + rules.substr(port + 8, rules.find_first_of(" \n", port + 8) - port - 8));
      at = port;
    }
    std::sort(forwards.begin(), forwards.end());
    return forwards;
  }

  static int Count(const std::string& text, const std::string& word) {
    int count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
  }

  testsupport::TempDir folder_;
  std::unique_ptr<testsupport::NetnsLab> lab_;
  std::unique_ptr<GatewayNetwork> network_;
  std::unique_ptr<GatewayPeers> peers_;
};

TEST_F(RealGateway, DownloadsReachPeersBehindConeSymmetricAndFullConeGateways) {
  StartPeers({{"b1", "NT_PS_SYMM"},
              {"a2", "NT_CONE"},
              {"b2", "NT_CONE"},
              {"f1", "NT_NO_FILTER NT_CONE"},
              {"p1", "NT_PUBLIC"}});
  if (HasFatalFailure()) return;
  for (const RouteCase& c : {RouteCase{"p1", "b1", "Public_to_Nat"}, RouteCase{"f1", "b2", "FullConeNat_to_Nat"},
                             RouteCase{"b2", "a2", "Both_Nat"}}) {
    DownloadOver(c);
    if (HasFatalFailure()) return;
  }
}

// Debian's miniupnpd serves the cone gateway ga. a1's UPnP mapper maps its peer port there,
// which lets b2 connect to it (To_UPnP); a1 maps an extra port to download from b1 behind the
// symmetric gateway (UPnP_to_Nat) and deletes it when the download is over; an orderly stop
// deletes the peer port's mapping. A second run of a1 with a fast clock renews its mapping.
TEST_F(RealGateway, MiniupnpdServesTheUpnpRoutesAndTheMapperMapsRenewsAndDeletes) {
  std::string why;
  ASSERT_TRUE(network_->StartMiniupnpd(folder_.path(), why)) << why;
  const std::string a1Port = std::to_string(GatewayNetwork::Host("a1").peerPort);
  // b1 hears of a1 when a1 comes online (a node learns the addresses of those online before it
  // only with its first heartbeat); b2 asks a1's NAT record once a1 has mapped its port.
  StartPeers({{"b1", "NT_PS_SYMM"}, {"a1", "UPnPOpened"}});
  if (HasFatalFailure()) return;
  EXPECT_EQ(Forwards(), std::vector<std::string>({"tcp " + a1Port, "udp " + a1Port})) << network_->UpnpRules();
  StartMore({{"b2", "NT_CONE"}});
  if (HasFatalFailure()) return;

  for (const RouteCase& c : {RouteCase{"b2", "a1", "To_UPnP"}, RouteCase{"a1", "b1", "UPnP_to_Nat"}}) {
    DownloadOver(c);
    if (HasFatalFailure()) return;
  }
  // The extra port (TCP and UDP) went with the download; the peer port stays mapped while a1 runs.
  EXPECT_TRUE(servicetest::WaitUntil([&] { return Forwards().size() == 2; }, kNatLogMs)) << network_->UpnpRules();
  EXPECT_EQ(Count(network_->MiniupnpdOutput(), "AddPortMapping: ext port "), 4) << network_->MiniupnpdOutput();
  EXPECT_EQ(Count(network_->MiniupnpdOutput(), "DeletePortMapping: external port: "), 2) << network_->MiniupnpdOutput();

  EXPECT_TRUE(peers_->StopService("a1")) << peers_->Output("a1");
  EXPECT_TRUE(Forwards().empty()) << "an orderly stop deletes the mappings:\n" << network_->UpnpRules();

  // Renewed at half the lease (the first run ended before): a clock a thousand times as fast
  // renews within seconds.
  const std::string added = "AddPortMapping: ext port " + a1Port + " ";
  const int before = Count(network_->MiniupnpdOutput(), added);
  EXPECT_EQ(before, 2) << network_->MiniupnpdOutput();
  ASSERT_TRUE(peers_->StartService("a1", kRenewalClock, why)) << why;
  ASSERT_TRUE(peers_->WaitForOutput("a1", "UPnP: port " + a1Port + " mapped", kNatCheckMs)) << peers_->Output("a1");
  const std::string renewed = "updating existing port mapping " + a1Port + " ";
  EXPECT_TRUE(servicetest::WaitUntil(
      [&] {
        const std::string output = network_->MiniupnpdOutput();
        return Count(output, renewed + "UDP") >= 1 && Count(output, renewed + "TCP") >= 1;
      },
      kNatCheckMs))
      << "mapped and renewed (UDP and TCP):\n"
      << network_->MiniupnpdOutput();
  EXPECT_EQ(Forwards().size(), 2u) << network_->UpnpRules();
  EXPECT_TRUE(peers_->StopService("a1")) << peers_->Output("a1");
  EXPECT_TRUE(Forwards().empty()) << network_->UpnpRules();
}

}  // namespace
