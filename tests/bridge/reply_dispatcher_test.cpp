// The routing of every answer of the service: command word -> registered message, window, what
// wParam and lParam carry; and the relayed peer messages by kind.

#include "bridge/reply_dispatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge_messages.h"
#include "common/answer_words.h"
#include "common/command_words.h"
#include "common/gbk_text.h"
#include "tests/bridge/bridge_test_windows.h"
#include "ui/link/ui_message_table.h"

namespace {

using bridgetest::Delivery;

enum class Window { Main, FileDigest };

struct Route {
  std::string answer;
  std::string message;
  Window window;
  std::optional<uint32_t> requestId;  // none: wParam is 0
  std::string payload;
};

std::string Answer(const std::string& word, const std::string& rest = "") {
  return "<Cmd>" + word + "</Cmd>\n<SID>77</SID>\n" + rest;
}

// Every answer carries "SID" 77: rows without a request id prove that wParam stays 0.
std::vector<Route> CommandRoutes() {
  auto text = [](const std::string& word, const std::string& message, std::optional<uint32_t> id) {
    const std::string answer = Answer(word, "<X>1</X>\n");
    return Route{answer, message, Window::Main, id, "text:" + answer};
  };
  const std::string failed = GBK("错误结果...");
  return {
      text("FTPSTATUS", "GetFtpStatus", std::nullopt),
      text("QUEUESTATUS", "GetQueueStatus", std::nullopt),
      text("DOWNLOADSTATE", "GetDownloadState", std::nullopt),
      text("SELFSTATUS", "GetSelfStatus", std::nullopt),
      text("FINDUSERS", "FindUsers", 77),
      text("FINDNEIGHBOR", "FindNeighbor", 77),
      text("FINDPUBLICIPUSER", "FindPublicIPUser", 77),
      text("FINDGOODSITE", "FindGoodSite", 77),
      text("FINDMANAGERSITE", "FindManagerSite", 77),
      text("REQUESTUSERADDR", "RequestUserAddr", 77),
      text("REQUSERINFO", "RequestUserInfo", 77),
      text("PUNISH", "Punish", std::nullopt),
      text("FINDUSER", "FindUser", std::nullopt),
      {Answer("GETPASSWORD", "<PASSWORD>secret</PASSWORD>\n"), "GetPassword", Window::Main, {}, "text:secret"},
      {Answer("GETPASSWORD", "<Err>x</Err>\n<PASSWORD>secret</PASSWORD>\n"),
       "GetPassword",
       Window::Main,
       {},
       "text:" + failed},
      {Answer("GETQUESTION", "<QUESTION>pet?</QUESTION>\n"), "GetQuestion", Window::Main, {}, "text:pet?"},
      {Answer("GETQUESTION", "<Err/>\n<QUESTION>pet?</QUESTION>\n"), "GetQuestion", Window::Main, {}, "text:" + failed},
      {Answer("UPDATEQA"), "UpdateQA", Window::Main, {}, "flag:1"},
      {Answer("UPDATEQA", "<Err>no</Err>\n"), "UpdateQA", Window::Main, {}, "flag:0"},
      // An open tag directly followed by its close tag counts as absent.
      {Answer("UPDATEQA", "<Err></Err>\n"), "UpdateQA", Window::Main, {}, "flag:1"},
      {Answer("CHANGEMYPASSWORD", "<Success/>\n"), "ChgPwd", Window::Main, {}, "flag:1"},
      {Answer("CHANGEMYPASSWORD", "<Err>no</Err>\n"), "ChgPwd", Window::Main, {}, "flag:0"},
      {Answer("CHANGEMYNAME", "<Success/>\n"), "ChgName", Window::Main, {}, "flag:1"},
      {"<Cmd>CHGACCOUNT</Cmd>\n<SID>5</SID>\n<LastTime>100</LastTime>\n<Account>2048</Account>\n",
       "ChangeAccount",
       Window::Main,
       {},
       "account:5,100,2048"},
      {Answer("REGISTER", "<UID>12345</UID>\n"), "Register", Window::Main, {}, "register:|12345"},
      {Answer("REGISTER", "<Err>dbEmailExistErr!</Err>\n<UID>9</UID>\n"),
       "Register",
       Window::Main,
       {},
       "register:email exists|0"},
      {Answer("REGISTER", "<Err>busy</Err>\n"), "Register", Window::Main, {}, "register:server error|0"},
      {Answer("LOGIN", "<CardTimeOutSecond>3600</CardTimeOutSecond>\n<LastAccountTime>99</LastAccountTime>\n"),
       "Login",
       Window::Main,
       {},
       "login:|3600|99"},
      {Answer("LOGIN", "<Err>" + GBK("密码错误") + "</Err>\n"),
       "Login",
       Window::Main,
       {},
       "login:" + GBK("密码错误") + "|0|0"},
      // A present but empty "Err" is a failure, not a log-in.
      {Answer("LOGIN", "<Err/>\n"), "Login", Window::Main, {}, "login:" + GBK("登录失败") + "|0|0"},
      {Answer("LOGIN", "<Err></Err>\n"), "Login", Window::Main, {}, "login:" + GBK("登录失败") + "|0|0"},
      {Answer("STATELIST",
              "<STATELIST><1001><OLDSTATE>0</OLDSTATE><NEWSTATE>128</NEWSTATE></1001>\n"
              "<1002><OLDSTATE>128</OLDSTATE><NEWSTATE>-1</NEWSTATE></1002></STATELIST>\n"),
       "StateList",
       Window::Main,
       {},
       "states:1001,0,128;1002,128,-1;"},
      {Answer("STATELIST", "<STATELIST/>\n"), "StateList", Window::Main, {}, "states:"},
      {Answer("SETROOT", "<Success/>\n"), "SetRoot", Window::Main, {}, "flag:1"},
      {Answer("SETROOT"), "SetRoot", Window::Main, {}, "flag:0"},
      {Answer("ADDSHAREPATH", "<Success/>\n"), "AddSharePath", Window::Main, {}, "flag:1"},
      {Answer("REMOVESHAREPATH", "<Success/>\n<PATH>D:\\share</PATH>\n"),
       "RemoveSharePath",
       Window::Main,
       {},
       "text:D:\\share"},
      {Answer("REMOVESHAREPATH", "<PATH>D:\\share</PATH>\n"), "RemoveSharePath", Window::Main, {}, "text:"},
      text("TASKOVER", "TaskOver", std::nullopt),
      text("STOPDOWNLOAD", "StopDownload", 77),
      text("ADDFRIEND", "AddFriend", 77),
      text("DELFRIEND", "DelFriend", 77),
      text("GETFRIENDDESC", "GetFriendDesc", std::nullopt),
      text("GETFRIENDFRIENDS", "GetFriendFriends", std::nullopt),
      text("NewVersion", "WM_NewVersion", 77),
      // The seed server's answer to a published seed: its SID is the publisher's id, not a request.
      text("NEWSEED", "NewSeed", std::nullopt),
      // The close request before an update installs comes as the new-version message with its text.
      text("CLOSE", "WM_NewVersion", 77),
      // Request ids: missing gives 0; leading blanks and zeros are skipped.
      {"<Cmd>FINDUSERS</Cmd>\n", "FindUsers", Window::Main, 0, "text:<Cmd>FINDUSERS</Cmd>\n"},
      // The numeric settings' confirmations and refusals reach the settings dialog whole.
      text("SETMAXCONNECTION", "SettingReply", std::nullopt),
      text("LIMITSPEED", "SettingReply", std::nullopt),
      text("SETFILELIMIT", "SettingReply", std::nullopt),
      text("SETDOWNLOADMAXSIZE", "SettingReply", std::nullopt),
      text("SETVORNPORT", "SettingReply", std::nullopt),
      {Answer("SETADMINPORT", "<Err>" + GBK("保存设置失败") + "</Err>\n"),
       "SettingReply",
       Window::Main,
       {},
       "text:" + Answer("SETADMINPORT", "<Err>" + GBK("保存设置失败") + "</Err>\n")},
      {"<Cmd>FINDUSERS</Cmd>\n<SID> 0042</SID>\n", "FindUsers", Window::Main, 42,
       "text:<Cmd>FINDUSERS</Cmd>\n<SID> 0042</SID>\n"},
  };
}

const std::string kUnknownText = "text:error occurs, result in ftpadminclient_err log";

std::vector<Route> UnknownRoutes() {
  std::vector<Route> routes;
  for (const std::string& answer :
       {Answer("Login"), Answer("Msg", "<MSG>x</MSG>\n"), Answer("NEWVERSION"), Answer("GETDOWNLOADSTATE"),
        std::string("<SID>3</SID>\n<X>no command</X>\n"), std::string()}) {
    routes.push_back({answer, "ErrCmd", Window::Main, {}, kUnknownText});
  }
  return routes;
}

std::string Relayed(const std::string& inner, const std::string& outer = "<MSGTYPE>Chat</MSGTYPE>\n") {
  return "<Cmd>MSG</Cmd>\n<SID>9</SID>\n" + outer + "<UID>500</UID>\n<MSG>" + inner + "</MSG>\n";
}

std::vector<Route> RelayRoutes() {
  auto route = [](const std::string& inner, const std::string& message, Window window, std::optional<uint32_t> id) {
    const std::string answer = Relayed(inner);
    return Route{answer, message, window, id, "text:" + answer};
  };
  const std::string added = "<MsgTp>Notice</MsgTp><Cnt>" + GBK("张三已经把您加为好友了") + "</Cnt>";
  const std::string sidInside = "<Cmd>MSG</Cmd>\n<UID>1</UID>\n<MSG><MsgTp>AckDescribe</MsgTp><SID>31</SID></MSG>\n";
  return {
      route("<MsgTp>AckDir</MsgTp><DirList/>", "ListDir", Window::Main, 9),
      route("<MSGTYPE>AckDir</MSGTYPE>", "ListDir", Window::Main, 9),
      route("<MsgTp>AckDescribe</MsgTp>", "AckDescribe", Window::Main, 9),
      route("<MSGTYPE>AckDescribe</MSGTYPE>", "AckDescribe", Window::Main, 9),
      route("<MsgTp>Punish</MsgTp>", "Punish", Window::Main, std::nullopt),
      route("<MSGTYPE>UnPunish</MSGTYPE>", "UnPunish", Window::Main, std::nullopt),
      route("<MsgTp>AckFriend</MsgTp>", "AckFriend", Window::Main, 9),
      route("<MsgTp>AckFileMd5</MsgTp>", "AckFileMd5", Window::FileDigest, 9),
      // "AckFileMd5" counts only as "MsgTp".
      route("<MSGTYPE>AckFileMd5</MSGTYPE>", "Chat", Window::Main, std::nullopt),
      route(added, "BeAddedFriend", Window::Main, std::nullopt),
      route("<MsgTp>Chat</MsgTp><Cnt>hello</Cnt>", "Chat", Window::Main, std::nullopt),
      route("", "Chat", Window::Main, std::nullopt),
      {sidInside, "AckDescribe", Window::Main, 31, "text:" + sidInside},
  };
}

class ReplyDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    targets_.mainWindow = windows_.mainWindow();
    targets_.fileDigestWindow = windows_.fileDigestWindow();
  }

  // Delivers the answer on this thread, which owns the windows, so every message is handled
  // before Deliver returns.
  std::vector<Delivery> Deliver(const std::string& answer) {
    windows_.Clear();
    dispatcher_.Deliver(answer);
    return windows_.Deliveries();
  }

  void ExpectRoutes(const std::vector<Route>& routes) {
    for (const Route& route : routes) {
      SCOPED_TRACE(route.answer);
      const std::vector<Delivery> got = Deliver(route.answer);
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].message, route.message);
      EXPECT_EQ(got[0].window, route.window == Window::Main ? windows_.mainWindow() : windows_.fileDigestWindow());
      EXPECT_EQ(got[0].hasRequestId, route.requestId.has_value());
      EXPECT_EQ(got[0].requestId, route.requestId.value_or(0));
      EXPECT_EQ(got[0].payload, route.payload);
    }
  }

  bridgetest::RecordingWindows windows_;
  const BridgeMessageIds ids_;
  BridgeWindows targets_;
  const ReplyDispatcher dispatcher_{ids_, targets_};
};

