// The broadcast library through the built VornBrocast.so, with a stand-in server and other users
// on loopback: log-in and log-out, server broadcasts, the version exchange, and stopping.

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "broadcast/api/brocast_exports.h"
#include "common/tagged_text.h"
#include "platform/window_messages.h"
#include "tests/support/brocast_peer.h"
#include "tests/support/free_port.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

#ifndef VORN_BROCAST_PATH
#error "VORN_BROCAST_PATH must name the built VornBrocast.so"
#endif

using namespace uixml;

namespace {

using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::WPARAM;
using testsupport::UdpPeer;

// A window of the test thread that keeps the texts of the messages it gets.
class RecordingWindow {
 public:
  RecordingWindow()
      : hwnd_(platform::CreateMessageReceiver([this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
          messages_.push_back({message, wParam, *reinterpret_cast<const std::string*>(lParam)});
          return 0;
        })) {}
  ~RecordingWindow() { platform::DestroyMessageReceiver(hwnd_); }
  HWND hwnd() const { return hwnd_; }

  struct Message {
    UINT message;
    WPARAM wParam;
    std::string text;
  };
  const std::vector<Message>& messages() const { return messages_; }

 private:
  HWND hwnd_;
  std::vector<Message> messages_;
};

// Pumps the test thread's messages until done() (at most 5 s).
bool PumpUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) platform::PumpMessages(10);
  return done();
}

class BroadcastLibrary : public ::testing::Test {
 protected:
  // The library reads its ports when it is loaded.
  void SetUp() override {
    std::filesystem::create_directories(sandbox_ / "vorn");
    std::ofstream(sandbox_ / "vorn/registry.ini") << "[VornBrocast]\nLocalPort=" << port_ << "\nPeerPort=" << port_
                                                  << "\nServerAddress=127.0.0.1\nServerPort=" << server_.port() << "\n";
    library_.emplace(VORN_BROCAST_PATH);
    ASSERT_TRUE(library_->Loaded());
    init_ = library_->Get<decltype(::Init)>("Init");
    start_ = library_->Get<decltype(::StartVornBrocastThread)>("StartVornBrocastThread");
    end_ = library_->Get<decltype(::EndVornBrocastThread)>("EndVornBrocastThread");
    getHisVersion_ = library_->Get<decltype(::GetHisVersion)>("GetHisVersion");
    ASSERT_TRUE(init_ && start_ && end_ && getHisVersion_);
  }
  void TearDown() override {
    if (library_) {
      EXPECT_TRUE(library_->Close()) << "the library must unload";
    }
  }

  void StartAs(uint32_t uid, const std::string& nickname) {
    init_(mainWindow_.hwnd(), uid, nickname, "10.1.2.3", 5, "OrvikVorn 2009.3.26");
    EXPECT_NE(start_(), 0u);
    const std::optional<std::string> login = server_.Receive(5000);
    ASSERT_TRUE(login);
    EXPECT_EQ(XmlGetValue(*login, "TYPE"), "LOGINMSG");
    EXPECT_EQ(XmlGetValue(*login, "UID"), std::to_string(uid));
  }

  // Sends a server broadcast and waits until the main window has it: everything the library
  // received before it has been dealt with.
  void Barrier(const std::string& value) {
    const size_t before = mainWindow_.messages().size();
    server_.Send(BrocastServerBroadcast("TODAYINTRODUCE0", value), port_);
    ASSERT_TRUE(PumpUntil([&] { return mainWindow_.messages().size() > before; }));
    EXPECT_EQ(XmlGetValue(mainWindow_.messages().back().text, "MSGVALUE"), value);
  }

  const UINT serverMessage_ = platform::RegisterWindowMessageA("OnServerBrocastMsg");
  const UINT otherUserMessage_ = platform::RegisterWindowMessageA("OnOtherUserMsg");
  testsupport::TempDir sandbox_;
  testsupport::ScopedEnv config_{"XDG_CONFIG_HOME", sandbox_.path()};
  UdpPeer server_;
  const uint16_t port_ = testsupport::FreePort(SOCK_DGRAM);
  RecordingWindow mainWindow_;
  std::optional<testsupport::SharedLibrary> library_;
  decltype(&::Init) init_ = nullptr;
  decltype(&::StartVornBrocastThread) start_ = nullptr;
  decltype(&::EndVornBrocastThread) end_ = nullptr;
  decltype(&::GetHisVersion) getHisVersion_ = nullptr;
};

TEST_F(BroadcastLibrary, ServerBroadcastsReachTheMainWindowOnlyFromTheServer) {
  StartAs(42, "alice");
  UdpPeer stranger;
  stranger.Send(BrocastServerBroadcast("BROURL", "http://evil/"), port_);
  server_.Send("noise " + BrocastServerBroadcast("BROCONTENT", "hello"), port_);
  ASSERT_TRUE(PumpUntil([&] { return !mainWindow_.messages().empty(); }));
  Barrier("last");
  ASSERT_EQ(mainWindow_.messages().size(), 2u) << "the stranger's broadcast is dropped";
  const auto& first = mainWindow_.messages()[0];
  EXPECT_EQ(first.message, serverMessage_) << "one message number in the program and the library";
  EXPECT_EQ(first.wParam, 0u);
  EXPECT_EQ(XmlGetValue(first.text, "MSGTYPE"), "BROCONTENT");
  EXPECT_EQ(XmlGetValue(first.text, "MSGVALUE"), "hello");
  end_();
}

