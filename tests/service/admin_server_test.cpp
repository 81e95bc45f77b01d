// The command server over loopback with a scripted client: the cookie frame, the loopback-only
// port, five workers, one link at a time, the pending texts delivered 2 s (clock time) after the
// next connection once and across a restart, and STOPSERVICE leaving the process to the ordered
// stop.

#include "service/command/admin_server.h"

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/admin_cookie.h"
#include "common/net/local_peer.h"
#include "common/tagged_text.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/command/admin_session.h"
#include "service/command/command_frames.h"
#include "service/command/link_admission.h"
#include "service/command/pending_ui_file.h"
#include "service/command/service_commands.h"
#include "service/command/setting_commands.h"
#include "service/foundation/config_store.h"
#include "tests/service/command_test_support.h"
#include "tests/support/idle_admin_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/other_user.h"
#include "tests/support/thread_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

using commandtest::LinkClient;
using namespace svcxml;

// The descriptor of this process that is the other end of the loopback connection clientFd
// (-1 when none is).
int OtherEndOf(int clientFd) {
  sockaddr_in client{};
  socklen_t size = sizeof client;
  if (::getsockname(clientFd, reinterpret_cast<sockaddr*>(&client), &size) != 0) return -1;
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  int found = -1;
  while (const dirent* entry = ::readdir(folder)) {
    const int fd = std::atoi(entry->d_name);
    if (fd <= 2 || fd == clientFd || fd == ::dirfd(folder)) continue;
    sockaddr_in peer{};
    socklen_t peerSize = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 || peer.sin_family != AF_INET) continue;
    if (peer.sin_port == client.sin_port && peer.sin_addr.s_addr == client.sin_addr.s_addr) found = fd;
  }
  ::closedir(folder);
  return found;
}

const std::string kTaskOver = "<Cmd>TASKOVER</Cmd>\n<LOCALPATH>/d/a.zip</LOCALPATH>\n<STATE>1</STATE>\n";
const std::string kAskMaxConnection = "<Cmd>GETINT</Cmd>\n<VALUE>MaxConnection</VALUE>\n";

class AdminServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock().SetScale(0);
    testsupport::StartLogCapture();
    config.Load();
    testsupport::TakeLogCapture();
    config.SetString("AdminPort", "0");
    RegisterServiceCommands(table, service);
    RegisterSettingCommands(table, config, limits);
    // Holds each worker until five commands run at once (or 10 s passed).
    table.Register("PARK", [this](const std::string& command, CommandReply& reply) {
      std::unique_lock<std::mutex> guard(parkLock);
      ++parked;
      parkThreads.insert(std::this_thread::get_id());
      parkChanged.notify_all();
      const bool all = parkChanged.wait_for(guard, std::chrono::seconds(10), [this] { return parked >= 5; });
      reply.Send("<Cmd>PARKED</Cmd>\n<N>" + XmlGetValue(command, "N") + "</N>\n<ALL>" + (all ? "1" : "0") + "</ALL>\n");
    });
    // A stop that a command sets off on its own worker.
    table.Register("HALT", [this](const std::string&, CommandReply&) {
      server->Stop();
      halted = true;
    });
  }
  void TearDown() override {
    server.reset();
    clock().Reset();
  }

  platform::Clock& clock() { return clock_; }
  std::unique_ptr<AdminServer> MakeServer() {
    return std::make_unique<AdminServer>(config, links, table, home.path(), clock_);
  }
  bool Connected() {
    bool connected = false;
    server->WithSessionLock([&](bool up) { connected = up; });
    return connected;
  }
  // A client that sent the cookie frame, once the server serves its link.
  std::unique_ptr<LinkClient> Attach() {
    auto client = std::make_unique<LinkClient>();
    EXPECT_TRUE(client->Connect(server->Port()));
    EXPECT_TRUE(client->SendCookie(home.path()));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return Connected(); }));
    return client;
  }
  std::string PendingFile() {
    std::string bytes;
    platform::ReadWholeFile(home / "Chat/uimsg.xml", bytes);
    return bytes;
  }

  testsupport::TempDir home;
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
  platform::Clock clock_;
  ConfigStore config;
  commandtest::RecordingServerLinks links;
  commandtest::RecordingService service;
  commandtest::RecordingLimits limits;
  CommandTable table;
  std::unique_ptr<AdminServer> server;

  std::mutex parkLock;
  std::condition_variable parkChanged;
  int parked = 0;
  std::set<std::thread::id> parkThreads;
  std::atomic<bool> halted{false};
};

