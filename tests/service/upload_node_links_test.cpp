// The peer node and the upload side wired together: a downloader's ReqQueue datagram reaches the
// real upload queue, the AckQueue goes back to it with an admission code that then opens the file
// server, the level comes from the request, a relayed request is listed at the address of the
// node's peer record, a requester's Exit leaves the queue, and an
// uploader's admission code reaches the download side.

#include "service/transfer/upload_node_links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/app/service_links.h"
#include "service/foundation/file_name_classifier.h"
#include "service/foundation/word_filter.h"
#include "service/node/node_transport.h"
#include "service/node/peer_node.h"
#include "service/transfer/file_server.h"
#include "service/transfer/upload_queue.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/service/upload_fixture.h"
#include "tests/support/default_keys.h"

using namespace svcxml;
using namespace nodetest;

namespace {

constexpr uint32_t kPeer = 2002;

class RecordingDownloads : public NodeDownloads {
 public:
  void AddTask(const PushedDownload&) override {}
  void OnAckQueue(uint32_t uploader, int32_t position, int32_t length, uint32_t validCode) override {
    std::lock_guard<std::mutex> guard(lock);
    acks.push_back({uploader, static_cast<uint32_t>(position), static_cast<uint32_t>(length), validCode});
  }
  bool OnFileDigest(uint32_t, const std::string&, const std::string&, const std::string&) override { return false; }
  std::mutex lock;
  std::vector<std::vector<uint32_t>> acks;
};

// The node, the file server and the queue call each other: the node is made with a relay that is
// bound to the queue, the server and the downloads made after it, as the service wires them.
struct Wiring {
  Wiring(NodeIdentity& identity, NodeTransport& transport, const NodeLinks& links, NodeNat& nat,
         const UploadLinks& uploadLinks, NodeDownloads& downloads)
      : node(std::make_unique<PeerNode>(identity, transport, WithRelay(links), uploadLinks.clock)),
        nodeUpload(*node, nat),
        server(UploadLinks{uploadLinks.config, uploadLinks.shares, nodeUpload, uploadLinks.points,
                           uploadLinks.downloadsLog, uploadLinks.clock}),
        queue(server, nodeUpload, uploadLinks.clock) {
    relay.Bind(queue, server, downloads);
  }

  NodeLinks WithRelay(const NodeLinks& links) {
    return NodeLinks{.config = links.config,
                     .login = links.login,
                     .ui = links.ui,
                     .uploads = relay,
                     .nat = links.nat,
                     .jobs = links.jobs,
                     .transfers = relay,
                     .downloads = relay,
                     .shares = links.shares,
                     .cardCheck = links.cardCheck,
                     .adapters = links.adapters,
                     .dispatch = nullptr};  // the node's own handlers
  }

  UploadRelay relay;
  std::unique_ptr<PeerNode> node;
  PeerNodeUpload nodeUpload;
  FileServer server;
  UploadQueue queue;
};

class UploadNodeLinksTest : public NodeFixture {
 protected:
  void SetUp() override {
    NodeFixture::SetUp();
    testsupport::StartLogCapture();
    store.Load();
    store.SetString("VornPort", "0");
    store.SetString("LimitBPS", "0");
    store.SetString("FileLimit", "2000");
    store.SetString("DownloadMaxSize", "2000");
    std::filesystem::create_directories(pub);
    uploadShares.SetRoot(pub);
    config.Set("Card", MakeCardText(kMyUid, kLoopback, 0));
    transport = std::make_unique<NodeTransport>(clock);
    wiring = std::make_unique<Wiring>(identity, *transport, Links(), nat, uploadLinks, downloads);
    node = std::move(wiring->node);
    node->SetBindAddress("127.0.0.1");
    ASSERT_TRUE(node->OpenSocket(true));
    PeerRecordPtr record = node->AllocPeerRecord();
    record->Locked([&](PeerState& state) {
      state.uid = kPeer;
      state.ip = kLoopback;
      state.port = peer.Port();
      state.version = 2;
      state.level = 3;
    });
    node->InsertPeer(kPeer, record);
  }
  void TearDown() override {
    wiring->queue.Stop();
    wiring->server.Stop();
    NodeFixture::TearDown();
    testsupport::TakeLogCapture();
  }

  // A ReqQueue straight from the peer, claiming level 9.
  void RequestQueue(uint32_t reqNo, bool exit = false) {
    std::string cnt = "<Fun>ReqQueue</Fun>" + XmlMakeElement("Lev", "9") + "<Lock/>";
    if (exit) {
      cnt += "<Exit/>";
      Deliver(peer.Address(), Envelope(kPeer, kMyUid, reqNo, cnt, "ToSvr"));  // the text form keeps Exit
    } else {
      DeliverPacked(peer.Address(), Envelope(kPeer, kMyUid, reqNo, cnt, "ToSvr"));
    }
  }
  std::optional<Datagram> ReceiveAckQueue() {
    for (int i = 0; i < 20; ++i) {
      std::optional<Datagram> datagram = peer.Receive(100);
      if (datagram && datagram->Type() == VORN_MSG_ACK_QUEUE) return datagram;
    }
    return std::nullopt;
  }

