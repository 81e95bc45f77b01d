// A download over the local network, in this process: two real peer nodes logged in to the
// heartbeat stand-in, the downloader's node driving a download manager through the service's own
// adapters (NodeDownloadPeers, DownloadNodeTransfers), and the uploader's node answering queue
// requests at once while a scripted file server on its peer port serves a 10 MB file. The
// downloader looks the uploader up, queues through the server's relay, connects, and gets the file
// byte for byte; stopped half-way (its node and manager end) and started again on the same folder,
// it fetches only the blocks its ".blk" bitmap lacks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "devnet/account_book.h"
#include "devnet/devnet_log.h"
#include "devnet/heartbeat_server.h"
#include "service/transfer/download_adapters.h"
#include "service/transfer/download_node_transfers.h"
#include "tests/service/download_fixture.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/service/scripted_uploader.h"
#include "tests/support/block_pattern.h"
#include "tests/support/file_bytes.h"
#include "tests/support/free_port.h"

namespace {

using namespace downloadtest;
using testsupport::WaitUntil;

constexpr uint32_t kAlice = 10001;  // downloads
constexpr uint32_t kBob = 10002;    // serves

// The upload half of a node that has no uploads.
class NoUploads : public NodeTransfers {
 public:
  void AddTask(const PushedDownload&) override {}
  void OnAckQueue(uint32_t, int32_t, int32_t) override {}
  void OnReqQueue(uint32_t, const NetAddress&, int32_t) override {}
  void ConnectBack(uint32_t, uint16_t) override {}
  void ConnectBackFrom(const NetAddress&, uint16_t) override {}
};

// The uploader's queue: every requester is admitted at once.
class AdmittingQueue : public NoUploads {
 public:
  void OnReqQueue(uint32_t downloader, const NetAddress& from, int32_t) override {
    OutgoingMessage answer;
    answer.toUid = downloader;
    answer.content = "<QueuePos>0</QueuePos><QueueLen>0</QueueLen><ValidCode>7</ValidCode>";
    answer.msgType = "AckQueue";
    answer.address = from;
    if (node) node->SendToUser(std::move(answer));
    ++requests;
  }
  PeerNode* node = nullptr;
  std::atomic<int> requests{0};
};

// One node of the local network with the links a service would give it.
struct TestNode {
  TestNode(uint32_t uid, uint16_t port, const HeartbeatServer& server, NodeTransfers& transfers) {
    config.Set("HeartSvr", "127.0.0.1");
    config.Set("HeartSvrFunPort", UIntToString(server.FunPort()));
    config.Set("HeartSvrCardPort", UIntToString(server.CardPort()));
    config.Set("VornPort", UIntToString(port));
    config.Set("Card", nodetest::MakeCardText(uid, kLoopbackIp, port));
    NodeLinks links;
    links.config = &config;
    links.login = &login;
    links.ui = &ui;
    links.uploads = &uploads;
    links.nat = &nat;
    links.jobs = &jobs;
    links.transfers = &transfers;
    node = std::make_unique<PeerNode>(links);
    node->SetBindAddress("127.0.0.1");
  }
  ~TestNode() { node->Stop(); }

  nodetest::MapConfig config;
  nodetest::FakeLogin login;
  nodetest::RecordingUI ui;
  nodetest::RecordingUploads uploads;
  nodetest::FakeNat nat;
  nodetest::FakeJobs jobs;
  std::unique_ptr<PeerNode> node;
};

// The downloading side: its node, the node's peers for the download manager, the manager.
struct Downloader {
  Downloader(const HeartbeatServer& server, uint16_t port, const std::function<DownloadLinks(DownloadPeers&)>& links)
      : node(kAlice, port, server, transfers), peers(*node.node), manager(links(peers), urls) {}
  // The node stops first, so no datagram reaches the manager while it ends.
  ~Downloader() { node.node->Stop(); }

  NoUploads uploads;
  // The node reaches the manager through the service's adapter, made once the manager exists.
  NodeTransfersRelay transfers{uploads};
  TestNode node;
  NodeDownloadPeers peers;
  NoUrlSources urls;
  DownloadManager manager;
  std::unique_ptr<DownloadNodeTransfers> adapter;

