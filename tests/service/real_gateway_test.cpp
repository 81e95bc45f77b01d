// Downloads between real VornSvr processes behind real gateways: network namespaces joined by
// veth links, iptables MASQUERADE as a port-restricted cone, a symmetric and a full-cone gateway,
// the stand-in servers on the public side, and Debian's miniupnpd as the cone gateway's UPnP
// service. Each download must take the route its NAT records call for (the NAT log names it and
// its success) and bring the file whole. Needs root; skipped where namespaces cannot be made.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/service/gateway_network.h"
#include "tests/service/gateway_peers.h"
#include "tests/support/temp_dir.h"

namespace {

// Uploaders run their clocks this much faster than real time (short start-up pauses); a
// downloader's clock runs near real time, so that its wait for a queue answer (11 seconds of its
// clock) outlasts the relays and the traversal.
constexpr const char* kUploaderClock = "20";
constexpr const char* kDownloaderClock = "2";
constexpr int kNatCheckMs = 20000;
constexpr int kDownloadMs = 45000;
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
                      << all << "--- " << c.downloader << "\n" << peers.Output(c.downloader) << "--- " << c.uploader
                      << "\n" << peers.Output(c.uploader);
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

  // Starts each host's service and waits for its NAT check to have classified its gateway.
  struct PeerStart {
    const char* host;
    const char* classes;  // how its NAT check must see its gateway
    const char* clock;
  };
  void StartPeers(const std::vector<PeerStart>& starts) {
    peers_ = std::make_unique<GatewayPeers>(*network_);
    std::string why;
    ASSERT_TRUE(peers_->StartServers(why)) << why;
    for (const auto& [host, classes, clock] : starts) {
      ASSERT_TRUE(peers_->StartService(host, clock, why)) << why;
      ASSERT_TRUE(peers_->WaitForOutput(host, classes, kNatCheckMs))
          << host << " did not see its gateway as " << classes << ":\n" << peers_->Output(host);
    }
  }

  void DownloadOver(const RouteCase& c) {
    SCOPED_TRACE(c.route);
    std::string why;
    ASSERT_TRUE(peers_->Download(c.downloader, c.uploader, kDownloadMs, why)) << why;
    ExpectRouteLogged(*peers_, c);
  }

  testsupport::TempDir folder_;
  std::unique_ptr<testsupport::NetnsLab> lab_;
  std::unique_ptr<GatewayNetwork> network_;
  std::unique_ptr<GatewayPeers> peers_;
};

TEST_F(RealGateway, DownloadsReachPeersBehindConeSymmetricAndFullConeGateways) {
  StartPeers({{"b1", "NT_PS_SYMM", kUploaderClock},
              {"a2", "NT_CONE", kUploaderClock},
              {"b2", "NT_CONE", kDownloaderClock},
              {"f1", "NT_NO_FILTER NT_CONE", kDownloaderClock},
              {"p1", "NT_PUBLIC", kDownloaderClock}});
  if (HasFatalFailure()) return;
  for (const RouteCase& c : {RouteCase{"p1", "b1", "Public_to_Nat"}, RouteCase{"f1", "b2", "FullConeNat_to_Nat"},
                             RouteCase{"b2", "a2", "Both_Nat"}}) {
    DownloadOver(c);
  }
}

}  // namespace