TEST_F(AdminServerTest, ListensOnLoopbackOnly) {
  // On this machine every 127.x address reaches a port bound to all interfaces.
  net::UniqueFd any = net::OpenSocket(SOCK_STREAM, true);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(any.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(any.Get(), 4), 0);
  ASSERT_EQ(::getsockname(any.Get(), reinterpret_cast<sockaddr*>(&address), &size), 0);
  LinkClient probe;
  if (!probe.Connect(ntohs(address.sin_port), 0x7F000002)) GTEST_SKIP() << "127.0.0.2 does not reach this machine";

  server = MakeServer();
  ASSERT_TRUE(server->Start());
  ASSERT_NE(server->Port(), 0);
  LinkClient other;
  EXPECT_FALSE(other.Connect(server->Port(), 0x7F000002)) << "only 127.0.0.1 is listened on";
  auto client = Attach();
  ASSERT_TRUE(client->SendCommand(kAskMaxConnection));
  EXPECT_EQ(client->Receive(), "20");
}

TEST_F(AdminServerTest, LinkWithoutTheCookieFrameIsClosedUnserved) {
  server = MakeServer();
  ASSERT_TRUE(server->Start());
  const std::string cookie = ReadAdminCookie(home.path());
  ASSERT_EQ(cookie.size(), 32u);
  std::string wrong = cookie;
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  const std::string cookieText = AdminCookieFrame(cookie).substr(0, AdminCookieFrame(cookie).size() - 1);
  const std::string wrongText = AdminCookieFrame(wrong).substr(0, AdminCookieFrame(wrong).size() - 1);
  const auto n = static_cast<char>(cookieText.size());
  const std::string unterminated = std::string{n, '\0', '\0', '\0'} + cookieText;
  struct Case {
    const char* name;
    std::string firstBytes;
  };
  const Case cases[] = {
      {"a command first", FrameText(kAskMaxConnection)},
      {"another cookie", FrameText(wrongText)},
      {"the cookie without its zero byte", unterminated},
      {"the cookie text as a plain line", cookieText + "\n"},
      {"a length of 16 MiB", std::string("\x00\x00\x00\x01", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkClient client;
    ASSERT_TRUE(client.Connect(server->Port()));
    ASSERT_TRUE(client.SendBytes(c.firstBytes + FrameText(kAskMaxConnection)));
    EXPECT_TRUE(client.ClosedByServer()) << "closed without an answer";
  }

  // A link that says nothing is closed once the wait for its cookie ran out.
  LinkClient silent;
  ASSERT_TRUE(silent.Connect(server->Port()));
  EXPECT_FALSE(silent.ClosedByServer(200));
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    clock().Step(AdminServer::kAuthTimeoutMs);
    return silent.ClosedByServer(50);
  }));

  // The server goes on serving a link that knows the cookie.
  auto client = Attach();
  ASSERT_TRUE(client->SendCommand(kAskMaxConnection));
  EXPECT_EQ(client->Receive(), "20");
  EXPECT_TRUE(limits.Calls().empty());
}

