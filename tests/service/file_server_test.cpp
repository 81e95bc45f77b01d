// The file server: a connection becomes a session once its CLIENT_INFO is admitted, and until
// then holds nothing (no thread, no place against MaxConnection, closed after a while on the
// stepped clock); a code admits one session at a time, the user's newest; the service pass closes a session idle for
// more than 60 seconds and removes closed ones; the session list and its status rows, the
// operator's disconnect and speed limit, and connections opened back to a downloader.

#include "service/transfer/file_server.h"

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/thread_count.h"
#include "tests/service/upload_fixture.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/wait_until.h"

using namespace uploadtest;

namespace {

class FileServerTest : public UploadFixture {};

TEST_F(FileServerTest, StartReadsTheLimitsAndListensOnTheConfiguredPort) {
  store.SetString("LimitBPS", "5000");
  store.SetString("MaxConnection", "3");
  store.SetString("FileLimit", "4");
  store.SetString("DownloadMaxSize", "1");
  server = std::make_unique<FileServer>(links);
  EXPECT_EQ(server->MaxConnection(), FileServer::kInitialMaxConnection);
  ASSERT_TRUE(server->Start());
  EXPECT_EQ(server->LimitBPS(), 5000u);
  EXPECT_EQ(server->MaxConnection(), 3u);
  EXPECT_EQ(server->FileLimit(), 4u);
  EXPECT_EQ(server->DownloadMaxSize(), 1u);

  // A taken port is reported and nothing listens; the rest still works.
  store.SetString("VornPort", std::to_string(server->ListenPort()));
  FileServer second(links);
  EXPECT_FALSE(second.Start());
  EXPECT_EQ(second.ListenPort(), 0);
  EXPECT_EQ(second.MaxConnection(), 3u);
}

TEST_F(FileServerTest, AnAdmittedSessionWaitsForItsFirstFile) {
  StartServer();
  EXPECT_TRUE(server->ListSessions().empty());
  auto downloader = AdmittedDownloader();
  ASSERT_TRUE(SessionsBecome(1));
  const std::vector<UploadStatusItem> items = server->ListSessions();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].userId, kPeerUid);
  EXPECT_EQ(items[0].address, GBK("等待连接"));
  EXPECT_EQ(items[0].fileName, "");
  EXPECT_EQ(items[0].speed, 0.0f);
  EXPECT_EQ(items[0].sizeKB, 0u);
  EXPECT_EQ(items[0].startTime, static_cast<uint32_t>(clock().WallSeconds()));
  clock().Step(3000);
  EXPECT_EQ(server->ListSessions()[0].connectSeconds, 3u);
}

// The listener takes a connection the moment it comes, however far the clock has moved: it does
// not look at the port once per period of the clock (a listener that did would sleep through the
// frozen clock after the step below, and the second downloader's CLIENT_INFO would never be read).
TEST_F(FileServerTest, AConnectionIsTakenAtOnceWhateverTheClockDid) {
  StartServer();
  // The first connection shows the listener at its port, waiting for the next.
  auto first = AdmittedDownloader();
  clock().Step(2000);
  // The service thread sleeps on the clock; a listener that waited on it would join it there. The
  // wait only gives such a listener its chance to fall asleep: its outcome does not matter.
  clock().WaitForSleepers(2, 300);
  auto second = AdmittedDownloader(kPeerUid + 1);
  EXPECT_TRUE(SessionsBecome(2));
}

TEST_F(FileServerTest, ASessionIsListedOnce) {
  StartServer();
  ServeReport report;
  auto session = std::make_shared<UploadSession>(links, *server, report, UploadAllowance());
  EXPECT_TRUE(server->AddSession(session));
  EXPECT_FALSE(server->AddSession(session));
  EXPECT_EQ(server->SessionCount(), 1u);
}

