// The broadcaster's heartbeat with a short keep-alive period, and whom the version exchange
// answers and delivers to.

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "broadcast/broadcaster.h"
#include "broadcast/version_peers.h"
#include "common/tagged_text.h"
#include "tests/support/brocast_peer.h"

using namespace uixml;

namespace {

TEST(Broadcaster, LogsInKeepsAliveAndLogsOut) {
  testsupport::UdpPeer server;
  BrocastSettings settings;
  // Port 0 lets the system pick a free port, so the sender check below compares against
  // LocalPort() instead of a fixed number.
  settings.localPort = 0;
  settings.serverPort = server.port();
  // At 30 ms, the log-in and two keep-alives arrive long before the 5 s receive limit.
  settings.keepAliveMs = 30;
  Broadcaster broadcaster(settings);
  broadcaster.Init(0, BrocastIdentity{77, "bob", "0.0.0.0", 2, "v9"});
  broadcaster.Start();
  uint16_t from = 0;
  for (const char* type : {"LOGINMSG", "ONLINEMSG", "ONLINEMSG"}) {
    const std::optional<std::string> message = server.Receive(5000, &from);
    ASSERT_TRUE(message) << type;
    EXPECT_EQ(*message, BrocastServerMessage(type, 77, "v9"));
    EXPECT_EQ(from, broadcaster.LocalPort());
  }
  broadcaster.End();
  // Draining stops at the first 100 ms of silence, over three keep-alive periods, so last holds
  // the final datagram; a heartbeat that outlived End would keep the loop running.
  std::optional<std::string> last;
  while (std::optional<std::string> message = server.Receive(100)) last = message;  // keep-alives in flight
  ASSERT_TRUE(last);
  EXPECT_EQ(XmlGetValue(*last, "TYPE"), "LOGOUTMSG");
  EXPECT_FALSE(server.Receive(100)) << "nothing after the log-out";
  // Started again after End, it logs in again.
  broadcaster.Start();
  EXPECT_EQ(XmlGetValue(server.Receive(5000).value_or(""), "TYPE"), "LOGINMSG");
}

TEST(VersionPeers, AnswersAskedAddressesOnceASecond) {
  VersionPeers peers;
  EXPECT_FALSE(peers.MayAnswer(0x0A000001, 0));
  // 500 is the asking window, not a time. Asking starts no waiting period: the answer at 1000 ms
  // is allowed, 1999 is 999 ms later and refused, and 2000 completes the second.
  peers.Asked(500, 0x0A000001);
  EXPECT_TRUE(peers.MayAnswer(0x0A000001, 1000));
  EXPECT_FALSE(peers.MayAnswer(0x0A000001, 1999));
  EXPECT_TRUE(peers.MayAnswer(0x0A000001, 2000));
  EXPECT_FALSE(peers.MayAnswer(0x0A000002, 5000));
}

TEST(VersionPeers, ExpectsAnswersOnlyForTheWindowAndAddressAsked) {
  VersionPeers peers;
  peers.Asked(500, 0x0A000001);
  peers.Asked(600, 0x0A000002);
  EXPECT_TRUE(peers.Expects(500, 0x0A000001));
  EXPECT_FALSE(peers.Expects(500, 0x0A000002));
  EXPECT_FALSE(peers.Expects(700, 0x0A000001));
  // A window expects one address at a time, so this replaces 0x0A000001 for window 500.
  peers.Asked(500, 0x0A000003);  // the window asked someone else since
  EXPECT_FALSE(peers.Expects(500, 0x0A000001));
  EXPECT_TRUE(peers.Expects(500, 0x0A000003));
}

}  // namespace
