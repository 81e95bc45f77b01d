// The started node with its threads: datagrams dealt to the worker queues and held there until
// the node is logged in, the size limit of a datagram, the periodic thread on a stepped clock,
// and the start's failures.

#include <gtest/gtest.h>

#include <set>

#include "tests/support/log_capture.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "tests/service/peer_node_test_support.h"

using namespace svcxml;
using namespace nodetest;

namespace {

class NodeThreads : public NodeFixture {};

TEST_F(NodeThreads, DatagramsWaitInTheQueuesUntilTheNodeIsLoggedIn) {
  login.SetLoginState(kLoginUserServerOnly);
  StartNode();
  UdpEndpoint peer;
  for (uint32_t n = 1; n <= 9; ++n) {
    peer.SendText(NodeAddress(), Envelope(2002, kMyUid, n, XmlMakeElement("Fun", "ReqDescribe"), "ToSvr"));
  }
  ASSERT_TRUE(Eventually([&] { return node->Queues().QueuedTotal() == 9; }));
  EXPECT_EQ(node->Queues().QueuedCount(1), 2u);  // nine datagrams: queues 1 to 7, 0, 1
  EXPECT_EQ(node->Queues().QueuedCount(0), 1u);
  EXPECT_FALSE(peer.Receive(200));

  login.SetLoginState(kLoginDone);
  std::set<std::string> acked;
  while (auto ack = peer.Receive(5000)) {
    acked.insert(XmlGetValue(ack->Text(), "AckNo"));
    if (acked.size() == 9) break;
  }
  EXPECT_EQ(acked.size(), 9u);
  EXPECT_TRUE(Eventually([&] { return dispatch.Messages().size() == 9; }));
  EXPECT_EQ(node->Queues().QueuedTotal(), 0u);
}

TEST_F(NodeThreads, TakesDatagramsUpTo7001Bytes) {
  StartNode();
  UdpEndpoint peer;
  auto padded = [](uint32_t reqNo, size_t size) {
    std::string text = XmlMakeElement("UID", "2002") + XmlMakeElement("ReqNo", UIntToString(reqNo)) +
                       XmlMakeElement("FromUID", "2002");
    text.resize(size, ' ');
    return text;
  };
  peer.SendText(NodeAddress(), padded(1, 7002));
  peer.SendText(NodeAddress(), padded(2, 7001));
  auto ack = peer.Receive(5000);
  ASSERT_TRUE(ack);
  EXPECT_EQ(XmlGetValue(ack->Text(), "AckNo"), "2");
  EXPECT_FALSE(peer.Receive(300));
}

// Received datagrams, empty and overlong ones too, are followed at once by the next receive, so a
// flood of them cannot hold requests back. The clock stays frozen: a pause after any one of them
// would keep the receive thread asleep, and the request behind them would never be handled.
TEST_F(NodeThreads, EmptyOrOverlongDatagramsNeverPauseTheReceiver) {
  StartNode();
  UdpEndpoint flood;
  for (int i = 0; i < 20; ++i) flood.SendBytes(NodeAddress(), {});
  flood.SendText(NodeAddress(), std::string(7002, ' '));
  flood.SendBytes(NodeAddress(), {});
  flood.SendText(NodeAddress(), Envelope(2002, kMyUid, 1, XmlMakeElement("Fun", "ReqDescribe"), "ToSvr"));
  EXPECT_TRUE(Eventually([&] { return dispatch.Messages().size() == 1; }));
}

TEST_F(NodeThreads, ThePeriodicThreadBeatsOnTheSteppedClock) {
  StartNode();
  ASSERT_TRUE(Eventually([&] { return node->PeriodicPasses() >= 1; }));
  int beats = 0;
  int firstBeat = 0;
  for (int s = 1; s <= 61 && beats < 2; ++s) {
    const uint64_t passes = node->PeriodicPasses();
    Step(1);
    ASSERT_TRUE(Eventually([&] { return node->PeriodicPasses() > passes; }));
    for (const auto& datagram : card.Drain(2)) {
      if (datagram.Type() == VORN_MSG_CARD && ++beats == 1) firstBeat = s;
    }
  }
  EXPECT_EQ(firstBeat, 30);
  EXPECT_EQ(beats, 2);
}

TEST_F(NodeThreads, AHeartbeatHostThatDoesNotResolveStopsTheStart) {
  config.Set("HeartSvr", "255.255.255.255");
  config.Set("Card", MakeCardText(kMyUid, kLoopback, 0));
  MakeNode(Links());
  testsupport::StartLogCapture();
  EXPECT_FALSE(node->Start(true));
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_NE(console.find(GBK("无法解析心跳服务器地址:") + "backup.example"), std::string::npos);
  EXPECT_EQ(node->LocalPort(), 0);
}

TEST_F(NodeThreads, ATakenPortStopsTheStart) {
  UdpEndpoint holder;
  config.Set("VornPort", UIntToString(holder.Port()));
  config.Set("Card", MakeCardText(kMyUid, kLoopback, 0));
  MakeNode(Links());
  node->SetBindAddress("127.0.0.1");
  testsupport::StartLogCapture();
  EXPECT_FALSE(node->Start(true));
  EXPECT_NE(testsupport::TakeLogCapture().find(GBK("无法创建心跳服务")), std::string::npos);

  // Not serving: any free port.
  MakeNode(Links());
  node->SetBindAddress("127.0.0.1");
  ASSERT_TRUE(node->Start(false));
  EXPECT_NE(node->LocalPort(), 0);
  EXPECT_NE(node->LocalPort(), holder.Port());
}

}  // namespace