// Idle for 60 seconds a session stays; at 61 the next pass asks it to close, it closes on its
// own thread, and the pass after that removes it.
TEST_F(FileServerTest, TheIdleRuleClosesAt61SecondsNot60) {
  node.keepsMapping = true;  // peers reach this node through a mapping that heartbeats keep open
  StartServer();
  auto downloader = AdmittedDownloader();
  ASSERT_TRUE(SessionsBecome(1));
  clock().Step(60'000);
  server->ServicePass();
  EXPECT_EQ(server->ListSessions().at(0).address, GBK("等待连接"));
  clock().Step(1000);
  server->ServicePass();
  EXPECT_TRUE(AllSessionsGone());
  EXPECT_TRUE(downloader->Closed());
  // One heartbeat when the close was asked, for the mapping; one from the close thread.
  EXPECT_EQ(node.Heartbeats(), 2);
}

// Traffic within every 60 seconds keeps the session: each frame taken from the peer counts.
TEST_F(FileServerTest, TrafficKeepsASessionOpen) {
  StartServer();
  auto downloader = AdmittedDownloader();
  for (int round = 0; round < 3; ++round) {
    clock().Step(50'000);
    downloader->SendBare(kFrameAskValue);
    // The link's reader may be pausing between waits on the clock: nudge it along in small steps
    // (a few seconds of clock at most, far from the 60-second limit) until the answer comes.
    std::optional<ReceivedFrame> value;
    for (int i = 0; i < 600 && !value; ++i) {
      clock().Step(10);
      value = downloader->Next(100);
    }
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, kFrameValue);
    server->ServicePass();
    EXPECT_EQ(server->SessionCount(), 1u);
  }
}

TEST_F(FileServerTest, DisconnectAndSpeedLimitTouchTheSessionOfThePeer) {
  StartServer();
  auto first = AdmittedDownloader();
  auto second = AdmittedDownloader(kPeerUid + 1);
  EXPECT_FALSE(server->DisconnectUser(9999));
  EXPECT_FALSE(server->SetUserSpeedLimit(9999, 100));
  EXPECT_TRUE(server->SetUserSpeedLimit(kPeerUid, 100));
  EXPECT_TRUE(server->DisconnectUser(kPeerUid));
  const ReceivedFrame error = first->Expect(kFrameError);
  EXPECT_EQ(error.code, 6u);
  EXPECT_EQ(error.text, GBK("服务器主动断开连接"));
  const std::vector<UploadStatusItem> items = server->ListSessions();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].address, GBK("连接断开中."));
  EXPECT_EQ(items[1].address, GBK("等待连接"));
  server->ServicePass();
  EXPECT_TRUE(first->Closed());
  // The session of another peer is untouched and still served.
  second->SendBare(kFrameAskValue);
  EXPECT_EQ(second->Expect(kFrameValue).type, kFrameValue);
}

// A denied user (KILLUSER with its seconds) is cut and refused until the seconds have passed;
// another peer is untouched, and no seconds cut without refusing.
TEST_F(FileServerTest, ADeniedUserIsCutAndRefusedUntilItsSecondsHavePassed) {
  StartServer();
  auto first = AdmittedDownloader();
  auto other = AdmittedDownloader(kPeerUid + 1);
  server->DenyUser(kPeerUid, 30);
  EXPECT_EQ(first->Expect(kFrameError).code, 6u);
  EXPECT_TRUE(ClosedByServer(*first));
  {
    ScriptedDownloader again(server->ListenPort(), clock());
    again.SendClientInfo(server->GetValidCode(kPeerUid), kPeerUid);
    again.Expect(kFrameRefuse);
    EXPECT_TRUE(again.Closed());
  }
  other->SendBare(kFrameAskValue);
  EXPECT_EQ(other->Expect(kFrameValue).type, kFrameValue);
  clock().Step(30'000);
  auto later = AdmittedDownloader();
  server->DenyUser(kPeerUid, 0);
  EXPECT_EQ(later->Expect(kFrameError).code, 6u);
  EXPECT_TRUE(ClosedByServer(*later));
  auto again = AdmittedDownloader();
}

// Only live sessions count: one whose downloader said CLOSE frees its place at once, though the
// session stays listed until a service pass (which the frozen clock never brings) removes it.
TEST_F(FileServerTest, WithMaxConnectionReachedTheServerIsFull) {
  store.SetString("MaxConnection", "1");
  StartServer();
  EXPECT_FALSE(server->IsFull());
  auto downloader = AdmittedDownloader();
  EXPECT_TRUE(server->IsFull());
  server->SetMaxConnection(0);
  EXPECT_TRUE(server->IsFull());
  server->SetMaxConnection(2);
  EXPECT_FALSE(server->IsFull());

  server->SetMaxConnection(1);
  ASSERT_TRUE(server->IsFull());
  downloader->SendBare(kFrameClose);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !server->IsFull(); })) << "a closing session holds its place";
  EXPECT_EQ(server->SessionCount(), 1u);
}

