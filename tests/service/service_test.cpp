// The whole service against the local network of stand-ins: started in this process, stopped and
// started again, and as the real program ended by a signal. Each stop ends every thread the start
// made and removes the port mappings from the stand-in gateway.

#include "service/app/service.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/command_words.h"
#include "common/gbk_text.h"
#include "common/log.h"
#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "devnet/tcp_stand_in.h"
#include "devnet/upnp_gateway.h"
#include "platform/clock.h"
#include "service/command/admin_server.h"
#include "service/command/command_table.h"
#include "service/foundation/config_store.h"
#include "service/foundation/word_filter.h"
#include "service/node/node_identity.h"
#include "service/node/peer_node.h"
#include "tests/support/service_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/free_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_state.h"

namespace {

using servicetest::ServiceProcess;
using servicetest::WaitUntil;

constexpr uint32_t kUser = 10001;

// The threads of this process but the stand-in servers', which serve the service's connections
// on threads of their own and end them after the service closed its side.
int ServiceThreads() { return testsupport::ThreadCountBesides(TcpStandIn::kThreadName); }

// True once the service's threads are as many as before. A joined thread is still listed by the
// kernel for a moment after the join returns, so the count is waited for; a thread left running
// keeps it above for good.
bool ThreadsBackTo(int before) {
  return WaitUntil([&] { return ServiceThreads() == before; });
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The local network, the stand-in gateway that the service's UPnP discovery reaches, and a program
// folder prepared to log in as the first default account on a free peer port.
class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
    for (const DevnetAccount& account : AccountBook::Defaults()) devnet.Accounts().Add(account);
    ASSERT_TRUE(devnet.Start({}));
    ASSERT_TRUE(gateway.StartAll(0, 0));
    ssdp = std::make_unique<testsupport::ScopedEnv>("VORN_UPNP_SSDP_PORT", std::to_string(gateway.SsdpPort()));
    peerPort = testsupport::FreePort(SOCK_DGRAM);
    std::string error;
    testsupport::LogSilencer quiet;
    ASSERT_TRUE(devnet.WriteServiceFolder(home.path(), *devnet.Accounts().FindByUid(kUser), peerPort, error)) << error;
  }
  void TearDown() override {
    ssdp.reset();
    gateway.StopAll();
    devnet.Stop();
    SetDevnetLogSink(nullptr);
  }

  // The TCP and the UDP mapping of the peer port.
  bool PeerPortMapped() {
    int found = 0;
    for (const UpnpMapping& mapping : gateway.Mappings()) found += mapping.port == peerPort;
    return found == 2;
  }

  Devnet devnet;
  UpnpGateway gateway;
  testsupport::TempDir home;
  std::unique_ptr<testsupport::ScopedEnv> ssdp;
  uint16_t peerPort = 0;
};

TEST_F(ServiceTest, StopsEveryThreadAndStartsAgainInTheSameProcess) {
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  testsupport::LogSilencer quiet;
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  const int threadsBefore = ServiceThreads();
  Service service(home.path());

  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_EQ(service.Start(), Service::StartResult::kStarted);
    EXPECT_EQ(devnet.Users().LoginRequests(), run);
    EXPECT_EQ(devnet.Heartbeat().OnlineUsers().count(kUser), 1u);
    // Every part is new: nothing of the first run is left in the second.
    EXPECT_EQ(service.Identity().GetMyUid(), kUser);
    EXPECT_TRUE(service.Admin().ManagersCreated());
    EXPECT_EQ(service.Node().LocalPort(), peerPort);
    EXPECT_TRUE(service.Node().IsServing());
    ASSERT_TRUE(WaitUntil([&] { return PeerPortMapped(); })) << "UPnP maps the peer port";
    EXPECT_GT(ServiceThreads(), threadsBefore);

    service.Stop();
    EXPECT_TRUE(ThreadsBackTo(threadsBefore)) << "no thread outlives the stop";
    EXPECT_FALSE(PeerPortMapped()) << "the mappings are deleted";
    EXPECT_EQ(std::filesystem::current_path(), workingFolder);
  }
  // The program folder is free again: another service could take it.
  Service other(home.path());
  EXPECT_EQ(other.Start(), Service::StartResult::kStarted);
  other.Stop();
  EXPECT_TRUE(ThreadsBackTo(threadsBefore));
}

