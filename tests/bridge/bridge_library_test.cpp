// The bridge library as the desktop program uses it, through dlopen and dlsym: its exports, the
// instance lock, answers reaching the windows, the loss of the service, two threads writing at
// once, and SetExit in the cases where it used to wait for ever.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <list>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/net/net_io.h"
#include "platform/named_mutex.h"
#include "platform/process_table.h"
#include "platform/window_messages.h"
#include "tests/bridge/loaded_bridge.h"
#include "tests/support/file_bytes.h"
#include "tests/support/free_port.h"
#include "tests/support/other_user.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::WaitUntil;

class BridgeLibraryTest : public bridgetest::LoadedBridgeTest {};

// Runs SetExit on another thread; false when it has not returned within the time.
bool SetExitReturns(void (*setExit)(), int timeoutMs = 10000) {
  auto done = std::async(std::launch::async, setExit);
  return done.wait_for(std::chrono::milliseconds(timeoutMs)) == std::future_status::ready;
}

TEST_F(BridgeLibraryTest, EveryExportIsThere) {
  const char* const names[] = {
      "CommunicateWithVornSvr",
      "SetMainFrm",
      "SetReqFileMd5HWnd",
      "SetRequestSelfState",
      "SetExit",
      "GetString",
      "SetString",
      "GetFtpStatus",
      "GetQueStatus",
      "GetSelfStatus",
      "GetDownloadState",
      "StopService",
      "NewVersion",
      "SetDirSvr",
      "DisableScreenSaveModel",
      "SetMaxConnection",
      "SetLimitBPS",
      "SetFileLimit",
      "SetDownloadMaxSize",
      "SetVornPort",
      "SetAdminPort",
      "SetRoot",
      "AddSharePath",
      "RemoveSharePath",
      "KillUser",
      "LimitSpeed",
      "QueueUp",
      "QueueDown",
      "QueueKick",
      "DownloadFile",
      "StopDownload",
      "FindUser",
      "FindRandomUsers",
      "Neighbor",
      "PublicIpUser",
      "GoodSite",
      "ManagerSite",
      "RequestUserAddr",
      "RequestUserInfo",
      "GetQuestion",
      "GetPassword",
      "UpdateQA",
      "ChgPwd",
      "ChgName",
      "ChgAccount",
      "LogClient",
      "Register",
      "LoginByID",
      "LoginByEmail",
      "NewSeed",
      "DelSeed",
      "MoveHot",
      "AddURL",
      "DeleteURL",
      "GetURL",
      "AddFriend",
      "DelFriend",
      "GetFriendDesc",
      "GetFriendFriends",
      "Chat",
      "ReqDescribe",
      "ReqDir",
      "DownloadDir",
      "ReqFileMd5",
      "ReqFriend",
      "ReqQueue",
      "ReQueue",
      "Punish",
      "UnPunish",
      "Multicast",
      "ContactList",
  };
  EXPECT_EQ(std::size(names), 71u);
  for (const char* name : names) EXPECT_NE(Export<void()>(name), nullptr) << name;
  EXPECT_EQ(CALL(GetString, "anything"), "");
}

