#pragma once
// The node's handling of one received datagram, on a node whose links are fakes and whose socket
// is never opened: the driver of the fuzz target and of the test that replays its seed corpus.
// An input's first byte names where the datagram came from (the heartbeat server's function or
// card address, or one of two peers); the rest is the datagram, as the receive thread hands it to
// a worker. Answers go nowhere, no waiting user query begins, and every 256 inputs the node's own
// frozen clock moves on 200 seconds and the sweep empties the peer table, so a long run stays small.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/text_codec.h"
#include "platform/clock.h"
#include "service/foundation/login_state.h"
#include "service/messages/net_address.h"
#include "service/messages/signed_card.h"
#include "service/node/datagram_queues.h"
#include "service/node/node_identity.h"
#include "service/node/node_links.h"
#include "service/node/node_transport.h"
#include "service/node/peer_node.h"

// Every link the node calls, doing nothing but counting the calls that carry a peer's message
// on (to the user interface, the transfer engine, the shares).
class FakeNodeLinks final : public NodeConfig,
                            public NodeLogin,
                            public NodeUserInterface,
                            public NodeUploads,
                            public NodeNat,
                            public NodeTimedJobs,
                            public NodeTransfers,
                            public NodeDownloads,
                            public NodeShares {
 public:
  static constexpr uint32_t kUid = 1001;
  static constexpr uint32_t kLoopback = 0x7F000001;
  static constexpr uint16_t kCardPort = 5001;
  static constexpr uint16_t kFunctionPort = 5002;

  FakeNodeLinks() {
    SignedCard card;
    card.Clear();
    card.SetNickname("fuzz");
    card.SetUserId(kUid);
    card.SetIp(kLoopback);
    card.Sign(cardCheck_, std::time(nullptr));
    cardText_ = card.ToBase64();
  }

  // NodeConfig
  std::string GetString(const std::string& key) override {
    if (key == "HeartSvr") return "127.0.0.1";
    if (key == "HeartSvrCardPort") return std::to_string(kCardPort);
    if (key == "HeartSvrFunPort") return std::to_string(kFunctionPort);
    if (key == "Card") return cardText_;
    return {};
  }
  int32_t GetInt(const std::string& key) override { return static_cast<int32_t>(std::atoi(GetString(key).c_str())); }
  bool SetString(const std::string&, const std::string&) override { return true; }
  std::string ReadFriends() override { return "<G1>\n<2002>friend</2002>\n</G1>\n"; }
  // NodeLogin
  uint32_t GetLoginState() const override { return kLoginDone; }
  void SetLoginState(uint32_t) override {}
  bool WaitLoginDone(const std::atomic<bool>& keepRunning) override { return keepRunning.load(); }
  void WakeLoginWaiters() override {}
  bool LoginHeartServer() override { return false; }
  void GetSearchUrls(std::string& searchUrl, std::string& md5SearchUrl) override { searchUrl = md5SearchUrl = ""; }
  // NodeUserInterface
  bool SendToUI(std::string, UiKeeping) override { return Reach(); }
  using UiSink::SendToUI;
  void WithSessionLock(const std::function<void(bool connected)>& action) override { action(false); }
  // NodeUploads
  void RemoveUser(uint32_t) override { Reach(); }
  // NodeNat
  void RunDetection() override {}
  void HandleReply(const uint8_t*, size_t, const NetAddress&) override { Reach(); }
  bool IsFullCone() override { return false; }
  void SetPublicAddress(uint32_t ip, uint16_t port) override {
    nat_.publicIp = ip;
    nat_.publicPort = port;
  }
  NatInfo LocalNatInfo() override { return nat_; }
  // NodeTimedJobs
  void AnnounceNewVersion() override {}
  void QueueChgAccount(int32_t, const std::string&) override {}
  void SendPingReport() override {}
  void PrepareCacheFolder(bool) override {}
  std::string CacheFolderPath(const std::string& fileName) override {
    return fileName.empty() || fileName.find('/') != std::string::npos ? std::string() : "/cache/" + fileName;
  }
  // NodeDownloads
  void AddTask(const PushedDownload&) override { Reach(); }
  void OnAckQueue(uint32_t, int32_t, int32_t, uint32_t) override { Reach(); }
  bool OnFileDigest(uint32_t, const std::string&, const std::string&, const std::string&) override {
    Reach();
    return false;
  }
  // NodeTransfers
  void OnReqQueue(uint32_t, const NetAddress&, int32_t) override { Reach(); }
  void ConnectBack(uint32_t, uint16_t) override { Reach(); }
  void ConnectBackFrom(const NetAddress&, uint16_t) override { Reach(); }
  // NodeShares: every absolute path without ".." is a shared folder holding one file.
  bool IsSharedPath(const std::string& path) override {
    return !path.empty() && path[0] == '/' && path.find("..") == std::string::npos;
  }
  void MakeDirListMessage(const std::string&, std::vector<std::string>& parts) override {
    Reach();
    parts = {"<R0>\n<RN>a.mp3</RN>\n</R0>\n<BadFileNum>0</BadFileNum>\n"};
  }
  std::string FileDigest(const std::string&) override { return std::string(32, 'f'); }
  void StoreDescription(uint32_t, const std::string&) override { Reach(); }
  std::string ReadUserDescription(uint32_t) override { return "<FaceImage>1</FaceImage>\n<Group>1</Group>\n"; }
  bool HasHiddenSuffix(const std::string& name) override {
    return name.size() > 4 && name.rfind(".blk") == name.size() - 4;
  }
  bool IsForbiddenFileName(const std::string& name) override { return name.find("badword") != std::string::npos; }
  bool IsForbiddenChat(const std::string& text) override { return text.find("badword") != std::string::npos; }
  std::string PunishMarkerPath() override { return {}; }  // no file is written

  NodeLinks Links() {
    return NodeLinks{*this,  *this, *this, *this, *this, *this, *this, *this, *this, cardCheck_, platform::ListAdapters,
                     nullptr};
  }
  // Calls that carried a message on.
  uint64_t Reached() const { return reached_.load(); }

 private:
  bool Reach() {
    ++reached_;
    return false;
  }

  const CardCheck cardCheck_{DefaultKeys().cardCheck};
  std::string cardText_;
  NatInfo nat_;
  std::atomic<uint64_t> reached_{0};
};

