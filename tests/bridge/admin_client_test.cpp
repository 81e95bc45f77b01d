// The bridge's client on a stepped clock against a scripted command port: the cookie first, the
// poll cadence, "SockError" every two seconds while the service is down and the reconnection
// when it is back, a connection attempt that never completes, another user's listener on the
// command port, and shutting down.

#include "bridge/admin_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/admin_cookie.h"
#include "common/net/local_peer.h"
#include "platform/clock.h"
#include "tests/bridge/bridge_test_windows.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/other_user.h"
#include "tests/support/scripted_command_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::WaitUntil;

const std::string kFtp = "<Cmd>GETFTPSTATUS</Cmd>\n";
const std::string kDownload = "<Cmd>GETDOWNLOADSTATE</Cmd>\n";
const std::string kQueue = "<Cmd>GETQUEUESTATUS</Cmd>\n";
const std::string kSelf = "<Cmd>GETSELFSTATUS</Cmd>\n";

class AdminClientTest : public ::testing::Test {
 protected:
  void SetUp() override { clock_.SetScale(0); }
  void TearDown() override { client_.reset(); }

  // A program folder whose "config.xml" names port and which holds a cookie.
  void MakeHome(uint16_t port) {
    testsupport::WriteBytes(home_ / "config.xml", "<Configuration>\r\n<AdminPort>" + std::to_string(port) +
                                                      "</AdminPort>\r\n</Configuration>\r\n");
    cookie_ = CreateAdminCookie(home_.path());
    ASSERT_FALSE(cookie_.empty());
  }

  // Starts the client, stepping the clock through its half-second wait (once connected, unless the
  // service cannot answer), and waits for the poll thread's first tick.
  void Start(testsupport::ScriptedCommandServer& server, bool answers = true) { Start(server.port(), answers); }
  void Start(uint16_t port, bool answers) {
    MakeHome(port);
    client_ = std::make_unique<AdminClient>(config_, clock_);
    client_->Windows().mainWindow = windowThread_.windows().mainWindow();
    std::atomic<int> result{0};
    std::thread starter([&] { result = client_->Start(home_.path()); });
    if (answers) {
      EXPECT_TRUE(WaitUntil([&] { return client_->CurrentState() == AdminClient::kConnected; }));
    }
    // Each step goes while every thread waits (the starter on the clock, the connection attempt
    // on its socket), so the wait takes exactly its own steps and the attempt's time starts with it.
    const bool started = WaitUntil([&] {
      if (result == 0 && testsupport::IsIdle()) clock_.Step(100);
      return result != 0;
    });
    if (!started) clock_.SetScale(1);
    starter.join();
    ASSERT_TRUE(started);
    ASSERT_EQ(result, 1);
    ASSERT_TRUE(WaitUntil([&] { return client_->TicksDone() >= 1; }));
  }

  // One poll tick: waits until no connection attempt or tear-down is under way and every thread
  // waits (the poll thread counts a tick before it goes to sleep for the next one, and a step
  // counts only for sleeps begun before it), moves the clock by a tick and waits until the
  // tick's work is done.
  void Tick() {
    ASSERT_TRUE(WaitUntil([&] {
      const int state = client_->CurrentState();
      return state != AdminClient::kConnecting && state != AdminClient::kTearingDown;
    }));
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    const uint32_t before = client_->TicksDone();
    clock_.Step(AdminClient::kTickMs);
    ASSERT_TRUE(WaitUntil([&] { return client_->TicksDone() > before; }));
  }

  size_t SockErrors() { return windowThread_.windows().CountOf("SockError"); }

  testsupport::TempDir home_;
  std::string cookie_;
  bridgetest::WindowThread windowThread_;
  platform::Clock clock_;
  BridgeConfigReader config_;
  std::unique_ptr<AdminClient> client_;
};

TEST_F(AdminClientTest, PollsEverySecondAndTheRestEveryOtherSecond) {
  testsupport::ScriptedCommandServer server;
  Start(server);
  ASSERT_TRUE(server.WaitForConnections(1));
  EXPECT_EQ(server.FirstFrames(), std::vector<std::string>{AdminCookieFrame(cookie_)});
  EXPECT_EQ(client_->CurrentState(), AdminClient::kConnected);

  std::vector<std::string> expected = {kFtp, kDownload, kQueue, kSelf};
  ASSERT_TRUE(server.WaitForCommands(expected.size()));
  Tick();
  expected.insert(expected.end(), {kDownload, kQueue});
  Tick();
  expected.insert(expected.end(), {kFtp, kDownload, kQueue, kSelf});
  ASSERT_TRUE(server.WaitForCommands(expected.size()));
  EXPECT_EQ(server.Commands(), expected);

  // Without the self-state flag the every-other-second poll has three commands.
  client_->Windows().requestSelfState = false;
  for (int i = 0; i < 3; ++i) Tick();
  expected.insert(expected.end(), {kDownload, kQueue, kFtp, kDownload, kQueue, kDownload, kQueue});
  ASSERT_TRUE(server.WaitForCommands(expected.size()));
  client_->Windows().requestSelfState = true;
  Tick();
  expected.insert(expected.end(), {kFtp, kDownload, kQueue, kSelf});
  ASSERT_TRUE(server.WaitForCommands(expected.size()));
  // The clock stands still: nothing more comes, once every thread waits.
  ASSERT_TRUE(testsupport::WaitUntilIdle());
  EXPECT_EQ(server.Commands(), expected);
  EXPECT_EQ(server.BadFrames(), 0u);
  EXPECT_EQ(SockErrors(), 0u);
}