// Links that have not yet sent their cookie frame are read side by side: silent ones (the clock
// stands, so they never run out of time) hold a real client back not at all; past the most that
// may wait, the one that has waited longest is put out.
TEST_F(AdminServerTest, SilentLinksHoldNoOtherBack) {
  server = MakeServer();
  ASSERT_TRUE(server->Start());
  const std::string payload = AdminCookieFrame(ReadAdminCookie(home.path()));
  const std::string cookieFrame = FrameText(payload.substr(0, payload.size() - 1));
  std::vector<std::unique_ptr<LinkClient>> silent;
  for (int i = 0; i < 5; ++i) {
    silent.push_back(std::make_unique<LinkClient>());
    ASSERT_TRUE(silent.back()->Connect(server->Port()));
    // Some say nothing, some stop half-way through their cookie frame.
    if (i % 2 == 1) {
      ASSERT_TRUE(silent.back()->SendBytes(cookieFrame.substr(0, 3 + i)));
    }
  }
  auto client = Attach();
  ASSERT_TRUE(client->SendCommand(kAskMaxConnection));
  EXPECT_EQ(client->Receive(), "20");
  for (const auto& link : silent) EXPECT_FALSE(link->ClosedByServer(0));

  // The list of waiting links is bounded: the oldest silent links go first.
  client->Close();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !Connected(); }));
  clock().Step(AdminServer::kFlushDelayMs);
  for (size_t i = silent.size(); i < LinkAdmission::kMaxWaiting + 2; ++i) {
    silent.push_back(std::make_unique<LinkClient>());
    ASSERT_TRUE(silent.back()->Connect(server->Port()));
  }
  EXPECT_TRUE(silent[0]->ClosedByServer());
  EXPECT_TRUE(silent[1]->ClosedByServer());
  EXPECT_FALSE(silent[2]->ClosedByServer(0));
  EXPECT_FALSE(silent.back()->ClosedByServer(0));
}

// A client that sends commands and reads none of their answers for a while: its link stays up,
// what waits for it stays bounded (beyond the bound answers are dropped, with a count on the
// console once it reads again), a task's state is never lost but merged (the states it gets hold
// each task's newest), and once it reads it is served as before.
TEST_F(AdminServerTest, AClientThatReadsSlowlyKeepsItsLinkAndGetsItsNewestStates) {
  config.SetString("Long", std::string(60000, 'x'));
  table.RegisterQuick("STATE", [](const std::string& command, CommandReply& reply) {
    reply.Send("<Cmd>DOWNLOADSTATE</Cmd>\n<DSTATES><ONESTATE><DOWNLOADEDSIZE>" + XmlGetValue(command, "V") +
               "</DOWNLOADEDSIZE>\n<LOCALPATH>" + XmlGetValue(command, "P") +
               "</LOCALPATH>\n</ONESTATE>\n</DSTATES>\n");
  });
  server = MakeServer();
  ASSERT_TRUE(server->Start());
  auto slow = Attach();
  testsupport::StartLogCapture();
  // Far more answers than the queue and both sockets' buffers hold, then a task's states.
  std::string burst;
  for (int i = 0; i < 600; ++i) burst += FrameText("<Cmd>GETSTRING</Cmd>\n<NAME>Long</NAME>\n");
  ASSERT_TRUE(slow->SendBytes(burst));
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return testsupport::PeekLogCapture().find("answers beyond") != std::string::npos || !Connected(); }));
  ASSERT_TRUE(Connected()) << "the link was closed: " << testsupport::PeekLogCapture();
  std::string states = FrameText("<Cmd>STATE</Cmd>\n<P>/d/b</P>\n<V>7</V>\n");
  for (int v = 1; v <= 100; ++v)
    states += FrameText("<Cmd>STATE</Cmd>\n<P>/d/a</P>\n<V>" + std::to_string(v) + "</V>\n");
  ASSERT_TRUE(slow->SendBytes(states));

  int longAnswers = 0;
  int stateAnswers = 0;
  std::string newest;
  std::string seenB;
  while (newest != "100") {
    const std::optional<std::string> answer = slow->Receive();
    ASSERT_TRUE(answer.has_value()) << "the link closed or went silent; states so far: " << stateAnswers;
    if (XmlGetValue(*answer, "Cmd") != "DOWNLOADSTATE") {
      ++longAnswers;
      continue;
    }
    ++stateAnswers;
    if (answer->find("<LOCALPATH>/d/b</LOCALPATH>") != std::string::npos) seenB = "7";
    const size_t a = answer->find("<LOCALPATH>/d/a</LOCALPATH>");
    if (a != std::string::npos) newest = XmlGetValue(answer->substr(answer->rfind("<ONESTATE>", a)), "DOWNLOADEDSIZE");
  }
  EXPECT_TRUE(Connected());
  EXPECT_EQ(seenB, "7") << "the other task's state went missing in a merge";
  EXPECT_LT(stateAnswers, 100);
  // Served as before; the answers still on their way are read first.
  ASSERT_TRUE(slow->SendCommand(kAskMaxConnection));
  for (std::optional<std::string> answer = slow->Receive(); answer != "20"; answer = slow->Receive()) {
    ASSERT_TRUE(answer.has_value());
    longAnswers += XmlGetValue(*answer, "Cmd") != "DOWNLOADSTATE";
  }
  EXPECT_LT(longAnswers, 600);
  EXPECT_LE(static_cast<size_t>(longAnswers) * 60000, AdminSession::kMaxQueuedBytes + (24u << 20))
      << "more waited for the client than its bound and the sockets hold";
  // Counted once the queue had drained.
  const std::string console = testsupport::TakeLogCapture();
  const size_t at = console.find("reads slowly: ");
  ASSERT_NE(at, std::string::npos) << console;
  // Each answer was read or counted as dropped (one still being made may come after the ask's).
  const int dropped = std::stoi(console.substr(at + 14));
  EXPECT_GT(dropped, 0) << console;
  EXPECT_LE(dropped + longAnswers, 600) << console;
  EXPECT_GE(dropped + longAnswers, 600 - 5) << console;
}