// One client per program folder: the instance lock in the folder keeps a second start out. No
// port stands for it, so a program holding the port above the command port (in the local
// network's layout, the second service's command port) keeps no bridge out.
TEST_F(BridgeLibraryTest, TheInstanceLockKeepsASecondStartOutAndNoPortDoes) {
  net::UniqueFd above = net::OpenSocket(SOCK_STREAM, true);
  const int one = 1;
  ::setsockopt(above.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  const sockaddr_in address = testsupport::LoopbackAddress(static_cast<uint16_t>(server_.port() + 1));
  // When the bind fails, some other program holds that port already: the same case.
  if (::bind(above.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    ASSERT_EQ(::listen(above.Get(), 1), 0);
  }
  StartConnected();
  EXPECT_EQ(CALL(CommunicateWithVornSvr), -3) << "a second start finds the lock taken";
  EXPECT_NE(platform::FindFlockHolder(home_ / ".VornUI2VornSvr.lock"), 0);
}

// The instance lock is the user's alone: one that an older program left readable, on which
// another user holds a shared lock, is replaced in the user's own program folder, and the bridge
// starts; nobody else can open the new one.
TEST_F(BridgeLibraryTest, TheInstanceLockIsTheUsersAloneAndAnotherUsersHoldIsLeftBehind) {
  const std::string lock = home_ / ".VornUI2VornSvr.lock";
  ASSERT_EQ(::chmod(home_.path().c_str(), 0755), 0);  // others may pass through the folder
  std::optional<testsupport::OtherUserSharedLock> other;
  if (testsupport::RunningAsRoot()) {
    testsupport::WriteBytes(lock, "");
    ASSERT_EQ(::chmod(lock.c_str(), 0644), 0);
    other.emplace(lock);
    ASSERT_TRUE(other->Held());
  }
  StartConnected();
  struct stat st {};
  ASSERT_EQ(::stat(lock.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  if (testsupport::RunningAsRoot()) {
    EXPECT_EQ(testsupport::OpenAsOtherUser(lock), EACCES);
  }
}

TEST_F(BridgeLibraryTest, AnswersReachTheirWindowsInOrder) {
  StartConnected();
  // Two frames in one write are two messages, in order.
  auto frame = [](const std::string& text) {
    return testsupport::ScriptedCommandServer::Framed(text + std::string(1, '\0'));
  };
  server_.SendRaw(frame("<Cmd>TASKOVER</Cmd>\n<STATE>1</STATE>\n") + frame("<Cmd>DOWNLOADSTATE</Cmd>\n"));
  server_.Send("<Cmd>MSG</Cmd>\n<SID>6</SID>\n<MSG><MsgTp>AckFileMd5</MsgTp></MSG>\n");
  CALL(SetRequestSelfState, false);
  server_.Send("<Cmd>LOGIN</Cmd>\n<Err/>\n");
  server_.Send("<Cmd>Login</Cmd>\n");
  ASSERT_TRUE(windows().WaitForCount(4));
  const std::vector<bridgetest::Delivery> got = windows().Deliveries();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].message, "TaskOver");
  EXPECT_EQ(got[0].payload, "text:<Cmd>TASKOVER</Cmd>\n<STATE>1</STATE>\n");
  EXPECT_EQ(got[1].message, "GetDownloadState");
  EXPECT_EQ(got[2].message, "AckFileMd5");
  EXPECT_EQ(got[2].window, windows().fileDigestWindow());
  EXPECT_EQ(got[2].requestId, 6u);
  EXPECT_EQ(got[3].message, "ErrCmd") << "the log-in answer is dropped while the switch is off";
}

TEST_F(BridgeLibraryTest, AServiceThatIsNotRunningGivesSockErrorAndAttemptsGoOn) {
  server_.GoDown();
  CALL(SetMainFrm, windows().mainWindow());
  EXPECT_EQ(CALL(CommunicateWithVornSvr), 1);
  ASSERT_TRUE(WaitUntil([&] { return windows().CountOf("SockError") >= 1; }));
  server_.ComeUp();
  // The next attempt, about two seconds after the first, gets through.
  ASSERT_TRUE(server_.WaitForConnections(1, 10000));
  ASSERT_TRUE(server_.WaitForCommands(1));
  EXPECT_EQ(server_.FirstFrames().front(), AdminCookieFrame(cookie_));
  const size_t errors = windows().CountOf("SockError");
  EXPECT_TRUE(SetExitReturns(EXPORT_OF(SetExit)));
  EXPECT_EQ(windows().CountOf("SockError"), errors) << "no SockError at the end";
}

// Two threads write at once, besides the poll thread: every frame reaches the service whole.
TEST_F(BridgeLibraryTest, FramesOfTwoThreadsNeverInterleave) {
  StartConnected();
  constexpr int kFrames = 40;
  const std::string chat(256 * 1024, 'c');
  const std::string path(200 * 1024, 'p');
  auto chatting = [&] {
    for (int i = 0; i < kFrames; ++i) CALL(Chat, 7, chat);
  };
  auto sharing = [&] {
    for (int i = 0; i < kFrames; ++i) CALL(SetRoot, path);
  };
  std::thread first(chatting);
  std::thread second(sharing);
  first.join();
  second.join();
  // Written after all the others, so it arrives last.
  CALL(LogClient, 1, "end");
  const std::string end = "<Cmd>LOGCLIENT</Cmd>\n<UID>1</UID>\n<Log>end</Log>\n";
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::vector<std::string> commands = server_.Commands();
        return std::find(commands.begin(), commands.end(), end) != commands.end() || server_.BadFrames() > 0;
      },
      30000));
  EXPECT_EQ(server_.BadFrames(), 0u);
  const std::string chatText =
      "<Cmd>MSG</Cmd>\n<SID>0</SID>\n<MSGTYPE>Chat</MSGTYPE>\n<UID>7</UID>\n<MSG>" + chat + "</MSG>\n";
  const std::string rootText = "<Cmd>SETROOT</Cmd>\n<PATH>" + path + "</PATH>\n";
  const std::set<std::string> polls = {"<Cmd>GETFTPSTATUS</Cmd>\n", "<Cmd>GETDOWNLOADSTATE</Cmd>\n",
                                       "<Cmd>GETQUEUESTATUS</Cmd>\n", "<Cmd>GETSELFSTATUS</Cmd>\n"};
  int chats = 0;
  int roots = 0;
  for (const std::string& text : server_.Commands()) {
    if (text == chatText) {
      ++chats;
    } else if (text == rootText) {
      ++roots;
    } else if (text != end) {
      EXPECT_TRUE(polls.count(text)) << text.substr(0, 80);
    }
  }
  EXPECT_EQ(chats, kFrames);
  EXPECT_EQ(roots, kFrames);
}