  testsupport::TempDir uploadHome;
  testsupport::ScopedEnv env{"VORN_HOME", uploadHome.path()};
  ConfigStore store;
  const std::string pub = uploadHome / "Pub";
  ForbiddenWordSet forbiddenWords;
  WordFilter words{1, forbiddenWords, testsupport::DefaultCodec()};
  FileNameClassifier classifier;
  platform::Clock shareClock;
  ShareManager uploadShares{store, words, classifier, identity, shareClock};
  uploadtest::FakeUploadNode unusedNode;
  uploadtest::RecordingPoints points;
  uploadtest::RecordingDownloadsLog downloadsLog;
  UploadLinks uploadLinks{store, uploadShares, unusedNode, points, downloadsLog, clock};
  RecordingDownloads downloads;
  UdpEndpoint peer;
  std::unique_ptr<Wiring> wiring;
};

TEST_F(UploadNodeLinksTest, AnAdmittedPeerPresentsTheCodeItWasSent) {
  RequestQueue(100);
  const std::optional<Datagram> ack = ReceiveAckQueue();
  ASSERT_TRUE(ack.has_value());
  const std::string text = ack->Text();
  EXPECT_EQ(XmlGetValue(text, "QueuePos"), "0");
  EXPECT_EQ(XmlGetValue(text, "QueueLen"), "0");
  const uint32_t code = StringToUInt(XmlGetValue(text, "ValidCode"));
  EXPECT_TRUE(wiring->server.IsAdmitted(kPeer, code));

  ASSERT_TRUE(wiring->server.Start());
  uploadtest::ScriptedDownloader downloader(wiring->server.ListenPort(), clock);
  downloader.SendClientInfo(code, kPeer);
  downloader.Expect(kFrameAccept);
}

// A waiting peer has the level its request carries and leaves with Exit. Relayed through the
// heartbeat server, its request carries no address: the entry is listed where the node's record
// of the user (what the server reported) puts it.
TEST_F(UploadNodeLinksTest, AWaitingPeerHasItsRequestsLevelAndLeavesWithExit) {
  wiring->server.SetMaxConnection(0);
  RequestQueue(200);
  std::vector<UploadStatusItem> items = wiring->queue.ListEntries();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].userId, kPeer);
  EXPECT_EQ(items[0].level, 9u);
  EXPECT_EQ(items[0].address, "127.0.0.1:" + std::to_string(peer.Port()));
  RequestQueue(201, true);
  EXPECT_EQ(wiring->queue.Size(), 0u);

  node->FindPeerSlot(kPeer)->Locked([](PeerState& state) { state.port = 40000; });
  DeliverPacked(function.Address(),
                Envelope(kPeer, kMyUid, 202, "<Fun>ReqQueue</Fun>" + XmlMakeElement("Lev", "5") + "<Lock/>", "ToSvr"));
  items = wiring->queue.ListEntries();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].level, 5u);
  EXPECT_EQ(items[0].address, "127.0.0.1:40000");
}

// A node without a public port (the card's port is 0) and without a UPnP mapping keeps its
// full-cone NAT mapping open by heartbeats.
TEST_F(UploadNodeLinksTest, OnlyAFullConeNodeWithoutPortOrMappingBeatsOnClose) {
  nat.fullCone = true;
  EXPECT_TRUE(wiring->nodeUpload.KeepsMappingByHeartbeat());
  nat.fullCone = false;
  EXPECT_FALSE(wiring->nodeUpload.KeepsMappingByHeartbeat());
  nat.fullCone = true;
  SignedCard card = node->GetCard();
  card.SetPort(30701);
  node->SetCard(card);
  EXPECT_FALSE(wiring->nodeUpload.KeepsMappingByHeartbeat());
}

TEST_F(UploadNodeLinksTest, AnUploadersCodeReachesTheDownloadSide) {
  Deliver(peer.Address(),
          Envelope(kPeer, kMyUid, 300, "<QueuePos>0</QueuePos><QueueLen>3</QueueLen><ValidCode>2147483000</ValidCode>",
                   "AckQueue"));
  std::lock_guard<std::mutex> guard(downloads.lock);
  ASSERT_EQ(downloads.acks.size(), 1u);
  EXPECT_EQ(downloads.acks[0], (std::vector<uint32_t>{kPeer, 0, 3, 2147483000u}));
}

}  // namespace