TEST_F(AdminClientTest, SockErrorEveryTwoSecondsWhileDownThenReconnects) {
  testsupport::ScriptedCommandServer server;
  Start(server);
  ASSERT_TRUE(server.WaitForConnections(1));
  Tick();

  server.GoDown();
  ASSERT_TRUE(windowThread_.windows().WaitForCount(1));
  EXPECT_EQ(SockErrors(), 1u) << "the loss itself";
  for (size_t attempt = 1; attempt <= 4; ++attempt) {
    Tick();  // tears the link down
    Tick();  // tries again and fails
    ASSERT_TRUE(WaitUntil([&] { return SockErrors() == 1 + attempt; })) << attempt;
  }

  // A changed command port is read at the next attempt.
  testsupport::ScriptedCommandServer moved;
  MakeHome(moved.port());
  Tick();
  Tick();
  ASSERT_TRUE(moved.WaitForConnections(1));
  EXPECT_EQ(moved.FirstFrames(), std::vector<std::string>{AdminCookieFrame(cookie_)}) << "the new cookie";
  ASSERT_TRUE(WaitUntil([&] { return client_->CurrentState() == AdminClient::kConnected; }));
  const size_t errors = SockErrors();
  Tick();
  ASSERT_TRUE(moved.WaitForCommands(1));
  EXPECT_EQ(SockErrors(), errors);
  EXPECT_EQ(moved.BadFrames(), 0u);
}

TEST_F(AdminClientTest, TheSameServiceComingBackIsReachedAgain) {
  testsupport::ScriptedCommandServer server;
  Start(server);
  ASSERT_TRUE(server.WaitForConnections(1));
  server.GoDown();
  ASSERT_TRUE(WaitUntil([&] { return SockErrors() == 1; }));
  Tick();
  Tick();
  ASSERT_TRUE(WaitUntil([&] { return SockErrors() == 2; }));
  server.ComeUp();
  Tick();
  Tick();
  ASSERT_TRUE(server.WaitForConnections(2));
  ASSERT_TRUE(WaitUntil([&] { return client_->CurrentState() == AdminClient::kConnected; }));
  EXPECT_EQ(server.FirstFrames().back(), AdminCookieFrame(cookie_));
}