TEST_F(BridgeLibraryTest, SetExitWithoutAStartReturns) { EXPECT_TRUE(SetExitReturns(EXPORT_OF(SetExit))); }

TEST_F(BridgeLibraryTest, SetExitAfterAFailedStartReturns) {
  // Another client of this program folder holds the instance lock.
  platform::NamedMutex other;
  ASSERT_TRUE(other.TryAcquire("VornUI2VornSvr", home_.path()));
  EXPECT_EQ(CALL(CommunicateWithVornSvr), -3);
  EXPECT_TRUE(SetExitReturns(EXPORT_OF(SetExit)));
}

// The desktop program calls SetExit on its UI thread, whose windows may be getting an answer at
// that moment: the answer is handled and SetExit returns.
TEST_F(BridgeLibraryTest, SetExitWhileAnAnswerWaitsForTheCallersWindow) {
  bridgetest::RecordingWindows mine;
  CALL(SetMainFrm, mine.mainWindow());
  ASSERT_EQ(CALL(CommunicateWithVornSvr), 1);
  ASSERT_TRUE(server_.WaitForCommands(1));
  std::atomic<bool> queued{false};
  platform::SetThreadWakeup([&] { queued = true; });
  ASSERT_TRUE(server_.Send("<Cmd>TASKOVER</Cmd>\n"));
  // The read thread has given the answer to this thread, which does not pump, and waits for it.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return queued.load(); }));
  platform::SetThreadWakeup(nullptr);
  ASSERT_TRUE(testsupport::WaitUntilIdle());
  EXPECT_EQ(mine.Count(), 0u);
  CALL(SetExit);
  EXPECT_EQ(mine.CountOf("TaskOver"), 1u);
  EXPECT_EQ(mine.CountOf("SockError"), 0u);
}

// Without $VORN_HOME the program folder is the library's own: a copy of the library in another
// folder reads that folder's "config.xml" and cookie.
TEST(BridgeLibraryFolderTest, TheLibrarysOwnFolderIsTheProgramFolder) {
  testsupport::TempDir folder;
  testsupport::ScopedEnv env("VORN_HOME", "");
  testsupport::ScriptedCommandServer server;
  testsupport::WriteBytes(folder / "config.xml", "<Configuration>\r\n<AdminPort>" + std::to_string(server.port()) +
                                                     "</AdminPort>\r\n</Configuration>\r\n");
  const std::string cookie = CreateAdminCookie(folder.path());
  std::filesystem::copy_file(VORN_BRIDGE_PATH, folder / "VornUI2VornSvr.so");
  testsupport::SharedLibrary library(folder / "VornUI2VornSvr.so");
  ASSERT_TRUE(library.Loaded());
  ASSERT_EQ(library.Get<decltype(::CommunicateWithVornSvr)>("CommunicateWithVornSvr")(), 1);
  EXPECT_TRUE(server.WaitForConnections(1));
  EXPECT_EQ(server.FirstFrames().front(), AdminCookieFrame(cookie));
  library.Get<decltype(::SetExit)>("SetExit")();
  EXPECT_TRUE(library.Close());
}

}  // namespace