  bool Start() {
    adapter = std::make_unique<DownloadNodeTransfers>(manager, uploads);
    transfers.Bind(*adapter);
    manager.Start();
    if (!node.node->Start(true)) return false;
    node.node->SendHeartbeat();
    return true;
  }
};

class DownloadOverTheLocalNetwork : public DownloadFixture {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
    for (const DevnetAccount& account : AccountBook::Defaults()) accounts.Add(account);
    ASSERT_TRUE(server.Start(0, 0));
    // The uploader's file server takes a port; its node's datagrams use the same number.
    ASSERT_TRUE(files.Start(0));
    uploader = std::make_unique<TestNode>(kBob, files.Port(), server, queue);
    queue.node = uploader->node.get();
    ASSERT_TRUE(uploader->node->Start(true));
    uploader->node->SendHeartbeat();
    ASSERT_TRUE(WaitUntil([&] { return server.OnlineUsers().count(kBob) == 1; }));
    config.Set("UID", UIntToString(kAlice));
  }
  void TearDown() override {
    downloader.reset();
    files.ReleaseHold();
    uploader.reset();
    files.Stop();
    server.Stop();
    SetDevnetLogSink(nullptr);
  }
  void StartDownloader() {
    downloader.reset();
    // The service's peer port is a setting: started again, the node has the same address.
    downloader = std::make_unique<Downloader>(server, alicePort,
                                              [this](DownloadPeers& peers) { return LinksWith(peers); });
    const int cards = server.Cards();
    ASSERT_TRUE(downloader->Start());
    ASSERT_TRUE(WaitUntil([&] { return server.Cards() > cards && server.OnlineUsers().count(kAlice) == 1; }));
  }
  bool WaitDownloaded(const std::string& path, uint32_t blocks) {
    return WaitUntil([&] {
      downloader->manager.ManagerPass();
      DownloadStateRecord record;
      return downloader->manager.TaskRecord(path, record) && record.downloadedSize >= blocks * kBlockSize;
    });
  }

  AccountBook accounts;
  HeartbeatServer server{accounts};
  ScriptedUploader files;
  AdmittingQueue queue;
  std::unique_ptr<TestNode> uploader;
  std::unique_ptr<Downloader> downloader;
  const uint16_t alicePort = testsupport::FreePort(SOCK_DGRAM);
};

TEST_F(DownloadOverTheLocalNetwork, TenMegabytesArriveWholeAndAStoppedDownloadResumes) {
  const uint64_t size = 10u * 1024 * 1024;
  const std::string bytes = testsupport::PatternFile(size);
  files.AddFile("/films/ten.bin", bytes);
  files.HoldAfterBlocks(80);
  const std::string target = dir / "downloads/ten.bin";
  const std::vector<std::string> urls = {"vorn://010002/films/ten.bin"};

  ASSERT_NO_FATAL_FAILURE(StartDownloader());
  downloader->manager.AddTask(urls, target, "", "", false);
  ASSERT_TRUE(WaitDownloaded(target, 80));
  EXPECT_GE(queue.requests.load(), 1);
  EXPECT_EQ(files.ClientInfos(), (std::vector<std::pair<uint32_t, uint32_t>>{{kAlice, kAlice}}));

  // The downloader ends half-way and starts again on the same folder.
  downloader.reset();
  EXPECT_EQ(testsupport::MarkedBlocks(target + ".blk", BlockCount(size)).size(), 80u);
  files.ReleaseHold();
  // Nodes number their messages from the clock's seconds, and a node drops a relayed message whose
  // number it saw lately from anyone: the node started again numbers from later on.
  platform::GetClock().Step(30000);
  ASSERT_NO_FATAL_FAILURE(StartDownloader());
  downloader->manager.AddTask(urls, target, "", "", false);
  const std::optional<TaskOverNotice> notice = WaitTaskOver(target, 60000);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->state, "1");
  EXPECT_TRUE(testsupport::ReadBytes(target) == bytes) << "the file differs from the uploader's";
  EXPECT_EQ(TaskOverCount(target), 1u);
  // The second link asked only for the blocks the bitmap lacked.
  const auto second = files.BlockRequests(2);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front().first, 80u);
  EXPECT_EQ(second.back().second, BlockCount(size) - 1);
}

}  // namespace