TEST_F(AdminServerTest, FiveCommandsBackToBackRunOnFiveWorkers) {
  server = MakeServer();
  ASSERT_TRUE(server->Start());
  auto client = Attach();
  std::string burst;
  for (int n = 1; n <= 5; ++n) burst += FrameText("<Cmd>PARK</Cmd>\n<N>" + std::to_string(n) + "</N>\n");
  ASSERT_TRUE(client->SendBytes(burst));
  std::set<std::string> answered;
  for (int i = 0; i < 5; ++i) {
    const auto answer = client->Receive(20000);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(XmlGetValue(*answer, "ALL"), "1") << "all five ran at once";
    answered.insert(XmlGetValue(*answer, "N"));
  }
  EXPECT_EQ(answered, (std::set<std::string>{"1", "2", "3", "4", "5"}));
  std::lock_guard<std::mutex> guard(parkLock);
  EXPECT_EQ(parkThreads.size(), 5u);
}

// The answers to commands that came in one write leave in one write: the link is corked while
// they are made and let go after the last, so the client has them all at once; a command alone
// is answered on an uncorked link.
TEST_F(AdminServerTest, AnswersToCommandsSentTogetherLeaveTogether) {
  std::atomic<int> serverEnd{-1};
  std::mutex corkLock;
  std::vector<int> corked;
  table.RegisterQuick("CORKED", [&](const std::string& command, CommandReply& reply) {
    int cork = -1;
    socklen_t size = sizeof cork;
    ::getsockopt(serverEnd.load(), IPPROTO_TCP, TCP_CORK, &cork, &size);
    {
      std::lock_guard<std::mutex> guard(corkLock);
      corked.push_back(cork);
    }
    reply.Send("<Cmd>CORKED</Cmd>\n<N>" + XmlGetValue(command, "N") + "</N>\n");
  });
  server = MakeServer();
  ASSERT_TRUE(server->Start());
  auto client = Attach();
  serverEnd = OtherEndOf(client->Fd());
  ASSERT_GE(serverEnd.load(), 0);

  ASSERT_TRUE(client->SendCommand("<Cmd>CORKED</Cmd>\n<N>0</N>\n"));
  const auto alone = client->Receive(20000);
  ASSERT_TRUE(alone.has_value());
  EXPECT_EQ(XmlGetValue(*alone, "N"), "0");

  std::string burst;
  std::string restOfAnswers;
  for (int n = 1; n <= 3; ++n) {
    burst += FrameText("<Cmd>CORKED</Cmd>\n<N>" + std::to_string(n) + "</N>\n");
    if (n > 1) restOfAnswers += FrameText("<Cmd>CORKED</Cmd>\n<N>" + std::to_string(n) + "</N>\n");
  }
  ASSERT_TRUE(client->SendBytes(burst));
  const auto first = client->Receive(20000);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(XmlGetValue(*first, "N"), "1");
  int waiting = 0;
  ASSERT_EQ(::ioctl(client->Fd(), FIONREAD, &waiting), 0);
  EXPECT_EQ(waiting, static_cast<int>(restOfAnswers.size())) << "the other answers came with the first";
  for (int n = 2; n <= 3; ++n) {
    const auto answer = client->Receive(20000);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(XmlGetValue(*answer, "N"), std::to_string(n));
  }
  std::lock_guard<std::mutex> guard(corkLock);
  EXPECT_EQ(corked, (std::vector<int>{0, 1, 1, 1}));
}