// At its start the service takes the desktop program's friend list over for the account and
// writes the account's first change log.
TEST_F(ServiceTest, TakesTheFriendListOverForTheAccountAtStart) {
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  testsupport::LogSilencer quiet;
  const std::string shared =
      "<Friends>" + GBK("<*我的好友*>") + "<10002>bob</10002>\r\n" + GBK("</*我的好友*>") + "\r\n</Friends>\r\n";
  testsupport::WriteBytes(home / "Doc/Friends.txt", shared);
  Service service(home.path());
  ASSERT_EQ(service.Start(), Service::StartResult::kStarted);
  service.Stop();
  EXPECT_EQ(testsupport::ReadBytes(home / "Doc/10001-Friends.txt"), shared);
  // The change log names the friend, unless the log uploader already delivered it to the log
  // server (which then confirmed it and the entry left the file).
  bool uploaded = false;
  for (const std::string& text : devnet.LogServer().Received()) {
    if (text.find("<Cmd>FriendsLog</Cmd>") != std::string::npos && text.find("+10002") != std::string::npos) {
      uploaded = true;
    }
  }
  EXPECT_TRUE(uploaded ||
              testsupport::ReadBytes(home / "Doc/10001-ud-Friends.txt").find("<uid>10002</uid>") != std::string::npos);
}

