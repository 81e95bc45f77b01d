// The road of the service's messages to the main frame's handlers, without a display: alice's
// real VornSvr on the local network stand-ins, the built bridge and broadcast libraries loaded
// through the program's bindings, and the handlers on this thread (which pumps messages as the
// UI thread does) acting on recorded windows. Alice logs in (the first log-in starts the
// broadcast library), sees bob in her neighbour list, receives bob's chat (queued as a waiting
// message with its sound) and a server broadcast (logged in "Chat\SysMsg.txt" with CR LF).

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/admin_cookie.h"
#include "common/gbk_text.h"
#include "devnet/broadcast_server.h"
#include "devnet/local_web_site.h"
#include "platform/registry.h"
#include "platform/window_messages.h"
#include "tests/support/download_network.h"
#include "tests/support/free_port.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/ui/message_boxes.h"
#include "tests/ui/recorded_frame_windows.h"
#include "ui/core/bottom_bar_model.h"
#include "ui/skin/core/message_handler_table.h"
#include "ui/link/bridge_binding.h"
#include "ui/link/broadcast_binding.h"
#include "ui/link/frame_message_routes.h"

namespace {

using testsupport::DownloadNetwork;

const std::string kLibraries = VORN_LIBRARY_DIR;

std::string E(const std::string& tag, const std::string& value) { return "<" + tag + ">" + value + "</" + tag + ">\n"; }

// The windows of alice's program: the first log-in starts the broadcast library, and the
// neighbour lists keep the users they show.
class RoadWindows : public testsupport::RecordedWindows {
 public:
  std::function<void()> startBroadcast;
  std::vector<uint32_t> neighbours;

