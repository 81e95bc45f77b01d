// The peer node as the download side sees it (DownloadPeers): who this user is, which peers it may
// connect to, and the queue request relayed through the heartbeat server.

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "service/messages/msg_head.h"
#include "service/transfer/download_task.h"
#include "service/transfer/transfer_manager.h"
#include "tests/service/download_fixture.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/silent_block_writer_links.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace nodetest;

class PeerNodeDownloadPeers : public NodeFixture {
 protected:
  void AddPeer(uint32_t uid, uint32_t ip, uint16_t port, bool behindNat) {
    PeerRecordPtr record = node->AllocPeerRecord();
    record->Locked([&](PeerState& peer) {
      peer.uid = uid;
      peer.ip = ip;
      peer.port = port;
      peer.inGateway = behindNat;
    });
    node->InsertPeer(uid, record);
  }
};

struct ContactCase {
  uint32_t ip;
  uint16_t port;
  bool behindNat;
  bool found;
};

TEST_F(PeerNodeDownloadPeers, OnlyAddressesAPeerCanHaveAreUsed) {
  config.Set("HeartSvr", "192.0.2.1");  // a heartbeat server that is not on this machine
  ASSERT_NO_FATAL_FAILURE(OpenNode());
  DownloadPeers& peers = *node;
  const ContactCase cases[] = {
      {0x0A000005, 30701, false, true},   // 10.0.0.5
      {0xC6336407, 4000, true, true},     // 198.51.100.7
      {0, 30701, true, false},            // no address yet
      {0x0A000005, 0, false, false},      // reachable, but no port
      {0x0A000005, 0, true, true},        // behind a gateway: reached by its NAT record
      {kLoopback, 30701, false, false},   // loopback named by the server of another machine
      {0xE0000001, 30701, true, false},   // multicast
      {0x00000005, 30701, false, false},  // 0.0.0.5
      {0xFFFFFFFF, 30701, true, false},   // broadcast
  };
  uint32_t uid = 2000;
  for (const ContactCase& c : cases) {
    ++uid;
    AddPeer(uid, c.ip, c.port, c.behindNat);
    const std::optional<PeerContact> contact = peers.FindPeer(uid);
    ASSERT_EQ(contact.has_value(), c.found) << std::hex << c.ip << " port " << std::dec << c.port;
    if (!contact) continue;
    EXPECT_EQ(contact->ip, c.ip);
    EXPECT_EQ(contact->port, c.port);
    EXPECT_EQ(contact->behindNat, c.behindNat);
  }
  EXPECT_FALSE(peers.FindPeer(9999));
}

TEST_F(PeerNodeDownloadPeers, LoopbackPeersOnALocalNetworkAndTheRelayedQueueRequest) {
  ASSERT_NO_FATAL_FAILURE(OpenNode());  // the heartbeat server on 127.0.0.1
  DownloadPeers& peers = *node;
  AddPeer(2001, kLoopback, 30702, false);
  ASSERT_TRUE(peers.FindPeer(2001));

  const OwnIdentity me = peers.Identity();
  EXPECT_EQ(me.uid, kMyUid);
  EXPECT_EQ(me.level, 3);
  EXPECT_EQ(me.publicIp, kLoopback);

  // The request goes to the heartbeat server's function port, packed, for the peer.
  peers.SendToPeer(2001, ReqQueueText(me.level));
  std::optional<Datagram> sent = function.Receive();
  ASSERT_TRUE(sent);
  EXPECT_TRUE(sent->IsPacked());
  EXPECT_EQ(sent->Type(), VORN_MSG_REQ_QUEUE);
  EXPECT_EQ(svcxml::XmlGetValue(sent->Text(), "ToUID"), "2001");
  EXPECT_EQ(svcxml::XmlGetValue(sent->Text(), "Lev"), "3");
}

// What the transfer manager reports, as far as these tests look: the failed sources.
class RecordingEvents : public DownloadEvents {
 public:
  void TaskOver(const std::string&, uint64_t, TaskState, const std::string&) override {}
  void OnSourceFailed(const std::string&, uint64_t, const std::string&, const std::string& reason,
                      const std::string&) override {
    std::lock_guard<std::mutex> guard(lock_);
    failures_.push_back(reason);
  }
  void OnSourceReady(const std::string&, uint64_t, const std::string&) override {}
  void Requeue(uint32_t, const std::vector<TaskRef>&) override {}
  std::vector<std::string> Failures() {
    std::lock_guard<std::mutex> guard(lock_);
    return failures_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> failures_;
};

class NoReports : public DownloadReportOutlet {
 public:
  void Send(DownloadReport&, uint64_t) override {}
};

// A task waits in a peer's upload queue far longer than the two minutes after which the node
// forgets a quiet peer (stepped clock, a sweep every second): when the queue lets it in, its
// source still finds the peer and connects to its file server. Once the task is stopped and its
// source gone, the quiet peer is forgotten as any other.
TEST_F(PeerNodeDownloadPeers, APeerASourceWaitsOnStaysKnownUntilTheSourceIsGone) {
  ASSERT_NO_FATAL_FAILURE(OpenNode());
  DownloadPeers& peers = *node;
  testsupport::LoopbackListener fileServer;
  AddPeer(2001, kLoopback, fileServer.Port(), false);
  testsupport::TempDir dir;
  RecordingEvents events;
  NoReports outlet;
  DownloadReportBook reports(outlet);
  downloadtest::FakeRoutes routes;
  testsupport::SilentPoints points;
  TransferManager manager(
      events, reports,
      TransferManagerLinks{peers, routes, config, points, clock, [](const std::vector<std::string>&) { return true; }});
  const std::string target = dir / "f.bin";
  ASSERT_EQ(manager.AddPeerSource(2001, TransferRequest{"/f.bin", target, false}, TaskRef{target, 1}, ""),
            MTansferClient::kIdle);

  for (int second = 0; second < 300; ++second) {
    Step(1);
    node->SweepPeers();
  }
  ASSERT_NE(node->FindPeerSlot(2001), nullptr) << "the peer was forgotten while the task waited";
  manager.ConnectPeer(2001, 777);
  const int link = fileServer.Accept(10000);
  EXPECT_GE(link, 0) << "the source did not connect";
  EXPECT_TRUE(events.Failures().empty());
  if (link >= 0) ::close(link);

  manager.StopTask(target);
  manager.CleanupPass();  // the source stops its link
  manager.CleanupPass();  // and goes
  EXPECT_EQ(manager.SourceCount(), 0u);
  Step(121);
  node->SweepPeers();
  EXPECT_EQ(node->FindPeerSlot(2001), nullptr);
}

}  // namespace
