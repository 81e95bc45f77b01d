// Two real VornSvr processes on the local network, each commanded through its command link as the
// bridge commands it: alice adds bob as a friend and her link answers "Success" once the change is
// taken over, and bob's link receives the AddFriend notice (relayed by the heartbeat server) naming
// alice; then alice removes him again. Groups that alice's program changed survive a restart of
// her service.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "bridge/command_text.h"
#include "common/gbk_text.h"
#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "tests/service/command_test_support.h"
#include "tests/service/service_folder.h"
#include "tests/support/service_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using commandtest::LinkClient;
using servicetest::ServiceProcess;
using servicetest::WaitUntil;

constexpr uint32_t kAlice = 10001;
constexpr uint32_t kBob = 10002;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::optional<std::string> ReceiveAnswer(LinkClient& link, const std::string& word) {
  return link.ReceiveMatching([&](const std::string& text) { return text.rfind("<Cmd>" + word + "</Cmd>", 0) == 0; });
}

// The desktop program's friend file holding the given friends in the default group.
std::string FriendsFile(const std::string& friends) {
  return "<Friends>" + GBK("<*我的好友*>") + friends + GBK("</*我的好友*>") + "\r\n</Friends>\r\n";
}

// A program folder logged in as one account of the local network, with a command port of its own.
struct ServiceFolder {
  testsupport::TempDir home;
  uint16_t adminPort = 0;

  bool Prepare(Devnet& devnet, uint32_t uid, std::string& error) {
    adminPort = servicetest::PrepareServiceFolder(devnet, home.path(), uid, error);
    return adminPort != 0;
  }
  // The command link, past its cookie.
  bool Open(LinkClient& link) { return link.Connect(adminPort) && link.SendCookie(home.path()); }
};

class FriendCommandsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
  }
  void TearDown() override { SetDevnetLogSink(nullptr); }
};

TEST_F(FriendCommandsEndToEnd, AddedFriendReceivesTheNotice) {
  Devnet devnet;
  for (const DevnetAccount& account : AccountBook::Defaults()) devnet.Accounts().Add(account);
  ASSERT_TRUE(devnet.Start({}));
  ServiceFolder aliceFolder;
  ServiceFolder bobFolder;
  {
    testsupport::LogSilencer quiet;
    std::string error;
    ASSERT_TRUE(aliceFolder.Prepare(devnet, kAlice, error)) << error;
    ASSERT_TRUE(bobFolder.Prepare(devnet, kBob, error)) << error;
  }

  ServiceProcess alice(aliceFolder.home.path(), aliceFolder.home / "service.out", "20");
  ServiceProcess bob(bobFolder.home.path(), bobFolder.home / "service.out", "20");
  ASSERT_TRUE(alice.Started() && bob.Started());
  for (uint32_t uid : {kAlice, kBob}) {
    ASSERT_TRUE(WaitUntil([&] { return devnet.Heartbeat().OnlineUsers().count(uid) == 1; }))
        << uid << "\n"
        << alice.Output() << bob.Output();
  }
  ASSERT_TRUE(WaitUntil([&] { return Contains(alice.Output(), "VornSvr started"); })) << alice.Output();
  ASSERT_TRUE(WaitUntil([&] { return Contains(bob.Output(), "VornSvr started"); })) << bob.Output();
  LinkClient aliceLink;
  LinkClient bobLink;
  ASSERT_TRUE(aliceFolder.Open(aliceLink));
  ASSERT_TRUE(bobFolder.Open(bobLink));

  // The desktop program writes the friend into its file, then tells the service.
  testsupport::WriteBytes(aliceFolder.home / "Doc/Friends.txt", FriendsFile("<10002>bob</10002>\r\n"));
  ASSERT_TRUE(
      aliceLink.SendCommand(CommandText("ADDFRIEND").Add("SID", 5u).Add("UID", kBob).Add("NAME", "bob").Text()));
  const std::optional<std::string> added = ReceiveAnswer(aliceLink, "ADDFRIEND");
  ASSERT_TRUE(added.has_value()) << alice.Output();
  EXPECT_EQ(*added, "<Cmd>ADDFRIEND</Cmd>\n<SID>5</SID>\n<Success/>\n");
  EXPECT_EQ(testsupport::ReadBytes(aliceFolder.home / "Doc/10001-Friends.txt"), FriendsFile("<10002>bob</10002>\r\n"));

  const std::optional<std::string> notice =
      bobLink.ReceiveMatching([](const std::string& text) { return Contains(text, "<MsgTp>AddFriend</MsgTp>"); });
  ASSERT_TRUE(notice.has_value()) << bob.Output();
  EXPECT_EQ(notice->rfind("<Cmd>MSG</Cmd>\n<UID>10001</UID>\n", 0), 0u) << *notice;
  // The packed form carries no text: the receiver shows the sender's padded id and the phrase
  // the bridge turns into a friend notice.
  EXPECT_TRUE(Contains(*notice, "<Cnt>[010001]")) << *notice;
  EXPECT_TRUE(Contains(*notice, GBK("把您加为好友"))) << *notice;

  // Removed again: the account's copy follows, and a second removal finds nothing.
  testsupport::WriteBytes(aliceFolder.home / "Doc/Friends.txt", FriendsFile(""));
  ASSERT_TRUE(aliceLink.SendCommand(CommandText("DELFRIEND").Add("SID", 6u).Add("UID", kBob).Text()));
  const std::optional<std::string> removed = ReceiveAnswer(aliceLink, "DELFRIEND");
  ASSERT_TRUE(removed.has_value()) << alice.Output();
  EXPECT_EQ(*removed, "<Cmd>DELFRIEND</Cmd>\n<SID>6</SID>\n<UID>10002</UID>\n<Success/>\n");
  EXPECT_EQ(testsupport::ReadBytes(aliceFolder.home / "Doc/10001-Friends.txt"), FriendsFile(""));
  ASSERT_TRUE(aliceLink.SendCommand(CommandText("DELFRIEND").Add("SID", 7u).Add("UID", kBob).Text()));
  const std::optional<std::string> again = ReceiveAnswer(aliceLink, "DELFRIEND");
  ASSERT_TRUE(again.has_value()) << alice.Output();
  EXPECT_EQ(*again, "<Cmd>DELFRIEND</Cmd>\n<SID>7</SID>\n<UID>10002</UID>\n<Err>" + GBK("删除用户失败") + "</Err>\n");

  aliceLink.Close();
  bobLink.Close();
  for (ServiceProcess* service : {&alice, &bob}) {
    service->Signal(SIGTERM);
    const std::optional<int> status = service->WaitForExit();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  }
}

