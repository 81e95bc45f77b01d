// The periodic pass on a stepped clock: heartbeats and their intervals, the silence watch and the
// new log-in, a missing or broken card, and the socket-address requests of a full-cone node.

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "service/messages/signed_card.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/support/card_text.h"
#include "tests/support/log_capture.h"

using namespace svcxml;
using namespace nodetest;

namespace {

class NodeHeartbeat : public NodeFixture {
 protected:
  // Runs one periodic pass per stepped second; the seconds at which the card port got a datagram
  // of the given type.
  std::vector<int> RunSeconds(int seconds, uint8_t type = VORN_MSG_CARD) {
    std::vector<int> at;
    for (int s = 1; s <= seconds; ++s) {
      Step(1);
      node->PeriodicPass();
      for (const auto& datagram : card.Drain(0)) {  // loopback delivers within the send
        if (datagram.Type() == type) at.push_back(s);
      }
    }
    return at;
  }
  std::string TicketOf(const Datagram& heartbeat) {
    return std::string(reinterpret_cast<const char*>(heartbeat.bytes.data()) + 17);
  }
};

TEST_F(NodeHeartbeat, EveryThirtySecondsWhenNotReachable) {
  OpenNode(0);
  EXPECT_EQ(RunSeconds(95), (std::vector<int>{30, 60, 90}));
}

TEST_F(NodeHeartbeat, EverySixtySecondsWhenTheCardHasAPort) {
  OpenNode(6000);
  EXPECT_EQ(RunSeconds(125), (std::vector<int>{60, 120}));
}

TEST_F(NodeHeartbeat, CarriesTheTicketAndTellsWhetherAUserInterfaceIsConnected) {
  OpenNode(0);
  Step(30);
  node->SendHeartbeat();
  auto alone = card.Receive();
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->Type(), VORN_MSG_CARD);
  EXPECT_EQ(alone->bytes[16], 0);  // the empty "Svr" element: the service runs alone
  CardTicket ticket;
  ASSERT_EQ(ticket.FromBase64(TicketOf(*alone)), 0);
  EXPECT_TRUE(ticket.HasValidCheck(testsupport::DefaultCardCheck()));
  EXPECT_EQ(ticket.UserId(), kMyUid);
  EXPECT_EQ(ticket.Expiry(), node->GetCard().Expiry());
  EXPECT_EQ(node->GetTicketText(), TicketOf(*alone));

  ui.connected = true;
  testsupport::StartLogCapture();
  node->SendHeartbeat();
  const std::string console = testsupport::TakeLogCapture();
  auto withUi = card.Receive();
  ASSERT_TRUE(withUi);
  EXPECT_EQ(withUi->bytes[16], 1);
  EXPECT_NE(console.find(XmlMakeElement("UID", "1001")), std::string::npos);
  EXPECT_EQ(console.find(TicketOf(*withUi)), std::string::npos);  // the ticket stays off the console
}

TEST_F(NodeHeartbeat, SilenceFor380SecondsLosesTheServerAndTheNextBeatLogsInAgain) {
  OpenNode(0);
  RunSeconds(380);
  EXPECT_EQ(login.GetLoginState(), kLoginDone);
  EXPECT_EQ(RunSeconds(1), std::vector<int>{});  // second 381
  EXPECT_EQ(login.GetLoginState(), kLoginHeartbeatLost);
  EXPECT_EQ(login.logins.load(), 0);

  login.loginSucceeds = true;
  EXPECT_EQ(RunSeconds(9), std::vector<int>{});  // second 390: the log-in instead of a beat
  EXPECT_EQ(login.logins.load(), 1);
  EXPECT_EQ(login.GetLoginState(), kLoginDone);
  EXPECT_EQ(RunSeconds(30), std::vector<int>{30});
}

TEST_F(NodeHeartbeat, AnsweredBeatsKeepTheState) {
  OpenNode(0);
  for (int round = 0; round < 14; ++round) {
    RunSeconds(30);
    Deliver(card.Address(), XmlMakeElement("CardOK", ""));
  }
  EXPECT_EQ(login.GetLoginState(), kLoginDone);
}

TEST_F(NodeHeartbeat, TheWatchAlsoEndsAPendingUserLogin) {
  login.SetLoginState(kLoginPending);
  OpenNode(0);
  RunSeconds(380);
  EXPECT_EQ(login.logins.load(), 0);  // state 1: due beats do nothing
  RunSeconds(1);
  EXPECT_EQ(login.GetLoginState(), kLoginHeartbeatLost);
  RunSeconds(9);
  EXPECT_EQ(login.logins.load(), 1);
}

struct CardCase {
  const char* name;
  std::string card;
};

class NodeHeartbeatCard : public NodeHeartbeat, public ::testing::WithParamInterface<CardCase> {};

TEST_P(NodeHeartbeatCard, WithoutAUsableCardNoBeatGoesOut) {
  OpenNode(0);
  config.Set("Card", GetParam().card);
  SignedCard stored;
  if (stored.FromBase64(GetParam().card) == 0) node->SetCard(stored);
  EXPECT_EQ(RunSeconds(30), std::vector<int>{});
  EXPECT_EQ(login.GetLoginState(), kLoginUserServerOnly);
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeHeartbeatCard,
                         ::testing::Values(CardCase{"Empty", ""}, CardCase{"NotACard", "bm90IGEgY2FyZA=="},
                                           CardCase{"NoUserId", MakeCardText(0, kLoopback, 0)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeHeartbeat, ANodeStartedWithABrokenCardHasNoUserId) {
  config.Set("Card", "####");
  MakeNode(Links());
  node->SetBindAddress("127.0.0.1");
  ASSERT_TRUE(node->OpenSocket(true));
  EXPECT_EQ(node->GetMyUid(), 0u);
  node->SendHeartbeat();
  EXPECT_FALSE(card.Receive(100));
  EXPECT_EQ(login.GetLoginState(), kLoginUserServerOnly);
}

TEST_F(NodeHeartbeat, AFullConeNodeAsksForItsSocketAddress) {
  nat.fullCone = true;
  OpenNode(6000);
  EXPECT_EQ(RunSeconds(70, VORN_MSG_REQ_SOCKET_ADDR), std::vector<int>{62});
  Deliver(card.Address(),
          XmlMakeElement("Ack_ReqSocketAddr", "") + XmlMakeElement("IP", "1") + XmlMakeElement("Port", "2"));
  const std::vector<int> later = RunSeconds(1820, VORN_MSG_REQ_SOCKET_ADDR);
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0], 1802);
}

TEST_F(NodeHeartbeat, OtherNodesNeverAskForTheirSocketAddress) {
  OpenNode(6000);
  EXPECT_TRUE(RunSeconds(200, VORN_MSG_REQ_SOCKET_ADDR).empty());
}

TEST_F(NodeHeartbeat, PointsRefreshAndPingReportTimetable) {
  OpenNode(6000);
  RunSeconds(300);
  EXPECT_EQ(jobs.pingReports.load(), 0);
  RunSeconds(1);
  EXPECT_EQ(jobs.pingReports.load(), 1);
  RunSeconds(300);
  EXPECT_EQ(jobs.pointRefreshes.load(), 1);  // at second 601
  EXPECT_EQ(jobs.pingReports.load(), 1);
  RunSeconds(301);
  EXPECT_EQ(jobs.pingReports.load(), 2);  // second 902: 601 after the first
}

}  // namespace