// A downloader behind a gateway listens, and this node connects to it; the downloader then
// identifies itself as on any other link.
TEST_F(FileServerTest, AConnectionBackServesTheDownloader) {
  StartServer();
  const std::string path = ShareFile("back.bin", "connected back");
  NetSocket listener(clock());
  ASSERT_TRUE(listener.CreateTcp());
  ASSERT_EQ(listener.Bind(0, "127.0.0.1"), 0);
  ASSERT_EQ(listener.Listen(4), 0);
  ASSERT_TRUE(server->ConnectBack(0x7F000001, listener.GetSockName().HostPort()));
  ScriptedDownloader downloader(listener.Accept());
  downloader.SendClientInfo(server->GetValidCode(kPeerUid), kPeerUid);
  downloader.Expect(kFrameAccept);
  downloader.RequestFile(path);
  EXPECT_EQ(downloader.Expect(kFrameFileSize).sizeLow, 14u);
  EXPECT_EQ(server->SessionCount(), 1u);
}

// For a traversal with Reuse the connection back leaves from the server's own peer port, which
// its listener holds: the downloader's gateway waits for that port. The listener still keeps a
// second server off the port.
TEST_F(FileServerTest, AConnectionBackLeavesFromTheListenedPort) {
  StartServer();
  testsupport::LoopbackListener listener;
  ASSERT_TRUE(server->ConnectBackFrom(NetAddress::SetHostOrder(0x7F000001, listener.Port()), server->ListenPort()));
  NetSocket accepted(clock());
  accepted.Attach(listener.Accept(10000));
  ASSERT_TRUE(accepted.IsValid()) << "no connection came";
  EXPECT_EQ(accepted.GetPeerName().HostPort(), server->ListenPort());

  NetSocket second(clock());
  ASSERT_TRUE(second.CreateTcp());
  EXPECT_NE(second.Bind(server->ListenPort(), nullptr), 0);
}

TEST_F(FileServerTest, AConnectionBackThatFailsCloses) {
  StartServer();
  NetSocket closed(clock());
  ASSERT_TRUE(closed.CreateTcp());
  ASSERT_EQ(closed.Bind(0, "127.0.0.1"), 0);
  const uint16_t port = closed.GetSockName().HostPort();
  closed.Close();  // nothing listens there any more
  server->ConnectBackFrom(NetAddress::SetHostOrder(0x7F000001, port), 0);
  EXPECT_TRUE(AllSessionsGone());
}

TEST_F(FileServerTest, StopClosesEverySessionAndEveryWaitingConnection) {
  StartServer();
  auto downloader = AdmittedDownloader();
  ScriptedDownloader idle(server->ListenPort(), clock());
  ASSERT_TRUE(testsupport::WaitUntil([&] { return server->WaitingCount() == 1; }));
  server->Stop();
  EXPECT_EQ(server->SessionCount(), 0u);
  EXPECT_TRUE(downloader->Closed());
  EXPECT_TRUE(idle.Closed());
  EXPECT_EQ(server->WaitingCount(), 0u);
}