TEST_F(AdminServerTest, AQuickCommandIsAnsweredWhileEveryWorkerIsBusy) {
  // Five slow commands hold the five workers until the test lets them go.
  std::mutex holdLock;
  std::condition_variable holdChanged;
  int held = 0;
  bool released = false;
  std::set<std::thread::id> holdThreads;
  std::thread::id quickThread;
  table.Register("HOLD", [&](const std::string& command, CommandReply& reply) {
    std::unique_lock<std::mutex> guard(holdLock);
    ++held;
    holdThreads.insert(std::this_thread::get_id());
    holdChanged.notify_all();
    holdChanged.wait(guard, [&] { return released; });
    reply.Send("<Cmd>HELD</Cmd>\n<N>" + XmlGetValue(command, "N") + "</N>\n");
  });
  table.RegisterQuick("QUICK", [&](const std::string&, CommandReply& reply) {
    {
      std::lock_guard<std::mutex> guard(holdLock);
      quickThread = std::this_thread::get_id();
    }
    reply.Send("<Cmd>QUICKLY</Cmd>\n");
  });
  server = MakeServer();
  ASSERT_TRUE(server->Start());
  auto client = Attach();
  for (int n = 1; n <= 5; ++n) ASSERT_TRUE(client->SendCommand("<Cmd>HOLD</Cmd>\n<N>" + std::to_string(n) + "</N>\n"));
  {
    std::unique_lock<std::mutex> guard(holdLock);
    ASSERT_TRUE(holdChanged.wait_for(guard, std::chrono::seconds(20), [&] { return held == 5; }));
  }
  // The quick command's frame comes in two pieces, the length word split.
  const std::string quick = FrameText("<Cmd>QUICK</Cmd>\n");
  ASSERT_TRUE(client->SendBytes(quick.substr(0, 2)));
  ASSERT_TRUE(testsupport::WaitUntilIdle());
  ASSERT_TRUE(client->SendBytes(quick.substr(2)));
  const auto answer = client->Receive(20000);
  {
    std::lock_guard<std::mutex> guard(holdLock);
    released = true;
  }
  holdChanged.notify_all();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(XmlGetValue(*answer, "Cmd"), "QUICKLY") << "answered before any held command";
  std::set<std::string> answered;
  for (int i = 0; i < 5; ++i) {
    const auto heldAnswer = client->Receive(20000);
    ASSERT_TRUE(heldAnswer.has_value());
    answered.insert(XmlGetValue(*heldAnswer, "N"));
  }
  EXPECT_EQ(answered, (std::set<std::string>{"1", "2", "3", "4", "5"}));
  std::lock_guard<std::mutex> guard(holdLock);
  EXPECT_EQ(holdThreads.size(), 5u);
  EXPECT_EQ(holdThreads.count(quickThread), 0u) << "the quick command ran on the reader, not a worker";
}

