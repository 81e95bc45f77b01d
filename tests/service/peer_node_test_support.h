#pragma once
// Shared pieces of the peer-node tests: recording stand-ins for what the node calls in other
// subsystems, UDP endpoints on 127.0.0.1 that play the heartbeat server and peers, and a fixture
// with a node on a frozen, stepped clock. Most tests open the node's socket without its threads
// and hand datagrams to the handler themselves, so every step is deterministic.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "service/foundation/login_state.h"
#include "service/messages/msg_head.h"
#include "service/messages/net_address.h"
#include "service/node/datagram_port.h"
#include "service/node/node_identity.h"
#include "service/node/node_links.h"
#include "service/node/node_transport.h"
#include "service/node/peer_node.h"
#include "tests/support/card_text.h"
#include "tests/support/fake_adapters.h"
#include "tests/support/wait_until.h"

namespace nodetest {

constexpr uint32_t kMyUid = 1001;
constexpr uint32_t kLoopback = 0x7F000001;  // 127.0.0.1 in host order

class MapConfig : public NodeConfig {
 public:
  std::string GetString(const std::string& key) override;
  int32_t GetInt(const std::string& key) override;
  bool SetString(const std::string& key, const std::string& value) override;
  std::string ReadFriends() override;
  void Set(const std::string& key, const std::string& value);
  std::string friends;

 private:
  std::mutex lock_;
  std::map<std::string, std::string> values_;
};

class FakeLogin : public NodeLogin {
 public:
  uint32_t GetLoginState() const override { return state.Get(); }
  void SetLoginState(uint32_t value) override { state.Set(value); }
  bool WaitLoginDone(const std::atomic<bool>& keepRunning) override { return state.WaitDone(keepRunning); }
  void WakeLoginWaiters() override { state.Wake(); }
  bool LoginHeartServer() override;
  void GetSearchUrls(std::string& searchUrl, std::string& md5SearchUrl) override {
    searchUrl = "http://search.example/s";
    md5SearchUrl = "http://search.example/m";
  }
  LoginStateWord state{kLoginDone};
  std::atomic<int> logins{0};
  std::atomic<bool> loginSucceeds{false};
};

class RecordingUI : public NodeUserInterface {
 public:
  bool SendToUI(std::string text, UiKeeping keeping) override;
  using UiSink::SendToUI;
  void WithSessionLock(const std::function<void(bool connected)>& action) override;
  std::vector<std::string> Texts();
  std::atomic<bool> connected{false};
  std::atomic<bool> lockHeld{false};  // true while WithSessionLock runs its action

 private:
  std::mutex lock_;
  std::recursive_mutex sessionLock_;
  std::vector<std::string> texts_;
};

class RecordingUploads : public NodeUploads {
 public:
  void RemoveUser(uint32_t uid) override;
  std::vector<uint32_t> Removed();

 private:
  std::mutex lock_;
  std::vector<uint32_t> removed_;
};

struct Dispatched {
  uint32_t from = 0;
  std::string message;
  uint8_t version = 0;
  NetAddress address;
};

class RecordingDispatch : public NodeDispatch {
 public:
  void DispatchPeerMessage(uint32_t fromUid, const std::string& message, uint8_t version,
                           const NetAddress& from) override;
  std::vector<Dispatched> Messages();

 private:
  std::mutex lock_;
  std::vector<Dispatched> messages_;
};

// A NAT record that keeps the public address written to it, as the checker does.
class FakeNat : public NodeNat {
 public:
  void RunDetection() override {}
  void HandleReply(const uint8_t*, size_t length, const NetAddress&) override {
    replies += static_cast<int>(length > 0);
  }
  bool IsFullCone() override { return fullCone.load(); }
  void SetPublicAddress(uint32_t ip, uint16_t port) override {
    publicIp = ip;
    publicPort = port;
  }
  NatInfo LocalNatInfo() override {
    NatInfo info;
    info.publicIp = publicIp.load();
    info.publicPort = publicPort.load();
    return info;
  }
  std::atomic<bool> fullCone{false};
  std::atomic<int> replies{0};
  std::atomic<uint32_t> publicIp{0};
  std::atomic<uint16_t> publicPort{0};
};

// Records what reaches the transfer engine.
class RecordingTransfers : public NodeTransfers, public NodeDownloads {
 public:
  void AddTask(const PushedDownload& download) override;
  void OnAckQueue(uint32_t uploader, int32_t position, int32_t length, uint32_t validCode) override;
  // Records the answer (peer, SID, path, digest); the downloads claim it when its SID is in ownSids.
  bool OnFileDigest(uint32_t peer, const std::string& sid, const std::string& path, const std::string& digest) override;
  void OnReqQueue(uint32_t, const NetAddress&, int32_t) override {}
  void ConnectBack(uint32_t hostIp, uint16_t port) override;
  void ConnectBackFrom(const NetAddress& to, uint16_t) override;
  size_t TaskCount();
  std::mutex lock;
  std::vector<PushedDownload> tasks;
  std::vector<std::vector<int32_t>> acks;
  std::vector<NetAddress> connects;
  std::set<std::string> ownSids;
  std::vector<std::vector<std::string>> digests;
};

// Shares of a few fixed answers: every absolute path without ".." is shared, "badword" is the
// forbidden word, and marker is the punishment file. onListing and onDigest, when set, run inside
// every listing and every digest (tests hold answers there).
class FakeShares : public NodeShares {
 public:
  FakeShares();
  bool IsSharedPath(const std::string& path) override;
  void MakeDirListMessage(const std::string&, std::vector<std::string>& out) override {
    if (onListing) onListing();
    out = parts;
  }
  std::string FileDigest(const std::string&) override {
    if (onDigest) onDigest();
    return "0123456789abcdef0123456789abcdef";
  }
  void StoreDescription(uint32_t, const std::string&) override {}
  std::string ReadUserDescription(uint32_t) override { return ""; }
  bool HasHiddenSuffix(const std::string& name) override;
  bool IsForbiddenFileName(const std::string& name) override { return name.find("badword") != std::string::npos; }
  bool IsForbiddenChat(const std::string& text) override { return text.find("badword") != std::string::npos; }
  std::string PunishMarkerPath() override { return marker; }
  std::vector<std::string> parts;  // one listing of "a.mp3"
  std::string marker;
  std::function<void()> onListing;
  std::function<void()> onDigest;
};

class FakeJobs : public NodeTimedJobs {
 public:
  void AnnounceNewVersion() override {}
  void QueueChgAccount(int32_t, const std::string&) override { ++pointRefreshes; }
  void SendPingReport() override { ++pingReports; }
  void PrepareCacheFolder(bool) override {}
  std::string CacheFolderPath(const std::string& fileName) override {
    return fileName.empty() || fileName.find('/') != std::string::npos ? std::string() : "/share/.tmp/" + fileName;
  }
  std::atomic<int> pointRefreshes{0};
  std::atomic<int> pingReports{0};
};

// Sends through a function: tests watch what goes out on the node's socket.
class FunctionPort : public DatagramPort {
 public:
  using Send = std::function<int(const NetAddress& to, const uint8_t* data, size_t length)>;
  explicit FunctionPort(Send send) : send_(std::move(send)) {}
  int SendRaw(const NetAddress& to, const uint8_t* data, size_t length) override { return send_(to, data, length); }