TEST_F(ReplyDispatcherTest, EveryCommandWordReachesItsMessage) { ExpectRoutes(CommandRoutes()); }

TEST_F(ReplyDispatcherTest, WordsNoRowNamesGiveErrCmd) { ExpectRoutes(UnknownRoutes()); }

// The answer words the service writes (common/answer_words.h) and the words of the commands it
// answers each reach a message of their own, never "ErrCmd".
TEST_F(ReplyDispatcherTest, EveryWordTheServiceAnswersWithIsRouted) {
  std::vector<std::string_view> words(answerword::kRoutedAnswers.begin(), answerword::kRoutedAnswers.end());
  words.insert(words.end(), cmdword::kHandledByService.begin(), cmdword::kHandledByService.end());
  // Answers the service gives under another word, or not at all: GETSTRING and GETINT answer
  // with their values ("GetString" is not routed), SETLIMITBPS as "LIMITSPEED", and the service's
  // stop, the relay, the downloads, the seed commands but a new seed, friend names and the friend list's take-over
  // answer nothing of their own.
  const std::set<std::string_view> silent = {
      cmdword::kStopService,      cmdword::kGetString,    cmdword::kGetInt,         cmdword::kSetString,
      cmdword::kSetLimitBps,      cmdword::kGetFtpStatus, cmdword::kGetQueueStatus, cmdword::kQueueUp,
      cmdword::kQueueDown,        cmdword::kQueueKick,    cmdword::kKillUser,       cmdword::kDownloadFile,
      cmdword::kGetDownloadState, cmdword::kRelayMessage, cmdword::kGetSelfStatus,  cmdword::kDelSeed,
      cmdword::kHotSeed,          cmdword::kGetSeedInfo,  cmdword::kGetFriendName,  cmdword::kSyncFriends};
  for (const std::string_view word : words) {
    if (silent.count(word)) continue;
    SCOPED_TRACE(word);
    const std::vector<Delivery> got = Deliver(Answer(std::string(word)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].message, "ErrCmd");
  }
}