// The chat window asks the program at 127.0.0.1 (this very library, on its own port): the
// question goes out, is answered, and the answer reaches the window that asked.
TEST_F(BroadcastLibrary, AVersionQuestionComesBackToTheWindowThatAsked) {
  StartAs(42, "");
  RecordingWindow chat;
  getHisVersion_(chat.hwnd(), "127.0.0.1");
  ASSERT_TRUE(PumpUntil([&] { return !chat.messages().empty(); }));
  const auto& answer = chat.messages()[0];
  EXPECT_EQ(answer.message, otherUserMessage_);
  EXPECT_EQ(XmlGetValue(answer.text, "PEERMSGTYPE"), "MYVERSION");
  EXPECT_EQ(XmlGetValue(answer.text, "SID"), std::to_string(chat.hwnd()));
  EXPECT_EQ(XmlGetValue(answer.text, "UID"), "42");
  EXPECT_EQ(XmlGetValue(answer.text, "VERSION"), "OrvikVorn 2009.3.26");
  EXPECT_EQ(XmlGetValue(answer.text, "LEVEL"), "5");
  EXPECT_EQ(XmlGetValue(answer.text, "IP"), "10.1.2.3");
  EXPECT_NE(answer.text.find("<NICKNAME/>\n"), std::string::npos);
  EXPECT_TRUE(mainWindow_.messages().empty());
  end_();
}

// Questions are answered only to users this program asked itself, at most once a second each;
// answers are delivered only to a window that asked, from the address it asked. (Other users are
// other loopback addresses.)
TEST_F(BroadcastLibrary, TheVersionExchangeTalksOnlyToPeersItAsked) {
  StartAs(42, "alice");
  UdpPeer peer("127.0.0.3");
  UdpPeer other("127.0.0.2");
  RecordingWindow chat;
  RecordingWindow idle;

  peer.Send(BrocastVersionQuestion(7, 1234), port_);
  Barrier("before asking");
  EXPECT_FALSE(peer.Receive(0)) << "nobody asked 127.0.0.3 yet";

  getHisVersion_(chat.hwnd(), "127.0.0.3");
  peer.Send(BrocastVersionQuestion(7, 1234), port_);
  peer.Send(BrocastVersionQuestion(7, 1235), port_);
  other.Send(BrocastVersionQuestion(8, 99), port_);
  Barrier("after asking");
  std::optional<std::string> answer = peer.Receive(0);
  ASSERT_TRUE(answer) << "a user this program talks to is answered";
  EXPECT_EQ(XmlGetValue(*answer, "SID"), "1234");
  EXPECT_EQ(XmlGetValue(*answer, "NICKNAME"), "alice");
  EXPECT_FALSE(peer.Receive(0)) << "at most one answer a second";
  EXPECT_FALSE(other.Receive(0)) << "127.0.0.2 was never asked";

  const BrocastIdentity someone{99, "mallory", "1.1.1.1", 1, "x"};
  peer.Send(BrocastVersionAnswer(someone, std::to_string(idle.hwnd())), port_);   // a window that never asked
  other.Send(BrocastVersionAnswer(someone, std::to_string(chat.hwnd())), port_);  // not the address asked
  peer.Send(BrocastVersionAnswer(someone, std::to_string(chat.hwnd())), port_);
  ASSERT_TRUE(PumpUntil([&] { return !chat.messages().empty(); }));
  Barrier("after answers");
  ASSERT_EQ(chat.messages().size(), 1u);
  EXPECT_EQ(XmlGetValue(chat.messages()[0].text, "NICKNAME"), "mallory");
  EXPECT_TRUE(idle.messages().empty());
  end_();
}

TEST_F(BroadcastLibrary, EndWithoutInitLogsOutAsUserZero) {
  end_();
  const std::optional<std::string> logout = server_.Receive(5000);
  ASSERT_TRUE(logout);
  EXPECT_EQ(*logout, BrocastServerMessage("LOGOUTMSG", 0, ""));
}

// End stops both threads, even while the receive thread waits on a window of the calling
// thread, and the library unloads at once afterwards.
TEST_F(BroadcastLibrary, EndStopsItsThreadsSoTheLibraryUnloadsAtOnce) {
  StartAs(42, "alice");
  std::atomic<bool> queued{false};
  platform::SetThreadWakeup([&] { queued = true; });
  server_.Send(BrocastServerBroadcast("BROCONTENT", "unhandled"), port_);  // not pumped before End
  ASSERT_TRUE(testsupport::WaitUntil([&] { return queued.load(); })) << "the receive thread gave it to a window";
  platform::SetThreadWakeup(nullptr);
  const auto begin = std::chrono::steady_clock::now();
  end_();
  const std::optional<std::string> logout = server_.Receive(5000);
  ASSERT_TRUE(logout);
  EXPECT_EQ(XmlGetValue(*logout, "TYPE"), "LOGOUTMSG");
  EXPECT_TRUE(library_->Close());
  library_.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
  EXPECT_FALSE(server_.Receive(300)) << "no keep-alive after the log-out";
}

TEST_F(BroadcastLibrary, UnloadingARunningLibraryStopsItsThreads) {
  StartAs(42, "alice");
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_TRUE(library_->Close());
  library_.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
}

}  // namespace