// Connections that never identify themselves hold nothing: no thread each, no place against
// MaxConnection, at most kMaxWaiting of them wait (the one waiting longest makes room for a new
// one), and kAdmitMs of the clock after they came they are closed. A downloader the queue admitted
// is served meanwhile.
TEST_F(FileServerTest, ConnectionsThatNeverIdentifyThemselvesHoldNothing) {
  store.SetString("MaxConnection", "1");
  StartServer();
  const int threadsBefore = platform::ThreadCount();
  constexpr size_t kIdle = AdmissionWaiter::kMaxWaiting + 100;
  std::vector<std::unique_ptr<ScriptedDownloader>> idle;
  for (size_t i = 0; i < kIdle; ++i) {
    idle.push_back(std::make_unique<ScriptedDownloader>(server->ListenPort(), clock()));
  }
  for (size_t i = 0; i < kIdle - AdmissionWaiter::kMaxWaiting; ++i) {
    ASSERT_TRUE(idle[i]->Closed()) << "connection " << i << " still waits";
  }
  ASSERT_TRUE(testsupport::WaitUntil([&] { return server->WaitingCount() == AdmissionWaiter::kMaxWaiting; }));
  EXPECT_EQ(platform::ThreadCount(), threadsBefore) << "waiting connections took threads";
  EXPECT_EQ(server->SessionCount(), 0u);
  EXPECT_FALSE(server->IsFull());

  auto downloader = AdmittedDownloader();
  EXPECT_TRUE(server->IsFull());
  downloader->SendBare(kFrameAskValue);
  EXPECT_EQ(downloader->Expect(kFrameValue).type, kFrameValue);

  clock().Step(AdmissionWaiter::kAdmitMs);
  for (size_t i = kIdle - AdmissionWaiter::kMaxWaiting; i < kIdle; ++i) {
    ASSERT_TRUE(idle[i]->Closed()) << "connection " << i << " still waits";
  }
  EXPECT_TRUE(testsupport::WaitUntil([&] { return server->WaitingCount() == 0; }));
  EXPECT_EQ(server->SessionCount(), 1u);
}

// The one thread that admits waiting connections never sleeps for a session's send limit: with
// one byte a second (on the frozen clock) downloaders are still admitted one after the other.
TEST_F(FileServerTest, ASlowSendLimitHoldsNoAdmissionUp) {
  store.SetString("LimitBPS", "1");
  StartServer();
  auto first = AdmittedDownloader(kPeerUid);
  auto second = AdmittedDownloader(kPeerUid + 1);
  EXPECT_EQ(server->SessionCount(), 2u);
}

// A code admits one session at a time: the user's newest. A downloader that links again has given
// its earlier link up, whose session may still sleep for the send limit after the last run with
// the downloader's STOP and CLOSE unread (the clock stands still here): the new link is admitted
// and served, and the earlier session closes. So with a connection this node opened back to the
// downloader; a connection with a wrong code takes nothing over.
TEST_F(FileServerTest, ACodeAdmitsOneSessionAtATimeTheUsersNewest) {
  store.SetString("LimitBPS", "1000");
  StartServer();
  const std::string path = ShareFile("one.mp3", std::string(1000, 'o'));
  const uint32_t code = server->GetValidCode(kPeerUid);
  auto first = std::make_unique<ScriptedDownloader>(server->ListenPort(), clock());
  first->SendClientInfo(code, kPeerUid);
  first->Expect(kFrameAccept);
  first->RequestFile(path);
  first->Expect(kFrameFileSize);
  first->RequestBlocks(0, 0);
  EXPECT_EQ(first->Expect(kFrameBlock).block, 0u);
  first->SendBare(kFrameStop);
  first->SendBare(kFrameClose);

  ScriptedDownloader wrong(server->ListenPort(), clock());
  wrong.SendClientInfo(code ^ 1, kPeerUid);
  wrong.Expect(kFrameRefuse);
  ScriptedDownloader again(server->ListenPort(), clock());
  again.SendClientInfo(code, kPeerUid);
  again.Expect(kFrameAccept);
  EXPECT_TRUE(ClosedByServer(*first));
  again.RequestFile(path);
  EXPECT_EQ(again.Expect(kFrameFileSize).sizeLow, 1000u);

  testsupport::LoopbackListener back;
  ASSERT_TRUE(server->ConnectBack(0x7F000001, back.Port()));
  auto accepted = std::make_unique<NetSocket>(clock());
  accepted->Attach(back.Accept(10000));
  ASSERT_TRUE(accepted->IsValid());
  ScriptedDownloader backLink(std::move(accepted));
  backLink.SendClientInfo(code, kPeerUid);
  backLink.Expect(kFrameAccept);
  EXPECT_TRUE(ClosedByServer(again));
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    server->ServicePass();
    return server->SessionCount() == 1;
  }));
}

}  // namespace
