#pragma once
// A download manager over recording stand-ins for the peer node, the seed server, the user
// interface, the settings, the report server and the points, in a sandbox folder, on a clock that
// moves only when the test steps it. Peers are whatever the test lists; a peer's file server is a
// ScriptedUploader on 127.0.0.1; HTTP and FTP sources are the real ones, against the test's
// servers.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "platform/clock.h"
#include "service/foundation/download_report.h"
#include "service/transfer/download_links.h"
#include "service/transfer/download_manager.h"
#include "tests/service/block_writer_fixture.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_recorder.h"
#include "tests/support/wait_until.h"

namespace downloadtest {

constexpr uint32_t kMe = 1234;
constexpr uint32_t kLoopbackIp = 0x7F000001;
// The peer the download tests fetch from.
constexpr uint32_t kAnn = 2001;

// A gate a fake call can wait at until the test opens it (real time, bounded).
class Gate {
 public:
  void Close() {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = false;
  }
  void Open() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      open_ = true;
    }
    changed_.notify_all();
  }
  void Pass() {
    std::unique_lock<std::mutex> lock(lock_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(20), [this] { return open_; });
    --waiting_;
  }
  bool SomeoneWaits() {
    std::lock_guard<std::mutex> guard(lock_);
    return waiting_ > 0;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool open_ = true;
  int waiting_ = 0;
};

class FakePeers : public DownloadPeers {
 public:
  OwnIdentity Identity() override { return OwnIdentity{ownUid.load(), 3, 0x0A000001, points.load()}; }
  bool RequestUserInfo(const std::vector<uint32_t>& uids) override {
    {
      std::lock_guard<std::mutex> guard(lock_);
      lookups_.push_back(uids);
    }
    lookupGate.Pass();
    return true;
  }
  std::optional<PeerContact> FindPeer(uint32_t uid) override {
    if (uid == gatedUid.load()) findGate.Pass();
    std::lock_guard<std::mutex> guard(lock_);
    auto it = contacts_.find(uid);
    if (it == contacts_.end()) return std::nullopt;
    return it->second;
  }
  void HoldPeer(uint32_t uid) override {
    std::lock_guard<std::mutex> guard(lock_);
    ++holds_[uid];
  }
  void ReleasePeer(uint32_t uid) override {
    std::lock_guard<std::mutex> guard(lock_);
    if (--holds_[uid] == 0) holds_.erase(uid);
  }
  // The sources that hold the peer.
  int Holds(uint32_t uid) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = holds_.find(uid);
    return it == holds_.end() ? 0 : it->second;
  }
  void SendToPeer(uint32_t uid, const std::string& content) override {
    if (svcxml::XmlGetValue(content, "Fun") == "ReqFileMd5") {
      std::function<void(uint32_t, const std::string&, const std::string&)> digestHook;
      {
        std::lock_guard<std::mutex> guard(lock_);
        digestAsks_.emplace_back(uid, content);
        digestHook = onDigestAsk_;
      }
      if (digestHook) digestHook(uid, svcxml::XmlGetValue(content, "SID"), svcxml::XmlGetValue(content, "Path"));
      return;
    }
    std::function<void(uint32_t)> hook;
    {
      std::lock_guard<std::mutex> guard(lock_);
      sent_.emplace_back(uid, content);
      hook = onReqQueue_;
    }
    if (hook) hook(uid);
  }

  void SetContact(uint32_t uid, PeerContact contact) {
    std::lock_guard<std::mutex> guard(lock_);
    contacts_[uid] = contact;
  }
  void Forget(uint32_t uid) {
    std::lock_guard<std::mutex> guard(lock_);
    contacts_.erase(uid);
  }
  // Called (outside the lock) for every other message sent (queue requests, route requests).
  void OnReqQueue(std::function<void(uint32_t)> hook) {
    std::lock_guard<std::mutex> guard(lock_);
    onReqQueue_ = std::move(hook);
  }
  // Called (outside the lock) for every question for a file's digest: the peer, the SID, the
  // remote path. These questions are not among Sent().
  void OnDigestAsk(std::function<void(uint32_t, const std::string&, const std::string&)> hook) {
    std::lock_guard<std::mutex> guard(lock_);
    onDigestAsk_ = std::move(hook);
  }
  std::vector<std::pair<uint32_t, std::string>> DigestAsks() {
    std::lock_guard<std::mutex> guard(lock_);
    return digestAsks_;
  }
  std::vector<std::pair<uint32_t, std::string>> Sent() {
    std::lock_guard<std::mutex> guard(lock_);
    return sent_;
  }
  size_t SentTo(uint32_t uid) {
    size_t count = 0;
    for (const auto& [to, text] : Sent()) count += to == uid;
    return count;
  }
  std::vector<std::vector<uint32_t>> Lookups() {
    std::lock_guard<std::mutex> guard(lock_);
    return lookups_;
  }

  // This user's id and the points its card shows.
  std::atomic<uint32_t> ownUid{kMe};
  std::atomic<uint32_t> points{1000};
  Gate lookupGate;
  // The look-up of this peer's address waits at the gate.
  Gate findGate;
  std::atomic<uint32_t> gatedUid{0};

 private:
  std::mutex lock_;
  std::map<uint32_t, PeerContact> contacts_;
  std::map<uint32_t, int> holds_;
  std::vector<std::pair<uint32_t, std::string>> sent_;
  std::vector<std::vector<uint32_t>> lookups_;
  std::function<void(uint32_t)> onReqQueue_;
  std::vector<std::pair<uint32_t, std::string>> digestAsks_;
  std::function<void(uint32_t, const std::string&, const std::string&)> onDigestAsk_;
};

