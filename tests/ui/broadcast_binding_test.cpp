// The broadcast library's binding: loading on first use with its message, the start with the
// user's identity, the version question of a chat window, an outdated library, and the reading
// of a peer's version answer.

#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "tests/support/brocast_peer.h"
#include "tests/support/free_port.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/ui/message_boxes.h"
#include "ui/link/broadcast_binding.h"

using namespace uixml;

namespace {

using testsupport::MessageBoxes;

// A failed load is not remembered: start, version question and end each try again and each show a
// box, which makes three.
TEST(BroadcastBinding, AMissingLibraryIsReportedAtEveryUse) {
  testsupport::TempDir empty;
  LibraryModule brocast;
  MessageBoxes boxes;
  // An id of 0 is how the start reports failure.
  EXPECT_EQ(StartVornBrocast(brocast, empty.path(), BrocastUser{}, boxes), 0u);
  BrocastGetHisVersion(brocast, empty.path(), 1, "10.0.0.1", boxes);
  EndVornBrocast(brocast, empty.path(), boxes);
  ASSERT_EQ(boxes.Count(), 3u);
  for (const auto& [caption, text] : boxes.Shown()) {
    EXPECT_EQ(caption, GBK("警告"));
    // rfind with position 0 tests for a prefix only; what follows the tab is left unchecked.
    EXPECT_EQ(text.rfind(GBK("找不到广播动态库，请与作者联系:") + " \n\t", 0), 0u) << text;
  }
}

// The stub library loads and starts, giving 7 and no box, but cannot take the version question.
// The complaint therefore comes at the question and not at the load.
TEST(BroadcastBinding, AnOutdatedLibraryCannotAskVersions) {
  LibraryModule brocast;
  MessageBoxes boxes;
  EXPECT_EQ(StartVornBrocast(brocast, VORN_STUB_LIBRARY_DIR, BrocastUser{}, boxes), 7u);
  EXPECT_TRUE(boxes.Shown().empty());
  BrocastGetHisVersion(brocast, VORN_STUB_LIBRARY_DIR, 1, "10.0.0.1", boxes);
  EXPECT_TRUE(boxes.ShownOnce(GBK("警告"), GBK("你所使用的VornBrocast.dll已经过期，请更新此文件")));
}

// With the built library: the user is announced with the program's version, and a chat window
// asking this very program (on 127.0.0.1) gets the answer with the IP "0.0.0.0" for an unknown
// local address.
TEST(BroadcastBinding, AnnouncesTheUserAndAsksVersionsThroughTheLibrary) {
  testsupport::TempDir sandbox;
  // The settings folder is redirected before the library is loaded, so it reads the registry.ini
  // written below and not the user's own.
  testsupport::ScopedEnv config("XDG_CONFIG_HOME", sandbox.path());
  testsupport::UdpPeer server;
  const uint16_t port = testsupport::FreePort(SOCK_DGRAM);
  std::filesystem::create_directories(sandbox / "vorn");
  std::ofstream(sandbox / "vorn/registry.ini")
      << "[VornBrocast]\nLocalPort=" << port << "\nPeerPort=" << port << "\nServerPort=" << server.port() << "\n";
  std::vector<std::string> answers;
  const platform::HWND chat = platform::CreateMessageReceiver(
      [&](platform::UINT, platform::WPARAM, platform::LPARAM lParam) -> platform::LRESULT {
        // lParam carries a pointer to the text, which is copied here so that the test keeps
        // nothing that belongs to the sender.
        answers.push_back(*reinterpret_cast<const std::string*>(lParam));
        return 0;
      });
  {
    // The inner block ends the library module's life before the receiver it answers to is
    // destroyed.
    LibraryModule brocast;
    MessageBoxes boxes;
    EXPECT_NE(StartVornBrocast(brocast, VORN_LIBRARY_DIR, BrocastUser{0, UserId{10001}, "alice", "", 4}, boxes), 0u);
    const std::optional<std::string> login = server.Receive(testsupport::kWaitBoundMs);
    // Ends the test if nothing came within the time limit, as the next line reads through the
    // optional.
    ASSERT_TRUE(login);
    EXPECT_EQ(*login, BrocastServerMessage("LOGINMSG", 10001, kProgramVersionText));

    BrocastGetHisVersion(brocast, VORN_LIBRARY_DIR, chat, "127.0.0.1", boxes);
    testsupport::WaitUntil([&] {
      // The answer is delivered as a message to this thread, so waiting without pumping would
      // never see it.
      platform::PumpMessages(10);
      return !answers.empty();
    });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(XmlGetValue(answers[0], "IP"), "0.0.0.0");
    EXPECT_EQ(XmlGetValue(answers[0], "NICKNAME"), "alice");
    EXPECT_EQ(XmlGetValue(answers[0], "LEVEL"), "4");

    EndVornBrocast(brocast, VORN_LIBRARY_DIR, boxes);
    // The end also announces itself: the server gets a log-out message just as it got the log-in.
    const std::optional<std::string> logout = server.Receive(testsupport::kWaitBoundMs);
    ASSERT_TRUE(logout);
    EXPECT_EQ(XmlGetValue(*logout, "TYPE"), "LOGOUTMSG");
    EXPECT_TRUE(boxes.Shown().empty());
  }
  platform::DestroyMessageReceiver(chat);
}

TEST(BroadcastBinding, PeerVersionAnswers) {
  struct Case {
    std::string what;
    std::string text;
    uint32_t uid;
    std::string nickname, ip;
    int32_t level;
    std::string version;
  };
  // The UID 4000000000 lies above 2147483647, so reading it as a signed 32-bit number would fail
  // the rows.
  const std::string answer = XmlMakeElement("PEERMSGTYPE", "MYVERSION") + XmlMakeElement("UID", "4000000000") +
                             XmlMakeElement("NICKNAME", "bob") + XmlMakeElement("LEVEL", "3") +
                             XmlMakeElement("VERSION", kProgramVersionText);
  const std::vector<Case> cases = {
      {"a version answer", answer + XmlMakeElement("IP", "192.0.2.7"), 4000000000u, "bob", "192.0.2.7", 3,
       kProgramVersionText},
      {"an answer without IP", answer, 4000000000u, "bob", "", 3, kProgramVersionText},
      {"a question, not an answer",
       XmlMakeElement("PEERMSGTYPE", "GETVERSION") + XmlMakeElement("UID", "5") + XmlMakeElement("IP", "192.0.2.7"), 0,
       "", "0.0.0.0", 0, ""},
  };
  for (const Case& c : cases) {
    const BrocastPeerInfo peer = ParsePeerVersion(c.text);
    EXPECT_EQ(peer.uid, UserId{c.uid}) << c.what;
    EXPECT_EQ(peer.nickname, c.nickname) << c.what;
    EXPECT_EQ(peer.ip, c.ip) << c.what;
    EXPECT_EQ(peer.level, c.level) << c.what;
    EXPECT_EQ(peer.version, c.version) << c.what;
  }
}

}  // namespace
