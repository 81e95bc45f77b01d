// Two real VornSvr processes on the local network: both log in, each learns from a StateList that
// the other came online, and the description request each sends the other arrives and is
// acknowledged, through the heartbeat server's relay, or (when the server announces addresses)
// straight from the first service to the second.
//
// The services run their clocks 20 times as fast: a heartbeat every 3 s, and 300 ms in which an
// unanswered message is sent again (the first contact through a gateway runs them 4 times as fast).

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <sstream>
#include <string>

#include "tests/support/log_capture.h"
#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "tests/support/service_process.h"
#include "tests/support/free_port.h"
#include "tests/support/temp_dir.h"

namespace {

using servicetest::ServiceProcess;
using servicetest::WaitUntil;

constexpr uint32_t kAlice = 10001;
constexpr uint32_t kBob = 10002;

// A console line that holds both parts.
bool HasLine(const std::string& output, const std::string& first, const std::string& second) {
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find(first) != std::string::npos && line.find(second) != std::string::npos) return true;
  }
  return false;
}

// The local network with its default accounts, and alice's and bob's services on it, each with a
// program folder of its own.
class ServicePair : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
    for (const DevnetAccount& account : AccountBook::Defaults()) devnet.Accounts().Add(account);
  }
  void TearDown() override { SetDevnetLogSink(nullptr); }

  // Starts the network, then alice and, once she is online, bob, both with clocks running
  // clockScale times as fast as real time.
  void StartBoth(const std::string& clockScale = "20") {
    ASSERT_TRUE(devnet.Start({}));
    std::string error;
    testsupport::StartLogCapture();
    const bool written = devnet.WriteServiceFolder(aliceHome.path(), *devnet.Accounts().FindByUid(kAlice),
                                                   testsupport::FreePort(SOCK_DGRAM), error) &&
                         devnet.WriteServiceFolder(bobHome.path(), *devnet.Accounts().FindByUid(kBob),
                                                   testsupport::FreePort(SOCK_DGRAM), error);
    testsupport::TakeLogCapture();
    ASSERT_TRUE(written) << error;
    alice.emplace(aliceHome.path(), aliceHome / "service.out", clockScale);
    ASSERT_TRUE(alice->Started());
    ASSERT_TRUE(WaitUntil([&] { return devnet.Heartbeat().OnlineUsers().count(kAlice) == 1; })) << alice->Output();
    bob.emplace(bobHome.path(), bobHome / "service.out", clockScale);
    ASSERT_TRUE(bob->Started());
  }
  // Both end in order on SIGTERM.
  void StopBoth() {
    for (ServiceProcess* service : {&*alice, &*bob}) {
      service->Signal(SIGTERM);
      const std::optional<int> status = service->WaitForExit();
      EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    }
  }

  Devnet devnet;
  testsupport::TempDir aliceHome;
  testsupport::TempDir bobHome;
  std::optional<ServiceProcess> alice;
  std::optional<ServiceProcess> bob;
};

class TwoServices : public ServicePair, public ::testing::WithParamInterface<bool> {};

TEST_P(TwoServices, SeeEachOtherOnlineAndExchangeADescriptionRequest) {
  const bool direct = GetParam();
  devnet.Heartbeat().SetAnnounceAddresses(direct);
  ASSERT_NO_FATAL_FAILURE(StartBoth());

  // Each receives the other's request (it saw the other come online) ...
  EXPECT_TRUE(WaitUntil([&] { return HasLine(bob->Output(), "peer message \"ReqDescribe\"", "from 10001"); }))
      << bob->Output();
  EXPECT_TRUE(WaitUntil([&] { return HasLine(alice->Output(), "peer message \"ReqDescribe\"", "from 10002"); }))
      << alice->Output();
  // ... and its own request is acknowledged. Through the relay the AckNo comes from the server
  // (user 0); alice, who learnt bob's address first, hears it from bob himself.
  if (direct) {
    EXPECT_TRUE(WaitUntil([&] { return HasLine(alice->Output(), "AckNo ", "from 10002"); })) << alice->Output();
    EXPECT_TRUE(WaitUntil([&] { return HasLine(bob->Output(), "AckNo ", "from "); })) << bob->Output();
  } else {
    EXPECT_TRUE(WaitUntil([&] { return HasLine(alice->Output(), "AckNo ", "from 0"); })) << alice->Output();
    EXPECT_TRUE(WaitUntil([&] { return HasLine(bob->Output(), "AckNo ", "from 0"); })) << bob->Output();
    EXPECT_GE(devnet.Heartbeat().Relayed(), 2);
  }
  StopBoth();
}

// Bob sits behind a gateway (his card has no port, the server lists him "inGateway") and has never
// heard of alice, who is reachable. Alice holds her description request back behind a Passive that
// the server relays to bob; bob answers it, although alice is a stranger to him, with an
// AckPassive straight to her, and the request then goes straight to bob, who acknowledges it
// himself.
TEST_F(ServicePair, AReachableServiceReachesOneBehindAGatewayOnFirstContact) {
  ASSERT_TRUE(devnet.Accounts().Update(kBob, [](DevnetAccount& a) { a.behindGateway = true; }));
  devnet.Heartbeat().SetAnnounceAddresses(true);
  devnet.Heartbeat().WithholdAddressesFrom(kBob);
  // Alice's request waits for bob's answer to her Passive for the 6 s (of her clock) that any
  // unanswered message is kept: 300 ms on a clock 20 times as fast, 1.5 s on one 4 times as fast,
  // both less than a machine at load 40 took to relay her Passive and bring his answer back. The
  // clocks run in real time here (the heartbeat that brings the states every 60 s).
  ASSERT_NO_FATAL_FAILURE(StartBoth("1"));

  // Bob acknowledges alice's request himself: it reached him straight.
  EXPECT_TRUE(WaitUntil([&] { return HasLine(alice->Output(), "AckNo ", "from 10002"); }))
      << alice->Output() << "\n---- bob ----\n"
      << bob->Output();
  // Bob acknowledges a request before he handles it: his line may come after alice's.
  EXPECT_TRUE(WaitUntil([&] { return HasLine(bob->Output(), "peer message \"ReqDescribe\"", "from 10001"); }))
      << bob->Output();
  EXPECT_FALSE(HasLine(bob->Output(), "refused Passive", "10001")) << bob->Output();
  StopBoth();
}

INSTANTIATE_TEST_SUITE_P(Routes, TwoServices, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Direct" : "Relayed"; });

}  // namespace