// The node's side of the routes through gateways, as a test sets it: the NAT records, this node's
// reachability, the UPnP mappings made, the NAT log, and which addresses may be connected to.
class FakeRoutes : public RouteNode {
 public:
  std::optional<NatInfo> OwnNat() override {
    std::lock_guard<std::mutex> guard(lock_);
    return own_;
  }
  std::optional<NatInfo> PeerNat(uint32_t uid) override {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = peers_.find(uid);
    if (it == peers_.end()) return NatInfo{};
    return it->second;
  }
  bool HasNoPublicPort() override { return !publicPort.load(); }
  bool IsFullConeNat() override { return fullCone.load(); }
  bool HasUpnpMapping() override { return upnp.load(); }
  bool MapPort(uint16_t port) override {
    std::lock_guard<std::mutex> guard(lock_);
    mapped_.push_back(port);
    return mapWorks;
  }
  void UnmapPort(uint16_t port) override {
    std::lock_guard<std::mutex> guard(lock_);
    unmapped_.push_back(port);
  }
  NetAddress HeartbeatAddress() override {
    std::lock_guard<std::mutex> guard(lock_);
    return heartbeat_;
  }
  bool MayConnectTo(uint32_t hostIp) override {
    const uint32_t first = hostIp >> 24;
    if (first == 127) return loopbackAllowed.load();  // the tests' peers live there
    return hostIp != 0 && first != 0 && first < 224;
  }
  void QueueNatLog(const std::string& text) override {
    std::lock_guard<std::mutex> guard(lock_);
    natLog_.push_back(text);
  }

  void SetOwnNat(std::optional<NatInfo> nat) {
    std::lock_guard<std::mutex> guard(lock_);
    own_ = nat;
  }
  void SetPeerNat(uint32_t uid, const NatInfo& nat) {
    std::lock_guard<std::mutex> guard(lock_);
    peers_[uid] = nat;
  }
  void SetHeartbeat(const NetAddress& address) {
    std::lock_guard<std::mutex> guard(lock_);
    heartbeat_ = address;
  }
  std::vector<uint16_t> Mapped() {
    std::lock_guard<std::mutex> guard(lock_);
    return mapped_;
  }
  std::vector<uint16_t> Unmapped() {
    std::lock_guard<std::mutex> guard(lock_);
    return unmapped_;
  }
  std::vector<std::string> NatLog() {
    std::lock_guard<std::mutex> guard(lock_);
    return natLog_;
  }

  std::atomic<bool> publicPort{true};
  std::atomic<bool> fullCone{false};
  std::atomic<bool> upnp{false};
  std::atomic<bool> mapWorks{true};
  std::atomic<bool> loopbackAllowed{true};

 private:
  std::mutex lock_;
  std::optional<NatInfo> own_;
  std::map<uint32_t, NatInfo> peers_;
  NetAddress heartbeat_;
  std::vector<uint16_t> mapped_;
  std::vector<uint16_t> unmapped_;
  std::vector<std::string> natLog_;
};

struct SeedCall {
  std::string op;  // "AddURL" or "DeleteURL"
  std::string seedName;
  std::string md5;
  std::string url;
};

class FakeSeeds : public SeedSources {
 public:
  bool AddURL(const std::string& seedName, const std::string& md5, const std::string& url) override {
    Record({"AddURL", seedName, md5, url});
    gate.Pass();
    return true;
  }
  bool DeleteURL(const std::string& seedName, const std::string& md5, const std::string& url) override {
    Record({"DeleteURL", seedName, md5, url});
    return true;
  }
  std::vector<SeedCall> Calls() {
    std::lock_guard<std::mutex> guard(lock_);
    return calls_;
  }
  Gate gate;

 private:
  void Record(SeedCall call) {
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back(std::move(call));
  }
  std::mutex lock_;
  std::vector<SeedCall> calls_;
};

// One TASKOVER notice.
struct TaskOverNotice {
  std::string localPath;
  std::string state;
  std::string reason;
};