// The started service's command table handles every word of the list that the bridge sends from
// and nothing else; the words listed as unhandled really are dropped.
TEST_F(ServiceTest, HandlesExactlyTheSharedCommandWords) {
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  testsupport::LogSilencer quiet;
  Service service(home.path());
  ASSERT_EQ(service.Start(), Service::StartResult::kStarted);
  std::vector<std::string> listed(cmdword::kHandledByService.begin(), cmdword::kHandledByService.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(service.Commands().Words(), listed);
  for (std::string_view word : cmdword::kUnhandled) EXPECT_FALSE(service.Commands().Knows(std::string(word))) << word;
  service.Stop();
}

// Every thread the start makes carries the name of its job, not the program's.
TEST_F(ServiceTest, NamesEveryThreadItStarts) {
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  testsupport::LogSilencer quiet;
  const pid_t self = ::getpid();
  const std::vector<pid_t> before = testsupport::ThreadsOf(self);
  const std::string programName = testsupport::ThreadNameOf(self, self);
  Service service(home.path());
  ASSERT_EQ(service.Start(), Service::StartResult::kStarted);
  ASSERT_TRUE(WaitUntil([&] { return PeerPortMapped(); }));
  // A thread names itself once it runs: the last ones the start made may not have run yet.
  std::vector<std::string> unnamed;
  size_t started = 0;
  WaitUntil([&] {
    unnamed.clear();
    started = 0;
    for (pid_t tid : testsupport::ThreadsOf(self)) {
      if (std::find(before.begin(), before.end(), tid) != before.end()) continue;
      const std::string name = testsupport::ThreadNameOf(self, tid);
      if (name.empty()) continue;  // ended meanwhile
      ++started;
      if (name == programName) unnamed.push_back(std::to_string(tid));
    }
    return unnamed.empty();
  });
  EXPECT_EQ(unnamed, std::vector<std::string>{}) << "threads without a name of their own";
  EXPECT_GT(started, 10u);
  service.Stop();
}

// A download asked for right after the log-in (the command link serves from then on) is set up
// only once the peer node has opened the peer port: a queue request sent before would be lost, and
// the task would fail with "排队出错" when the queue stayed silent. The node's start ends with the
// NAT detection, which waits for the checkers' answers on the service's clock: with that clock
// stopped the start holds there, the node receiving on the peer port, and the download manager must
// have no set-up thread yet.
TEST_F(ServiceTest, DownloadsAreSetUpOnlyOnceThePeerPortIsOpen) {
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  testsupport::LogSilencer quiet;
  const pid_t self = ::getpid();
  const std::vector<pid_t> before = testsupport::ThreadsOf(self);
  const std::string programName = testsupport::ThreadNameOf(self, self);
  Service service(home.path());
  service.Clock().SetScale(0);
  std::atomic<pid_t> starter{0};
  std::atomic<bool> started{false};
  std::thread start([&] {
    starter = testsupport::CurrentThreadId();
    EXPECT_EQ(service.Start(), Service::StartResult::kStarted);
    started = true;
  });
  // The names of the threads the start made, once each has named itself (it does so first thing).
  const auto startedThreads = [&] {
    std::vector<std::string> names;
    for (pid_t tid : testsupport::ThreadsOf(self)) {
      if (tid == starter.load() || std::find(before.begin(), before.end(), tid) != before.end()) continue;
      const std::string name = testsupport::ThreadNameOf(self, tid);
      if (name == programName) return std::vector<std::string>{};
      if (!name.empty()) names.push_back(name);
    }
    return names;
  };
  const auto has = [](const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  std::vector<std::string> names;
  const bool receiving = WaitUntil([&] {
    names = startedThreads();
    return has(names, "udp-recv");
  });
  EXPECT_TRUE(receiving) << "the node did not start receiving";
  EXPECT_FALSE(has(names, "dl-setup")) << "the download manager started before the peer node opened its port";
  EXPECT_FALSE(started.load()) << "the start did not wait for the NAT detection";

  service.Clock().SetScale(1);
  start.join();
  EXPECT_TRUE(WaitUntil([&] { return has(startedThreads(), "dl-setup"); })) << "the download manager started";
  service.Stop();
}

TEST_F(ServiceTest, AStopRequestEndsTheWaitForAUser) {
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  {
    testsupport::LogSilencer quiet;
    ConfigStore config;
    config.SetString("UID", "");
    config.SetString("Email", "");
  }
  std::mutex lock;
  std::string console;
  const LogSink previous = SetLogSink([&](LogChannel, std::string_view bytes) {
    std::lock_guard<std::mutex> guard(lock);
    console.append(bytes);
  });
  const int threadsBefore = ServiceThreads();
  Service service(home.path());
  service.Clock().SetScale(100);  // the wait's 5-second pauses take 50 ms
  std::thread stopper([&] {
    WaitUntil([&] {
      std::lock_guard<std::mutex> guard(lock);
      return Contains(console, GBK("读不到用户ID"));
    });
    service.RequestStop();
  });
  EXPECT_EQ(service.Start(), Service::StartResult::kStopped);
  stopper.join();
  service.Stop();
  SetLogSink(previous);
  EXPECT_TRUE(ThreadsBackTo(threadsBefore));
  EXPECT_EQ(devnet.Users().LoginRequests(), 0);
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_FALSE(Contains(console, "VornSvr started"));
}

TEST_F(ServiceTest, TheProgramEndsOnSigtermWithEveryThreadJoinedAndTheMappingsDeleted) {
  ServiceProcess service(home.path(), home / "service.out");
  ASSERT_TRUE(service.Started());
  ASSERT_TRUE(WaitUntil([&] { return Contains(service.Output(), "VornSvr started"); })) << service.Output();
  ASSERT_TRUE(WaitUntil([&] { return PeerPortMapped(); })) << service.Output();
  // Logged in and idle: every thread but the entry one carries the name of its job. A thread names
  // itself as its first step, so one that has only just started may still show the program's name
  // for a moment: the test waits until none does.
  std::string names;
  const bool allNamed = WaitUntil([&] {
    names.clear();
    bool unnamed = false;
    for (pid_t tid : testsupport::ThreadsOf(service.Pid())) {
      const std::string name = testsupport::ThreadNameOf(service.Pid(), tid);
      names += name + " ";
      unnamed = unnamed || (tid != service.Pid() && name == "VornSvr");
    }
    return !unnamed;
  });
  EXPECT_TRUE(allNamed) << "threads still named after the program: " << names;
  RecordProperty("threads", names);

  service.Signal(SIGTERM);
  const std::optional<int> status = service.WaitForExit();
  ASSERT_TRUE(status && WIFEXITED(*status)) << service.Output();
  EXPECT_EQ(WEXITSTATUS(*status), 0) << service.Output();
  EXPECT_FALSE(PeerPortMapped());
  const std::vector<std::string> actions = gateway.Actions();
  ASSERT_GE(actions.size(), 2u);
  EXPECT_EQ(actions[actions.size() - 2], "Delete TCP " + std::to_string(peerPort));
  EXPECT_EQ(actions.back(), "Delete UDP " + std::to_string(peerPort));
  const std::string output = service.Output();
  EXPECT_TRUE(Contains(output, "VornSvr ends (0)")) << output;
  // The program's own count: only the entry thread is left once the stop has returned.
  const size_t at = output.find("threads: ");
  ASSERT_NE(at, std::string::npos) << output;
  int before = -1;
  int after = -2;
  ASSERT_EQ(std::sscanf(output.c_str() + at, "threads: %d before the start, %d after the stop", &before, &after), 2);
  EXPECT_EQ(after, before);
}

}  // namespace