TEST_F(ReplyDispatcherTest, RelayedMessagesGoByTheirKind) { ExpectRoutes(RelayRoutes()); }

TEST_F(ReplyDispatcherTest, PeerRequestsThatComeBackAreDropped) {
  EXPECT_TRUE(Deliver(Relayed("<Fun>ReqDir</Fun>", "<MSGTYPE>ToSvr</MSGTYPE>\n")).empty());
  // A known kind is routed before the request test.
  EXPECT_EQ(Deliver(Relayed("<MsgTp>AckDir</MsgTp>", "<MSGTYPE>ToSvr</MSGTYPE>\n")).size(), 1u);
}

TEST_F(ReplyDispatcherTest, LoginAnswersWaitForTheSelfStateSwitch) {
  const std::string login = Answer("LOGIN", "<CardTimeOutSecond>1</CardTimeOutSecond>\n");
  targets_.requestSelfState = false;
  EXPECT_TRUE(Deliver(login).empty());
  EXPECT_EQ(Deliver(Answer("SELFSTATUS")).size(), 1u);
  targets_.requestSelfState = true;
  EXPECT_EQ(Deliver(login).size(), 1u);
}

TEST_F(ReplyDispatcherTest, SockErrorCarriesNothing) {
  windows_.Clear();
  dispatcher_.SendSockError();
  const std::vector<Delivery> got = windows_.Deliveries();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, "SockError");
  EXPECT_FALSE(got[0].hasRequestId);
  EXPECT_EQ(got[0].payload, "none");
}