  void StartBroadcast() override {
    RecordedWindows::StartBroadcast();
    startBroadcast();
  }
  void ShowUserList(UserListKind kind, const std::vector<UserInfoItem>& users) override {
    RecordedWindows::ShowUserList(kind, users);
    if (kind != UserListKind::Neighbours) return;
    for (const UserInfoItem& user : users) neighbours.push_back(user.uid.value());
  }
};

// One frame of the command link: its length, then the text with its zero byte.
bool SendFrame(int fd, const std::string& payload) {
  const uint32_t length = static_cast<uint32_t>(payload.size());
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(length >> (8 * i));
  bytes += payload;
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Asks bob's service, over its own command link, to send alice a chat message.
bool BobChatsToAlice(DownloadNetwork& network, const std::string& text) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to = testsupport::LoopbackAddress(network.BobAdminPort());
  bool sent =
      ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
      SendFrame(fd, AdminCookieFrame(ReadAdminCookie(network.BobHome()))) &&
      SendFrame(fd, E("Cmd", "MSG") + E("SID", "0") + E("MSGTYPE", "Chat") +
                        E("UID", std::to_string(DownloadNetwork::kAlice)) + E("MSG", text) + std::string(1, '\0'));
  // The service reads the command before the link goes.
  char byte;
  ::shutdown(fd, SHUT_WR);
  while (sent && ::recv(fd, &byte, 1, 0) > 0) {
  }
  ::close(fd);
  return sent;
}

TEST(ServiceLinkRoad, AliceSeesBobGetsHisChatAndAServerBroadcast) {
  DownloadNetwork network;
  std::string why;
  ASSERT_TRUE(network.Start(1024, 0, why)) << why;
  BroadcastServer broadcasts;
  broadcasts.SetGreeting(LocalWebSite::Introduction(network.Net().WebRoot()));
  ASSERT_TRUE(broadcasts.Start(0));
  // The broadcast library's ports, from the key file of this test's configuration folder.
  testsupport::TempDir configHome;
  testsupport::ScopedEnv xdg("XDG_CONFIG_HOME", configHome.path());
  ASSERT_TRUE(platform::SetRegistryValue("VornBrocast", "ServerPort", std::to_string(broadcasts.Port())));
  const std::string ownPort = std::to_string(testsupport::FreePort(SOCK_DGRAM));
  ASSERT_TRUE(platform::SetRegistryValue("VornBrocast", "LocalPort", ownPort));
  ASSERT_TRUE(platform::SetRegistryValue("VornBrocast", "PeerPort", ownPort));

  servicetest::ServiceProcess alice(network.AliceHome(), network.AliceHome() + "/service.out", "1");
  ASSERT_TRUE(alice.Started());
  ASSERT_TRUE(servicetest::WaitUntil([&] {
    return network.Net().Heartbeat().OnlineUsers().count(DownloadNetwork::kAlice) == 1 &&
           alice.Output().find("VornSvr started") != std::string::npos;
  })) << alice.Output();

  // Alice's program: the bridge finds her service through her program folder.
  testsupport::ScopedEnv home("VORN_HOME", network.AliceHome());
  testsupport::MessageBoxes boxes;
  UiMessageTable messages;
  VornAppState app;
  app.programDir = network.AliceHome() + "/";
  FrameLinkState frame;
  RoadWindows windows;
  testsupport::RecordedSound sound;
  RemoteUISettings remote;
  BridgeBinding bridge(kLibraries, boxes);
  ASSERT_TRUE(bridge.LoadBridgeLibrary());
  LibraryModule brocast;
  ServiceStateHandlers state(app, frame, windows, bridge, messages, kProgramVersionText);
  NoPasswordKeeper keeper;
  AccountMessageHandlers account(app, frame, windows, bridge, sound, messages, keeper);
  ServerBroadcastHandler broadcast(app, windows, remote, kProgramVersionText);
  MessageHandlerTable table(app.closing);
  AnswerRegistry answers(messages, [](platform::MessageHandler h) { return platform::CreateMessageReceiver(h); });
  RegisterFrameMessageRoutes(messages, state, account, broadcast, answers,
                             [&](platform::UINT m, FrameHandler h) { table.Set(m, std::move(h)); });
  const platform::HWND frameWindow = platform::CreateMessageReceiver(
      [&](platform::UINT m, platform::WPARAM w, platform::LPARAM l) { return table.Dispatch(m, w, l); });
  windows.startBroadcast = [&] {
    StartVornBrocast(brocast, kLibraries,
                     BrocastUser{frameWindow, app.selfStatus.uid, app.selfStatus.nickname, "127.0.0.1", 1}, boxes);
  };
  // This thread is the UI thread: it handles what the libraries' threads send while it waits.
  auto pumpUntil = [](const std::function<bool()>& done) {
    return testsupport::WaitUntil([&] {
      platform::PumpMessages(10);
      return done();
    });
  };

  bridge.BridgeSetMainFrm(frameWindow);
  bridge.BridgeSetRequestSelfState(true);
  ASSERT_EQ(bridge.BridgeCommunicateWithVornSvr(), 1);
  ASSERT_TRUE(pumpUntil([&] { return frame.firstLoginDone; })) << alice.Output();
  EXPECT_TRUE(app.loggedIn);
  EXPECT_EQ(app.selfStatus.uid, UserId{DownloadNetwork::kAlice});
  EXPECT_EQ(windows.Count("broadcast"), 1u);

  // Bob online in the my-network tree (its own request has SID 0).
  bridge.BridgeNeighbor(0);
  EXPECT_TRUE(pumpUntil([&] {
    return std::count(windows.neighbours.begin(), windows.neighbours.end(), DownloadNetwork::kBob) > 0;
  })) << alice.Output();

  // Bob's chat: no chat window is open, so it waits as a chat message, with its sound.
  ASSERT_TRUE(BobChatsToAlice(network, "hello alice"));
  EXPECT_TRUE(pumpUntil([&] { return windows.Count("pending:0|") == 1; })) << alice.Output();
  EXPECT_NE(windows.Calls("pending:0|").at(0).find("hello alice"), std::string::npos);
  EXPECT_EQ(sound.played, std::vector<std::string>{"msg.wav"});

  // The broadcast server greets the library's log-in with a line the bottom bar shows: its
  // title, and its link to the network's welcome page; a broadcast lands in the log.
  ASSERT_TRUE(pumpUntil([&] { return windows.Count("introduce:") == 1; }));
  std::string title, page;
  ASSERT_TRUE(ParseIntroduce(windows.Calls("introduce:").at(0).substr(10), title, page));
  EXPECT_EQ(title, GBK("欢迎来到Vorn本地网络"));
  EXPECT_EQ(page, network.Net().WebRoot() + "welcome.html");
  EXPECT_EQ(broadcasts.Broadcast("NEWS", "server says hello"), 1);
  const std::string log = network.AliceHome() + "/Chat/SysMsg.txt";
  ASSERT_TRUE(pumpUntil([&] { return testsupport::ReadBytes(log).find("\r\n\r\n") != std::string::npos; }));
  const std::string logged = testsupport::ReadBytes(log);
  EXPECT_EQ(logged.rfind(GBK(" ***** VornTibo 系统消息 ***** "), 0), 0u);
  const std::string entryEnd = "\r\nserver says hello\r\n\r\n";
  ASSERT_GT(logged.size(), entryEnd.size());
  EXPECT_EQ(logged.substr(logged.size() - entryEnd.size()), entryEnd);

  EndVornBrocast(brocast, kLibraries, boxes);
  bridge.FreeBridgeLibrary();
  platform::DestroyMessageReceiver(frameWindow);
}

}  // namespace