// A connection attempt that the service never completes (its backlog is full) ends after the
// connection bound with "SockError", and the attempts go on.
TEST_F(AdminClientTest, AnAttemptThatNeverCompletesIsGivenUp) {
  testsupport::ScriptedCommandServer server(0);
  server.StopAccepting();
  // One connection fills the backlog of 0; later ones wait without an answer.
  const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = testsupport::LoopbackAddress(server.port());
  ASSERT_EQ(::connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  pollfd p{probe, POLLOUT, 0};
  ASSERT_EQ(::poll(&p, 1, 300), 0) << "the backlog must hold the next connection";

  Start(server, false);
  EXPECT_EQ(SockErrors(), 0u);
  // The attempt began with the start's wait; it is given up within a slice of real time after the
  // step that passes its bound, never before.
  const int64_t bound = clock_.NowMs() - AdminClient::kStartWaitMs + BridgeConnection::kConnectBoundMs;
  while (clock_.NowMs() < bound) {
    EXPECT_EQ(SockErrors(), 0u) << "given up before its bound";
    ASSERT_NO_FATAL_FAILURE(Tick());
  }
  ASSERT_TRUE(WaitUntil([&] { return SockErrors() == 1; }));
  // A tick tears the link down, the next begins a new attempt.
  for (int i = 0; i < 3 && client_->CurrentState() != AdminClient::kConnecting; ++i) ASSERT_NO_FATAL_FAILURE(Tick());
  EXPECT_EQ(client_->CurrentState(), AdminClient::kConnecting) << "a new attempt is under way";
  EXPECT_EQ(SockErrors(), 1u);
  ::close(probe);
  ::close(filler);
}

TEST_F(AdminClientTest, SetExitWhileConnectedSendsNoSockError) {
  testsupport::ScriptedCommandServer server;
  Start(server);
  ASSERT_TRUE(server.WaitForConnections(1));
  client_->SetExit();
  EXPECT_EQ(client_->CurrentState(), AdminClient::kTornDown);
  EXPECT_TRUE(WaitUntil([&] { return !server.Connected(); }));
  const size_t commands = server.CommandCount();
  client_->SendFrame(kDownload);
  clock_.Step(10 * AdminClient::kTickMs);
  ASSERT_TRUE(testsupport::WaitUntilIdle());
  EXPECT_EQ(server.CommandCount(), commands) << "nothing is written after the end";
  EXPECT_EQ(server.Connections(), 1u) << "and nothing reconnects";
  EXPECT_EQ(SockErrors(), 0u);
}

TEST_F(AdminClientTest, SetExitDuringAnAttemptEndsIt) {
  testsupport::ScriptedCommandServer server(0);
  server.StopAccepting();
  const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = testsupport::LoopbackAddress(server.port());
  ASSERT_EQ(::connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  Start(server, false);
  client_->SetExit();
  EXPECT_EQ(client_->CurrentState(), AdminClient::kTornDown);
  EXPECT_EQ(SockErrors(), 0u);
  ::close(filler);
}

// Without a start there is no poll thread to finish the tear-down; SetExit does it itself.
// The service answers a tick's polls with one write: the answers reach the windows' thread
// together, which is woken once for them and handles them in one pump, in order.
TEST_F(AdminClientTest, AnswersThatComeTogetherReachTheWindowsTogether) {
  testsupport::ScriptedCommandServer server;
  Start(server);
  ASSERT_TRUE(server.WaitForConnections(1));
  bridgetest::RecordingWindows windows;  // on this thread, which pumps below
  std::atomic<int> wakes{0};
  platform::SetThreadWakeup([&] { ++wakes; });
  client_->Windows().mainWindow = windows.mainWindow();
  std::string together;
  for (const char* word : {"FTPSTATUS", "DOWNLOADSTATE", "QUEUESTATUS"}) {
    together +=
        testsupport::ScriptedCommandServer::Framed("<Cmd>" + std::string(word) + "</Cmd>\n" + std::string(1, '\0'));
  }
  ASSERT_TRUE(server.SendRaw(together));
  ASSERT_TRUE(WaitUntil([&] { return wakes.load() > 0; }));
  EXPECT_EQ(platform::PumpMessages(0), 3) << "every answer was handed over before the one wake-up";
  std::vector<std::string> names;
  for (const bridgetest::Delivery& delivery : windows.Deliveries()) names.push_back(delivery.message);
  EXPECT_EQ(names, (std::vector<std::string>{"GetFtpStatus", "GetDownloadState", "GetQueueStatus"}));
  EXPECT_EQ(windows.Deliveries().at(1).payload, "text:<Cmd>DOWNLOADSTATE</Cmd>\n");
  ASSERT_TRUE(testsupport::WaitUntilIdle());
  EXPECT_EQ(wakes.load(), 1);
  client_->Windows().mainWindow = windowThread_.windows().mainWindow();
  platform::SetThreadWakeup(nullptr);
}

// The service is gone and another local user listens on its command port: the client links to
// it no more than to a closed port. It sends it nothing, neither the cookie nor a poll, tells
// "SockError" as for any lost link, says once on standard error who holds the port, and tries
// again at its usual pace.
TEST_F(AdminClientTest, AnotherUsersListenerOnTheCommandPortIsSentNothing) {
  if (!testsupport::RunningAsRoot()) GTEST_SKIP() << "another user needs root";
  testsupport::OtherUserListener squatter;
  ASSERT_TRUE(squatter.Listening());
  testsupport::StartLogCapture();
  Start(squatter.Port(), false);
  // The first attempt ends: the client let the link go, or (the fault) sent on it.
  ASSERT_TRUE(WaitUntil([&] { return squatter.Ended() >= 1 || !squatter.Received().empty(); }));
  ASSERT_EQ(squatter.Received(), "");
  ASSERT_TRUE(WaitUntil([&] { return SockErrors() >= 1; }));
  EXPECT_NE(client_->CurrentState(), AdminClient::kConnected);

  // Each tick tears a lost link down or tries again.
  for (int tick = 0; tick < 10 && squatter.Ended() < 3 && squatter.Received().empty(); ++tick) {
    ASSERT_NO_FATAL_FAILURE(Tick());
  }
  EXPECT_GE(squatter.Ended(), 3u);
  EXPECT_EQ(squatter.Received(), "") << "not the cookie " << cookie_ << ", nor a command";
  client_->SetExit();
  const std::string lines = testsupport::TakeLogCapture();
  const std::string line = "bridge: no link to the service: 127.0.0.1:" + std::to_string(squatter.Port()) +
                           " is held by a program of " + net::OwnerText(testsupport::OtherUserId()) +
                           ", not of this user; nothing is sent to it\n";
  EXPECT_EQ(lines, line) << "said once for the same listener";
}

TEST_F(AdminClientTest, SetExitWithoutAStartReturns) {
  client_ = std::make_unique<AdminClient>(config_, clock_);
  client_->SetExit();
  EXPECT_EQ(client_->CurrentState(), AdminClient::kTornDown);
  client_->SetExit();
}

}  // namespace
