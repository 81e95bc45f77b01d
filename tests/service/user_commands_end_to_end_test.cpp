// Two real VornSvr processes on the local network, each commanded through its own command link as
// the bridge commands it: a chat sent by one reaches the other's link and the answer travels back,
// a chat to a user who is not online is answered "不在线", the records of users come from the
// heartbeat server, the own status names the user, and a user search by nickname finds a user the
// user server knows.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "platform/file_system.h"
#include "tests/service/command_test_support.h"
#include "tests/service/service_folder.h"
#include "tests/support/service_process.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

using namespace svcxml;

namespace {

using commandtest::LinkClient;
using servicetest::ServiceProcess;
using servicetest::WaitUntil;

constexpr uint32_t kAlice = 10001;
constexpr uint32_t kBob = 10002;
constexpr uint32_t kMing = 10004;  // known to the user server, never online

// The chat envelope as the bridge's Chat export writes it.
std::string ChatEnvelope(uint32_t to, const std::string& text) {
  return "<Cmd>MSG</Cmd>\n<SID>0</SID>\n<MSGTYPE>Chat</MSGTYPE>\n<UID>" + std::to_string(to) + "</UID>\n<MSG>" + text +
         "</MSG>\n";
}

// A chat from a user as the service hands it to the desktop program.
std::function<bool(const std::string&)> ChatFrom(uint32_t uid, const std::string& text) {
  return [uid, text](const std::string& frame) {
    const std::string message = XmlGetValue(frame, "MSG");
    return XmlGetValue(frame, "Cmd") == "MSG" && XmlGetValue(frame, "UID") == std::to_string(uid) &&
           XmlGetValue(message, "MsgTp") == "Chat" && XmlGetValue(message, "Cnt") == text;
  };
}

class UserCommandsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
  }
  void TearDown() override { SetDevnetLogSink(nullptr); }

  // A program folder that logs in as uid, with a command port of its own.
  uint16_t PrepareFolder(const std::string& home, uint32_t uid) {
    std::string error;
    testsupport::LogSilencer quiet;
    const uint16_t adminPort = servicetest::PrepareServiceFolder(devnet, home, uid, error);
    EXPECT_NE(adminPort, 0) << error;
    return adminPort;
  }

  // Connects to the service's command port with the cookie of its program folder.
  static bool Attach(LinkClient& link, const std::string& home, uint16_t port) {
    if (!WaitUntil([&] { return platform::FileExists(home + "/Doc/admin.cookie"); })) return false;
    return link.Connect(port) && link.SendCookie(home);
  }

  Devnet devnet;
};

