// The stand-in broadcast server: who is online, the greeting, broadcasts to everyone, refusals;
// and the real broadcast library logging in to it.

#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "broadcast/api/brocast_exports.h"
#include "common/tagged_text.h"
#include "devnet/broadcast_server.h"
#include "devnet/devnet_log.h"
#include "platform/window_messages.h"
#include "tests/support/brocast_peer.h"
#include "tests/support/free_port.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

using namespace uixml;

namespace {

using testsupport::UdpPeer;

// Runs the broadcast server on its own thread and talks to it over local UDP sockets. Datagrams
// sent to it are handled some time later, so a test waits for an answer or for a log line before
// it looks at who is online. The log sink fills log_ from the server's thread, and lock_ guards it
// on both sides. SetUp installs the sink before the server starts, and TearDown stops the server
// before the sink goes away.
class BroadcastStandIn : public ::testing::Test {
 protected:
  // The key file's folder is set before the server's thread starts: it reads the environment.
  testsupport::TempDir sandbox_;
  // Must stay below sandbox_: members are built in declaration order, and this one needs the
  // folder's path.
  testsupport::ScopedEnv xdg_{"XDG_CONFIG_HOME", sandbox_.path()};

  void SetUp() override {
    SetDevnetLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> guard(lock_);
      log_.push_back(line);
    });
    ASSERT_TRUE(server_.Start(0));
  }
  void TearDown() override {
    // The server has to stop here, not in its destructor: log_ and lock_ are declared after
    // server_ and so are destroyed before it, while the sink still writes to them.
    server_.Stop();
    SetDevnetLogSink(nullptr);
  }
  // Waits until a log line holds text.
  bool Logged(const std::string& text) {
    // The lock is taken anew for each look, so the server's thread can add lines between two
    // looks.
    return testsupport::WaitUntil([&] {
      std::lock_guard<std::mutex> guard(lock_);
      for (const std::string& line : log_) {
        if (line.find(text) != std::string::npos) return true;
      }
      return false;
    });
  }

  BroadcastServer server_;
  std::mutex lock_;
  std::vector<std::string> log_;
};

TEST_F(BroadcastStandIn, KeepsWhoIsOnlineAndGreetsNewcomers) {
  UdpPeer alice;
  UdpPeer bob;
  alice.Send(BrocastServerMessage("LOGINMSG", 10001, "OrvikVorn 2009.3.26"), server_.Port());
  const std::optional<std::string> greeting = alice.Receive(5000);
  ASSERT_TRUE(greeting);
  EXPECT_EQ(XmlGetValue(*greeting, "MSGTYPE"), BroadcastServer::GreetingType());
  EXPECT_EQ(XmlGetValue(*greeting, "MSGVALUE"), server_.GreetingValue());

  // Bob never logs in: a keep-alive alone is enough to count as online.
  bob.Send(BrocastServerMessage("ONLINEMSG", 10002, "v"), server_.Port());
  ASSERT_TRUE(Logged("keep-alive of user 10002"));
  EXPECT_EQ(server_.OnlineUsers(), (std::vector<uint32_t>{10001, 10002}));
  // The result is the number of users the text went to, here both.
  EXPECT_EQ(server_.Broadcast("BROCONTENT", "news"), 2);
  for (const UdpPeer* user : {&alice, &bob}) {
    const std::optional<std::string> news = user->Receive(5000);
    ASSERT_TRUE(news);
    EXPECT_EQ(XmlGetValue(*news, "MSGVALUE"), "news");
  }

  // A log-out is confirmed only by the log, since the test expects no answer to it.
  alice.Send(BrocastServerMessage("LOGOUTMSG", 10001, "v"), server_.Port());
  ASSERT_TRUE(Logged("log-out of user 10001"));
  EXPECT_EQ(server_.OnlineUsers(), (std::vector<uint32_t>{10002}));
}

TEST_F(BroadcastStandIn, RefusesWhatIsNotItsProtocol) {
  UdpPeer stranger;
  stranger.SendRaw("plain text", server_.Port());
  // "plain text" is 10 characters and goes out raw, without a closing zero.
  ASSERT_TRUE(Logged("refused 10 bytes"));
  stranger.Send(BrocastVersionQuestion(5, 6), server_.Port());
  ASSERT_TRUE(Logged("refused a datagram of type \"\""));
  EXPECT_TRUE(server_.OnlineUsers().empty());
  // By now both refusals are in the log, so the check asks without waiting.
  EXPECT_FALSE(stranger.Receive(0));
}

// The built library, told to use this server, logs in and hands the greeting to its main window.
TEST_F(BroadcastStandIn, TheBroadcastLibraryLogsInAndGetsTheGreeting) {
  const testsupport::TempDir& sandbox = sandbox_;
  std::filesystem::create_directories(sandbox / "vorn");
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // library is loaded.
  std::ofstream(sandbox / "vorn/registry.ini")
      << "[VornBrocast]\nLocalPort=" << testsupport::FreePort(SOCK_DGRAM) << "\nServerPort=" << server_.Port() << "\n";
  std::vector<std::string> received;
  const platform::UINT serverMessage = platform::RegisterWindowMessageA("OnServerBrocastMsg");
  const platform::HWND mainWindow = platform::CreateMessageReceiver(
      [&](platform::UINT message, platform::WPARAM, platform::LPARAM lParam) -> platform::LRESULT {
        // lParam carries the address of a string owned by the sender, so the text is copied while
        // the handler runs.
        if (message == serverMessage) received.push_back(*reinterpret_cast<const std::string*>(lParam));
        return 0;
      });
  {
    testsupport::SharedLibrary library(VORN_BROCAST_PATH);
    ASSERT_TRUE(library.Loaded());
    library.Get<decltype(::Init)>("Init")(mainWindow, 10001, "alice", "127.0.0.1", 3, "OrvikVorn 2009.3.26");
    library.Get<decltype(::StartVornBrocastThread)>("StartVornBrocastThread")();
    // The window gets its messages only while this thread pumps them; 500 rounds of 10 ms give up
    // after about 5 seconds.
    for (int i = 0; i < 500 && received.empty(); ++i) platform::PumpMessages(10);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(XmlGetValue(received[0], "MSGVALUE"), server_.GreetingValue());
    EXPECT_EQ(server_.OnlineUsers(), (std::vector<uint32_t>{10001}));
    // Ends the library's thread while the library is still loaded; the log-out it sends is then
    // awaited in the server's log.
    library.Get<decltype(::EndVornBrocastThread)>("EndVornBrocastThread")();
    ASSERT_TRUE(Logged("log-out of user 10001"));
  }
  platform::DestroyMessageReceiver(mainWindow);
}

}  // namespace