class RecordingNotices : public UiSink {
 public:
  bool SendToUI(std::string text, UiKeeping) override {
    recorder_.Record(text);
    return true;
  }
  using UiSink::SendToUI;
  std::vector<TaskOverNotice> TaskOvers() {
    std::vector<TaskOverNotice> found;
    for (const std::string& text : recorder_.Texts()) {
      if (svcxml::XmlGetValue(text, "Cmd") != "TASKOVER") continue;
      found.push_back({svcxml::XmlGetValue(text, "LOCALPATH"), svcxml::XmlGetValue(text, "STATE"),
                       svcxml::XmlGetValue(text, "REASON")});
    }
    return found;
  }

 private:
  testsupport::TextRecorder recorder_;
};

class RecordingOutlet : public DownloadReportOutlet {
 public:
  void Send(DownloadReport& report, uint64_t fileSize) override {
    std::lock_guard<std::mutex> guard(lock_);
    sent_.emplace_back(WriteDownloadReport(report), fileSize);
  }
  std::vector<std::pair<std::string, uint64_t>> Sent() {
    std::lock_guard<std::mutex> guard(lock_);
    return sent_;
  }

 private:
  std::mutex lock_;
  std::vector<std::pair<std::string, uint64_t>> sent_;
};

// The player starts a preview would make, recorded instead of started.
class RecordingLauncher {
 public:
  platform::ProgramLauncher Launcher() {
    return [this](const std::vector<std::string>& argv) {
      std::lock_guard<std::mutex> guard(lock_);
      starts_.push_back(argv);
      return true;
    };
  }
  std::vector<std::vector<std::string>> Starts() {
    std::lock_guard<std::mutex> guard(lock_);
    return starts_;
  }

 private:
  std::mutex lock_;
  std::vector<std::vector<std::string>> starts_;
};

// The disk the downloads write to: the system's, until the test fills it (every data write then
// fails with ENOSPC, until it is emptied again).
class FillableDisk {
 public:
  DataWriteCall Call() {
    return [this](int fd, const iovec* parts, int count, off_t offset) -> ssize_t {
      if (full.load()) {
        errno = ENOSPC;
        return -1;
      }
      return SystemDataWrite(fd, parts, count, offset);
    };
  }
  std::atomic<bool> full{false};
};

class DownloadFixture : public ::testing::Test {
 protected:
  DownloadFixture() { clock.SetScale(0); }
  void TearDown() override {
    if (manager) manager->Stop();
  }

  DownloadLinks Links() { return LinksWith(peers); }
  // The same with other peers (a real node's).
  DownloadLinks LinksWith(DownloadPeers& with) {
    return DownloadLinks{with, routes, seeds, notices, config, outlet, points, clock, launcher.Launcher(), disk.Call()};
  }
  // A started manager (a fresh one replaces the one before, which stops first).
  DownloadManager& Start() {
    if (manager) manager->Stop();
    manager.reset();
    manager = std::make_unique<DownloadManager>(Links());
    manager->Start();
    return *manager;
  }
  // Adds the task and waits until its set-up is done.
  void Add(const std::vector<std::string>& urls, const std::string& localPath, const std::string& seedName = "",
           const std::string& md5 = "", bool preview = false) {
    manager->AddTask(urls, localPath, seedName, md5, preview);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return manager->SetupsIdle(); }, 10000));
  }
  DownloadStateRecord Record(const std::string& localPath) {
    DownloadStateRecord record;
    EXPECT_TRUE(manager->TaskRecord(localPath, record)) << localPath;
    return record;
  }
  bool HasTask(const std::string& localPath) {
    DownloadStateRecord record;
    return manager->TaskRecord(localPath, record);
  }
  // Waits for the first TASKOVER of the path.
  std::optional<TaskOverNotice> WaitTaskOver(const std::string& localPath, int timeoutMs = 20000) {
    std::optional<TaskOverNotice> found;
    testsupport::WaitUntil(
        [&] {
          for (const TaskOverNotice& notice : notices.TaskOvers()) {
            if (notice.localPath == localPath) {
              found = notice;
              return true;
            }
          }
          return false;
        },
        timeoutMs);
    return found;
  }
  size_t TaskOverCount(const std::string& localPath) {
    size_t count = 0;
    for (const TaskOverNotice& notice : notices.TaskOvers()) count += notice.localPath == localPath;
    return count;
  }
  // Moves the clock on and runs a manager pass.
  void StepSeconds(int seconds) {
    clock.Step(seconds * 1000);
    manager->ManagerPass();
  }

  testsupport::TempDir dir;
  platform::Clock clock;
  FakePeers peers;
  FakeRoutes routes;
  FakeSeeds seeds;
  RecordingNotices notices;
  nodetest::MapConfig config;
  RecordingOutlet outlet;
  RecordingPoints points;
  RecordingLauncher launcher;
  FillableDisk disk;
  std::unique_ptr<DownloadManager> manager;
};

}  // namespace downloadtest