TEST_F(UserCommandsEndToEnd, ChatsRecordsStatusAndSearchesThroughTheCommandLinks) {
  for (const DevnetAccount& account : AccountBook::Defaults()) devnet.Accounts().Add(account);
  devnet.Accounts().Add({kMing, "ming@vorn.test", GBK("小明"), "ming-pass", 2, 10});
  ASSERT_TRUE(devnet.Start({}));

  testsupport::TempDir aliceHome;
  testsupport::TempDir bobHome;
  const uint16_t alicePort = PrepareFolder(aliceHome.path(), kAlice);
  const uint16_t bobPort = PrepareFolder(bobHome.path(), kBob);
  ServiceProcess alice(aliceHome.path(), aliceHome / "service.out", "20");
  ServiceProcess bob(bobHome.path(), bobHome / "service.out", "20");
  ASSERT_TRUE(alice.Started() && bob.Started());
  ASSERT_TRUE(WaitUntil([&] { return devnet.Heartbeat().OnlineUsers().count(kAlice) == 1; })) << alice.Output();
  ASSERT_TRUE(WaitUntil([&] { return devnet.Heartbeat().OnlineUsers().count(kBob) == 1; })) << bob.Output();

  LinkClient aliceLink;
  LinkClient bobLink;
  ASSERT_TRUE(Attach(aliceLink, aliceHome.path(), alicePort)) << alice.Output();
  ASSERT_TRUE(Attach(bobLink, bobHome.path(), bobPort)) << bob.Output();

  // Alice to Bob, then Bob's answer back to Alice.
  ASSERT_TRUE(aliceLink.SendCommand(ChatEnvelope(kBob, "hello bob")));
  EXPECT_TRUE(bobLink.ReceiveMatching(ChatFrom(kAlice, "hello bob"))) << bob.Output() << alice.Output();
  ASSERT_TRUE(bobLink.SendCommand(ChatEnvelope(kAlice, GBK("你好") + " alice")));
  EXPECT_TRUE(aliceLink.ReceiveMatching(ChatFrom(kBob, GBK("你好") + " alice"))) << alice.Output() << bob.Output();

  // A user the heartbeat server knows but who is not online cannot be reached.
  ASSERT_TRUE(aliceLink.SendCommand(ChatEnvelope(kMing, "hello ming")));
  const std::optional<std::string> offline =
      aliceLink.ReceiveMatching([](const std::string& frame) { return XmlFindElement(frame, "Err"); });
  ASSERT_TRUE(offline) << alice.Output();
  EXPECT_EQ(*offline, "<Cmd>MSG</Cmd>\n<UID>10004</UID>\n<MSGTYPE>Chat</MSGTYPE>\n<Err>" + GBK("不在线") +
                          "</Err>\n<SID>0</SID>\n");

  // The records of users, as the bridge's RequestUserInfo export asks for them. Bob, whom alice
  // has heard from, is not asked for again: his record is the one the server sent when he came
  // online, which may come after his chat on a busy machine; the records are asked for until it
  // has come.
  std::optional<std::string> records;
  ASSERT_TRUE(WaitUntil([&] {
    records = std::nullopt;
    if (!aliceLink.SendCommand("<Cmd>REQUSERINFO</Cmd>\n<SID>7</SID>\n<UIDS><UID>10002</UID>\n<UID>10004</UID>\n"
                               "</UIDS>\n")) {
      return true;
    }
    records =
        aliceLink.ReceiveMatching([](const std::string& frame) { return XmlGetValue(frame, "Cmd") == "REQUSERINFO"; });
    return !records || XmlGetValue(XmlGetValue(*records, "10002"), "State") != "0";
  }));
  ASSERT_TRUE(records) << alice.Output();
  EXPECT_EQ(XmlGetValue(*records, "SID"), "7");
  const std::string bobRecord = XmlGetValue(*records, "10002");
  EXPECT_EQ(XmlGetValue(bobRecord, "Name"), "bob") << *records;
  EXPECT_EQ(XmlGetValue(bobRecord, "IP"), "2130706433") << *records;
  EXPECT_NE(XmlGetValue(bobRecord, "Port"), "0") << *records;
  EXPECT_EQ(XmlGetValue(bobRecord, "State"), "224") << *records;
  EXPECT_EQ(XmlGetValue(XmlGetValue(*records, "10004"), "Name"), GBK("小明")) << *records;
  EXPECT_EQ(XmlGetValue(XmlGetValue(*records, "10004"), "State"), "0") << *records;

  // The own status.
  ASSERT_TRUE(bobLink.SendCommand("<Cmd>GETSELFSTATUS</Cmd>\n"));
  const std::optional<std::string> self =
      bobLink.ReceiveMatching([](const std::string& frame) { return XmlGetValue(frame, "Cmd") == "SELFSTATUS"; });
  ASSERT_TRUE(self) << bob.Output();
  EXPECT_EQ(XmlGetValue(*self, "UID"), "10002") << *self;
  EXPECT_EQ(XmlGetValue(*self, "NICKNAME"), "bob") << *self;

  // A search by nickname, as the bridge's FindUser export writes it, is answered later by the
  // user-server client.
  ASSERT_TRUE(aliceLink.SendCommand("<Cmd>FINDUSER</Cmd>\n<SID>21</SID>\n<UID/>\n<EmailAddr/>\n<Name>" + GBK("小明") +
                                    "</Name>\n"));
  const std::optional<std::string> found =
      aliceLink.ReceiveMatching([](const std::string& frame) { return XmlGetValue(frame, "Cmd") == "FINDUSER"; });
  ASSERT_TRUE(found) << alice.Output();
  EXPECT_EQ(XmlGetValue(*found, "SID"), "21");
  EXPECT_FALSE(XmlFindElement(*found, "Err")) << *found;
  const std::string users = XmlGetValue(*found, "USERS");
  EXPECT_NE(users.find("<UID>" + std::to_string(kMing) + "</UID>"), std::string::npos) << *found;
  EXPECT_NE(users.find(GBK("小明")), std::string::npos) << *found;

  for (ServiceProcess* service : {&alice, &bob}) {
    service->Signal(SIGTERM);
    const std::optional<int> status = service->WaitForExit();
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  }
}

}  // namespace