 private:
  Send send_;
};

// One datagram that an endpoint received.
struct Datagram {
  std::vector<uint8_t> bytes;
  NetAddress from;

  bool IsPacked() const;
  uint8_t Type() const;  // the head's type byte; 0 for text
  // The text: the unpacked message, or the bytes of a text datagram.
  std::string Text() const;
};

// A UDP socket on 127.0.0.1 with an ephemeral port.
class UdpEndpoint {
 public:
  UdpEndpoint();
  ~UdpEndpoint();
  UdpEndpoint(const UdpEndpoint&) = delete;
  UdpEndpoint& operator=(const UdpEndpoint&) = delete;

  uint16_t Port() const { return port_; }
  NetAddress Address() const { return NetAddress::SetHostOrder(kLoopback, port_); }
  void SendBytes(const NetAddress& to, const std::vector<uint8_t>& bytes);
  void SendText(const NetAddress& to, const std::string& text);
  // Packs the text the way the node would and sends it.
  void SendPacked(const NetAddress& to, const std::string& text);
  // The next datagram within waitMs of real time.
  std::optional<Datagram> Receive(int waitMs = 2000);
  // Every datagram that arrives within waitMs.
  std::vector<Datagram> Drain(int waitMs = 100);
  // Every datagram that has arrived once every other thread of this process sleeps: a node or a
  // server in this process has then sent all it was going to on what it was given.
  std::vector<Datagram> Settled();

 private:
  int handle_ = -1;
  uint16_t port_ = 0;
};

// Base64 of a signed card.
std::string MakeCardText(uint32_t uid, uint32_t ip, uint16_t port);

// The heartbeat a user on 127.0.0.1 sends the heartbeat server: its id, a signed ticket of its
// card and no server list.
std::string LoopbackHeartbeat(uint32_t uid);

// A datagram as the receive thread hands it to a worker.
ReceivedDatagram MakeReceived(const NetAddress& from, const std::vector<uint8_t>& bytes);
ReceivedDatagram MakeReceived(const NetAddress& from, const std::string& text);
std::vector<uint8_t> Packed(const std::string& text);

// A peer envelope as a peer would send it.
std::string Envelope(uint32_t from, uint32_t to, uint32_t reqNo, const std::string& cnt, const std::string& msgTp);

// Waits (real time, bounded) until the predicate holds.
inline bool Eventually(const std::function<bool()>& predicate) { return testsupport::WaitUntil(predicate); }

class NodeFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The fakes below, with the recording dispatcher in place of the node's own handlers.
  NodeLinks Links();
  // A fresh node (on a fresh transport) with the links.
  void MakeNode(const NodeLinks& links);
  // Makes the node with the config as set up (card port cardPort) and opens its socket.
  void OpenNode(uint16_t cardPort = 0);
  // Starts the node with its threads.
  void StartNode(uint16_t cardPort = 0);
  NetAddress NodeAddress() const;
  // The handler on one datagram, on the test's thread.
  void Deliver(const NetAddress& from, const std::string& text);
  void DeliverPacked(const NetAddress& from, const std::string& text);
  void DeliverBytes(const NetAddress& from, const std::vector<uint8_t>& bytes);
  // Moves the frozen clock forward.
  void Step(int seconds);
  uint32_t Now() const;

  // The node's clock, frozen from SetUp on; it outlives every part below.
  platform::Clock clock;
  MapConfig config;
  FakeLogin login;
  RecordingUI ui;
  RecordingUploads uploads;
  RecordingDispatch dispatch;
  const CardCheck cardCheck = testsupport::DefaultCardCheck();
  testsupport::FakeAdapters adapters;  // the machine's own until a test sets a list
  FakeNat nat;
  FakeJobs jobs;
  RecordingTransfers transfers;
  FakeShares shares;
  UdpEndpoint function;  // the heartbeat server's function port
  UdpEndpoint card;      // the heartbeat server's card port
  NodeIdentity identity;
  std::unique_ptr<NodeTransport> transport;
  std::unique_ptr<PeerNode> node;
};

}  // namespace nodetest