TEST_F(ReplyDispatcherTest, WithoutAWindowAnswersAreLost) {
  targets_.mainWindow = 0;
  EXPECT_TRUE(Deliver(Answer("TASKOVER")).empty());
  EXPECT_TRUE(Deliver(Relayed("<MsgTp>AckDescribe</MsgTp>")).empty());
}

// The bridge registers the names the desktop program registers, and so both get the same numbers;
// four only the bridge registers (the program handles none of them).
TEST(BridgeMessagesTest, TheDesktopProgramRegistersTheSameNames) {
  const BridgeMessageIds ids;
  std::set<std::string> program;
  for (size_t i = 0; i < kUiMessageCount; ++i) program.insert(GetUiMessageInfo(static_cast<UiMessage>(i)).name);
  const std::set<std::string> bridgeOnly = {"ContactList", "GetString", "ChangeAccount", "GetFriendFriends"};
  std::set<std::string> names;
  for (size_t i = 0; i < kBridgeMessageCount; ++i) {
    const auto message = static_cast<BridgeMessage>(i);
    const std::string name = BridgeMessageName(message);
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
    EXPECT_EQ(program.count(name) + bridgeOnly.count(name), 1u) << name;
    EXPECT_EQ(ids[message], platform::RegisterWindowMessageA(name.c_str())) << name;
  }
  EXPECT_EQ(names.size(), 51u);
}
}  // namespace
