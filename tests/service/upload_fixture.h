#pragma once
// The upload side for tests: the share fixture's program folder with its config.xml, the share
// root "Pub" and the share "music", recording stand-ins for the peer node, the points account and the downloads
// log, and a file server over them listening on a port the system picks. The clock is frozen
// for the test (only Step moves it) and put back afterwards.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "service/foundation/config_store.h"
#include "service/transfer/file_server.h"
#include "service/transfer/share_manager.h"
#include "service/transfer/upload_links.h"
#include "tests/service/scripted_downloader.h"
#include "tests/service/share_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/text_recorder.h"
#include "tests/support/wait_until.h"

namespace uploadtest {

constexpr uint32_t kOwnUid = 1001;
constexpr uint32_t kPeerUid = 2002;

struct SentAck {
  uint32_t uid = 0;
  NetAddress to;
  std::string body;
};

class FakeUploadNode : public UploadNode {
 public:
  bool KeepsMappingByHeartbeat() override { return keepsMapping; }
  void SendHeartbeat() override {
    std::lock_guard<std::mutex> guard(lock);
    ++heartbeats;
  }
  bool FindPeerAddress(uint32_t uid, NetAddress& address) override {
    std::lock_guard<std::mutex> guard(lock);
    const auto found = addresses.find(uid);
    if (found == addresses.end()) return false;
    address = found->second;
    return true;
  }
  void LookUpPeer(uint32_t uid) override {
    std::lock_guard<std::mutex> guard(lock);
    lookUps.push_back(uid);
  }
  void SendAckQueue(uint32_t uid, const NetAddress& to, const std::string& body) override {
    std::lock_guard<std::mutex> guard(lock);
    acks.push_back(SentAck{uid, to, body});
  }
  std::vector<SentAck> TakeAcks() {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<SentAck> taken;
    taken.swap(acks);
    return taken;
  }
  size_t AckCount() {
    std::lock_guard<std::mutex> guard(lock);
    return acks.size();
  }
  int Heartbeats() {
    std::lock_guard<std::mutex> guard(lock);
    return heartbeats;
  }

  std::mutex lock;
  bool keepsMapping = false;
  int heartbeats = 0;
  std::map<uint32_t, NetAddress> addresses;  // where the heartbeat server reported each user
  std::vector<uint32_t> lookUps;
  std::vector<SentAck> acks;
};

struct PointsChange {
  int32_t change = 0;
  std::string reason;
};

class RecordingPoints : public PointsCharge {
 public:
  void QueueChgAccount(int32_t change, const std::string& reason) override {
    std::lock_guard<std::mutex> guard(lock_);
    changes_.push_back(PointsChange{change, reason});
  }
  std::vector<PointsChange> Changes() {
    std::lock_guard<std::mutex> guard(lock_);
    return changes_;
  }

 private:
  std::mutex lock_;
  std::vector<PointsChange> changes_;
};

class RecordingDownloadsLog : public DownloadsLogSink, public testsupport::TextRecorder {
 public:
  void QueueDownloadsLog(const std::string& text) override { Record(text); }
};

class UploadFixture : public sharetest::ShareFixture {
 protected:
  void SetUp() override {
    ShareFixture::SetUp();
    clock().SetScale(0);
    testsupport::StartLogCapture();
    shares.SetRoot(pub);
    shares.AddSharePath("music", music);
    for (const auto& [key, value] : std::map<std::string, std::string>{{"VornPort", "0"},
                                                                       {"LimitBPS", "0"},
                                                                       {"FileLimit", "2000"},
                                                                       {"DownloadMaxSize", "2000"},
                                                                       {"MaxConnection", "20"},
                                                                       {"UID", std::to_string(kOwnUid)},
                                                                       {"DownloadsLog", "y"}}) {
      store.SetString(key, value);
    }
  }
  void TearDown() override {
    if (server) server->Stop();
    server.reset();
    console = testsupport::TakeLogCapture();
    ShareFixture::TearDown();
  }

  platform::Clock& clock() { return clock_; }

  // Makes and starts the file server with the settings as they stand.
  void StartServer() {
    server = std::make_unique<FileServer>(links);
    ASSERT_TRUE(server->Start());
    ASSERT_NE(server->ListenPort(), 0);
  }
  // A shared file of that size in the share "music"; its virtual path.
  std::string ShareFile(const std::string& name, const std::string& bytes) {
    testsupport::WriteBytes(music + "/" + name, bytes);
    return "/music/" + name;
  }
  // A downloader connected to the server that the queue admitted and the server accepted.
  std::unique_ptr<ScriptedDownloader> AdmittedDownloader(uint32_t uid = kPeerUid) {
    auto downloader = std::make_unique<ScriptedDownloader>(server->ListenPort(), clock());
    downloader->SendClientInfo(server->GetValidCode(uid), uid);
    EXPECT_EQ(downloader->Expect(kFrameAccept).type, kFrameAccept);
    return downloader;
  }
  // Waits (real time, bounded) until the server lists that many sessions.
  bool SessionsBecome(size_t count) {
    return testsupport::WaitUntil([&] { return server->SessionCount() == count; });
  }
  // True when the server closed the downloader's link; service passes run meanwhile, since a
  // session closes on the pass after its close was asked.
  bool ClosedByServer(ScriptedDownloader& downloader) {
    return testsupport::WaitUntil([&] {
      server->ServicePass();
      return downloader.Closed(50);
    });
  }
  // Runs service passes until the server lists no session (closing takes a thread of its own).
  bool AllSessionsGone() {
    return testsupport::WaitUntil([&] {
      server->ServicePass();
      return server->SessionCount() == 0;
    });
  }

  platform::Clock clock_;  // frozen from SetUp on; outlives every part below
  FakeUploadNode node;
  RecordingPoints points;
  RecordingDownloadsLog downloadsLog;
  UploadLinks links{store, shares, node, points, downloadsLog, clock_};
  std::unique_ptr<FileServer> server;
  std::string console;
};

}  // namespace uploadtest