TEST_F(AdminServerTest, PendingNoticeReachesTheNextLinkTwoSecondsAfterItConnectedOnce) {
  server = MakeServer();
  EXPECT_FALSE(server->SendToUI(kTaskOver)) << "no link: kept";
  EXPECT_EQ(ReadPendingUiFile(home.path()), std::vector<std::string>{kTaskOver});
  ASSERT_TRUE(server->Start());

  auto client = Attach();
  EXPECT_EQ(links.Calls(), std::vector<std::string>{"scan"});
  clock().Step(AdminServer::kFlushDelayMs - 1);
  EXPECT_FALSE(client->Receive(300).has_value()) << "not before 2 s";
  // A notice pushed meanwhile goes out at once, ahead of the older pending one.
  const std::string fresh = "<Cmd>STATELIST</Cmd>\n<STATELIST/>\n";
  EXPECT_TRUE(server->SendToUI(fresh));
  EXPECT_EQ(client->Receive(), fresh);

  clock().Step(1);
  EXPECT_EQ(client->Receive(), kTaskOver);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return links.Calls().size() == 3; }));
  EXPECT_EQ(links.Calls(), (std::vector<std::string>{"scan", "contacts", "announce"}));
  EXPECT_TRUE(server->PendingTexts().empty());
  EXPECT_EQ(PendingFile(), "");
  EXPECT_FALSE(client->Receive(300).has_value()) << "delivered once";

  // The next link gets nothing again.
  client->Close();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !Connected(); }));
  auto next = Attach();
  clock().Step(AdminServer::kFlushDelayMs);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return links.Calls().size() == 6; }));
  EXPECT_FALSE(next->Receive(300).has_value());
}

TEST_F(AdminServerTest, PendingTextsSurviveARestartInOrder) {
  const std::vector<std::string> texts = {
      kTaskOver,
      "<Cmd>MSG</Cmd>\n<MSG><Cnt>a chat holding </OffLineMsg> and\r\nline breaks</Cnt>\n</MSG>\n",
      "<Cmd>NewVersion</Cmd>\n",
  };
  {
    AdminServer first(config, links, table, home.path(), clock_);
    for (const std::string& text : texts) EXPECT_FALSE(first.SendToUI(text));
    first.SendToUI("<Cmd>GETPASSWORD</Cmd>\n<PASSWORD>secret</PASSWORD>\n", UiKeeping::MemoryOnly);
    EXPECT_EQ(first.PendingTexts().size(), 4u);
  }
  EXPECT_EQ(PendingFile().find("secret"), std::string::npos) << "a secret never reaches the disk";

  server = MakeServer();
  EXPECT_EQ(server->PendingTexts(), texts);
  ASSERT_TRUE(server->Start());
  auto client = Attach();
  clock().Step(AdminServer::kFlushDelayMs);
  for (const std::string& text : texts) EXPECT_EQ(client->Receive(), text);
  EXPECT_FALSE(client->Receive(300).has_value());
}

TEST_F(AdminServerTest, OneLinkAtATime) {
  server = MakeServer();
  ASSERT_TRUE(server->Start());
  auto first = Attach();
  clock().Step(AdminServer::kFlushDelayMs);

  LinkClient second;
  ASSERT_TRUE(second.Connect(server->Port()));
  ASSERT_TRUE(second.SendCookie(home.path()));
  ASSERT_TRUE(second.SendCommand(kAskMaxConnection));
  EXPECT_FALSE(second.Receive(300).has_value()) << "waits while the first link is served";
  first->Close();
  EXPECT_EQ(second.Receive(), "20");
}

TEST_F(AdminServerTest, StopServiceAsksForTheOrderedStopAndIsNotAnswered) {
  server = MakeServer();
  ASSERT_TRUE(server->Start());
  auto client = Attach();
  ASSERT_TRUE(client->SendCommand("<Cmd>STOPSERVICE</Cmd>\n"));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !service.Calls().empty(); }));
  EXPECT_EQ(service.Calls(), std::vector<std::string>{"stop"});
  EXPECT_FALSE(client->Receive(300).has_value());

  // The stop of the server, set off on a command worker, returns there; the link then closes and
  // the owner's own stop waits for every thread.
  ASSERT_TRUE(client->SendCommand("<Cmd>HALT</Cmd>\n"));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return halted.load(); }));
  EXPECT_TRUE(client->ClosedByServer());
  server->Stop();
  EXPECT_FALSE(server->SendToUI(kTaskOver)) << "after the stop a notice is kept";
}