class NodeDatagramDriver {
 public:
  enum Source : uint8_t { kFunction = 0, kCard = 1, kPeer = 2, kOtherPeer = 3, kSourceCount = 4 };

  NodeDatagramDriver() : transport_(clock_), node_(identity_, transport_, links_.Links(), clock_) {
    clock_.SetScale(0);
    node_.PrepareStart(true);
    node_.Queries().Stop();
  }
  ~NodeDatagramDriver() { node_.Stop(); }
  NodeDatagramDriver(const NodeDatagramDriver&) = delete;
  NodeDatagramDriver& operator=(const NodeDatagramDriver&) = delete;

  // One input: the source byte, then the datagram.
  void Feed(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const size_t length = size - 1;
    // The receive thread drops a longer datagram.
    if (length > static_cast<size_t>(ReceivedDatagram::kMaxLength)) return;
    ReceivedDatagram record;
    record.sender = SourceAddress(static_cast<Source>(data[0] % kSourceCount));
    std::copy(data + 1, data + size, record.data.get());
    record.data[length] = 0;
    record.length = static_cast<int32_t>(length);
    node_.HandleHeartbeatMessage(record);
    if (++fed_ % 256 == 0) {
      clock_.Step(200000);
      node_.SweepPeers();
    }
  }
  void Feed(const std::vector<uint8_t>& input) { Feed(input.data(), input.size()); }

  // An input from the source.
  static std::vector<uint8_t> Input(Source source, const std::vector<uint8_t>& datagram) {
    std::vector<uint8_t> input{static_cast<uint8_t>(source)};
    input.insert(input.end(), datagram.begin(), datagram.end());
    return input;
  }
  static std::vector<uint8_t> Input(Source source, const std::string& text) {
    return Input(source, std::vector<uint8_t>(text.begin(), text.end()));
  }
  static NetAddress SourceAddress(Source source) {
    switch (source) {
      case kFunction:
        return NetAddress::SetHostOrder(FakeNodeLinks::kLoopback, FakeNodeLinks::kFunctionPort);
      case kCard:
        return NetAddress::SetHostOrder(FakeNodeLinks::kLoopback, FakeNodeLinks::kCardPort);
      case kPeer:
        return NetAddress::SetHostOrder(FakeNodeLinks::kLoopback, 6001);
      default:
        return NetAddress::SetHostOrder(0x0A000002, 6002);  // 10.0.0.2
    }
  }

  PeerNode& Node() { return node_; }
  uint64_t Reached() const { return links_.Reached(); }

 private:
  platform::Clock clock_;
  FakeNodeLinks links_;
  NodeIdentity identity_;
  NodeTransport transport_;
  PeerNode node_;
  uint64_t fed_ = 0;
};