// Alice's program renames a group and moves a friend to another one, then tells her service
// (SYNCFRIENDS): after a restart, which writes the account's copy back over the file, the file
// still holds the new groups.
TEST_F(FriendCommandsEndToEnd, RegroupedFriendsSurviveARestartOfTheService) {
  Devnet devnet;
  for (const DevnetAccount& account : AccountBook::Defaults()) devnet.Accounts().Add(account);
  ASSERT_TRUE(devnet.Start({}));
  ServiceFolder aliceFolder;
  {
    testsupport::LogSilencer quiet;
    std::string error;
    ASSERT_TRUE(aliceFolder.Prepare(devnet, kAlice, error)) << error;
  }
  const std::string friendsFile = aliceFolder.home / "Doc/Friends.txt";
  const std::string before = "<Friends>" + GBK("<*我的好友*>") + "<10002>bob</10002>\r\n<10003>carol</10003>\r\n" +
                             GBK("</*我的好友*>") + "\r\n<*school*/>\r\n</Friends>\r\n";
  const std::string after = "<Friends>" + GBK("<*我的好友*>") + "<10003>carol</10003>\r\n" + GBK("</*我的好友*>") +
                            "\r\n<*work*><10002>bob</10002>\r\n</*work*>\r\n</Friends>\r\n";
  testsupport::WriteBytes(friendsFile, before);
  {
    ServiceProcess alice(aliceFolder.home.path(), aliceFolder.home / "service.out", "20");
    ASSERT_TRUE(alice.Started());
    ASSERT_TRUE(WaitUntil([&] { return Contains(alice.Output(), "VornSvr started"); })) << alice.Output();
    LinkClient link;
    ASSERT_TRUE(aliceFolder.Open(link));

    testsupport::WriteBytes(friendsFile, after);
    ASSERT_TRUE(link.SendCommand(CommandText("SYNCFRIENDS").Text()));
    ASSERT_TRUE(WaitUntil([&] { return testsupport::ReadBytes(aliceFolder.home / "Doc/10001-Friends.txt") == after; }))
        << alice.Output();
    link.Close();
    alice.Signal(SIGTERM);
    const std::optional<int> status = alice.WaitForExit();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  }
  ServiceProcess again(aliceFolder.home.path(), aliceFolder.home / "service-again.out", "20");
  ASSERT_TRUE(again.Started());
  ASSERT_TRUE(WaitUntil([&] { return Contains(again.Output(), "VornSvr started"); })) << again.Output();
  EXPECT_EQ(testsupport::ReadBytes(friendsFile), after);
  again.Signal(SIGTERM);
  const std::optional<int> status = again.WaitForExit();
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

}  // namespace