TEST_F(AdminServerTest, APortInUseLeavesTheServiceWithoutACommandLink) {
  net::UniqueFd taken = net::OpenSocket(SOCK_STREAM, true);
  sockaddr_in address = testsupport::LoopbackAddress(0);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(taken.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(taken.Get(), 4), 0);
  ASSERT_EQ(::getsockname(taken.Get(), reinterpret_cast<sockaddr*>(&address), &size), 0);
  config.SetInt("AdminPort", ntohs(address.sin_port));

  server = MakeServer();
  testsupport::StartLogCapture();
  EXPECT_FALSE(server->Start());
  const uint16_t port = ntohs(address.sin_port);
  EXPECT_EQ(testsupport::TakeLogCapture(),
            "AdminServer: 127.0.0.1:" + std::to_string(port) +
                " is held by another program of this user; no command link is served until it is free (tried again "
                "every 5 s) \r\n");
  EXPECT_EQ(server->Port(), 0u);
  EXPECT_FALSE(server->SendToUI(kTaskOver));
  EXPECT_EQ(server->PendingTexts(), std::vector<std::string>{kTaskOver});
}

// The port is tried again on the clock, and taken once the other program let it go: the command
// link comes without a restart of the service, and says so.
TEST_F(AdminServerTest, APortInUseIsTakenOnceItIsFree) {
  auto taken = std::make_unique<testsupport::LoopbackListener>();
  const uint16_t port = taken->Port();
  config.SetInt("AdminPort", port);
  server = MakeServer();
  testsupport::StartLogCapture();
  EXPECT_FALSE(server->Start());
  // A step counts for the sleeps begun before it: each waits until the listener sleeps again.
  ASSERT_TRUE(clock().WaitForSleepers(1, testsupport::kWaitBoundMs));
  clock().Step(AdminServer::kPortRetryMs);
  ASSERT_TRUE(testsupport::WaitUntilIdle());
  EXPECT_EQ(server->Port(), 0u) << "tried again, still held";

  taken.reset();
  ASSERT_TRUE(clock().WaitForSleepers(1, testsupport::kWaitBoundMs));
  clock().Step(AdminServer::kPortRetryMs);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return server->Port() == port; }));
  auto client = Attach();
  EXPECT_NE(testsupport::TakeLogCapture().find("AdminServer: 127.0.0.1:" + std::to_string(port) +
                                               " is free now; the command link is served"),
            std::string::npos);
  server->Stop();
}

// A server that is stopped while it waits for its port ends at once.
TEST_F(AdminServerTest, AStopEndsTheWaitForAPortInUse) {
  testsupport::LoopbackListener taken;
  config.SetInt("AdminPort", taken.Port());
  server = MakeServer();
  testsupport::StartLogCapture();
  EXPECT_FALSE(server->Start());
  ASSERT_TRUE(clock().WaitForSleepers(1, testsupport::kWaitBoundMs));
  server->Stop();
  testsupport::TakeLogCapture();
  EXPECT_EQ(server->Port(), 0u);
}

// Another user's program on the port is named with its user.
TEST_F(AdminServerTest, APortAnotherUserHoldsNamesThatUser) {
  if (!testsupport::RunningAsRoot()) GTEST_SKIP() << "another user needs root";
  testsupport::OtherUserListener squatter;
  ASSERT_TRUE(squatter.Listening());
  config.SetInt("AdminPort", squatter.Port());
  server = MakeServer();
  testsupport::StartLogCapture();
  EXPECT_FALSE(server->Start());
  EXPECT_EQ(testsupport::TakeLogCapture(),
            "AdminServer: 127.0.0.1:" + std::to_string(squatter.Port()) + " is held by a program of " +
                net::OwnerText(testsupport::OtherUserId()) +
                "; no command link is served until it is free (tried again every 5 s) \r\n");
  server->Stop();
}

}  // namespace

namespace {

TEST(AdminServerManagers, CommandsCanWaitUntilTheManagersExist) {
  testsupport::TempDir home;
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
  ConfigStore config;
  testsupport::IdleAdminServer admin{config, home.path()};
  ASSERT_FALSE(admin.ManagersCreated());
  EXPECT_FALSE(admin.WaitManagersCreated(10)) << "before start-up has made them, a wait times out";
  std::thread startup([&] { admin.MarkManagersCreated(); });
  EXPECT_TRUE(admin.WaitManagersCreated(60000));
  startup.join();
  EXPECT_TRUE(admin.ManagersCreated());
}

}  // namespace
