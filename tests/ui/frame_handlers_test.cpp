// The main frame's handlers of registered messages, driven the way the bridge drives them: a
// fake bridge library, loaded through the program's binding, delivers each message to the
// window given to SetMainFrm, and records what the handlers ask of it. The windows are a
// recorder, so every edge case runs without a display.

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/text_codec.h"
#include "platform/window_messages.h"
#include "tests/support/default_keys.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/fake_account_calls.h"
#include "tests/ui/message_boxes.h"
#include "tests/ui/recorded_frame_windows.h"
#include "ui/core/about_box_rules.h"
#include "ui/core/message_handler_table.h"
#include "ui/core/pending_peer_messages.h"
#include "ui/core/people_dialog_rules.h"
#include "ui/core/size_time_text.h"
#include "ui/link/answer_registry.h"
#include "ui/link/bridge_binding.h"
#include "ui/link/frame_message_routes.h"
#include "ui/link/message_payloads.h"

namespace {

const std::string kBridgeFolder = VORN_FAKE_BRIDGE_DIR "/complete";
const std::string kVersion = "OrvikVorn 2009.3.26";

using testsupport::AskingWindow;
using testsupport::RecordedSound;
using testsupport::RecordedWindows;

std::string E(const std::string& tag, const std::string& value) { return "<" + tag + ">" + value + "</" + tag + ">\n"; }

class FrameHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bridge_.LoadBridgeLibrary());
    app_.programDir = home_.path() + "/";
    state_ = std::make_unique<ServiceStateHandlers>(app_, frame_, windows_, bridge_, messages_, kVersion);
    account_ = std::make_unique<AccountMessageHandlers>(app_, frame_, windows_, bridge_, sound_, messages_, keeper_,
                                                        [] { return time_t{1238000000}; });
    broadcast_ =
        std::make_unique<ServerBroadcastHandler>(app_, windows_, remote_, kVersion, [] { return time_t{1238000000}; });
    RegisterFrameMessageRoutes(messages_, *state_, *account_, *broadcast_, answers_,
                               [this](platform::UINT m, FrameHandler h) { table_.Set(m, std::move(h)); });
    frameWindow_ = platform::CreateMessageReceiver(
        [this](platform::UINT m, platform::WPARAM w, platform::LPARAM l) { return table_.Dispatch(m, w, l); });
    ASSERT_TRUE(bridge_.BridgeSetMainFrm(frameWindow_));
    Calls().clear();
  }
  void TearDown() override { platform::DestroyMessageReceiver(frameWindow_); }

  // What the fake bridge was asked to do.
  std::vector<std::string>& Calls() { return *fake_.Get<std::vector<std::string>*()>("FakeBridgeCalls")(); }
  void Text(const char* name, const std::string& text) {
    fake_.Get<platform::LRESULT(const char*, bool, uint32_t, const std::string&)>("FakeBridgeSendText")(name, false, 0,
                                                                                                        text);
  }
  void SidText(const char* name, uint32_t sid, const std::string& text) {
    fake_.Get<platform::LRESULT(const char*, bool, uint32_t, const std::string&)>("FakeBridgeSendText")(name, true, sid,
                                                                                                        text);
  }
  void Flag(const char* name, bool flag) {
    fake_.Get<platform::LRESULT(const char*, bool)>("FakeBridgeSendFlag")(name, flag);
  }
  void Login(const std::string& error) {
    fake_.Get<platform::LRESULT(const std::string&)>("FakeBridgeSendLogin")(error);
  }
  void Register(const std::string& error, uint32_t uid) {
    fake_.Get<platform::LRESULT(const std::string&, uint32_t)>("FakeBridgeSendRegister")(error, uid);
  }
  void SockError() { fake_.Get<platform::LRESULT(const char*)>("FakeBridgeSendNone")("SockError"); }

  std::string File(const std::string& relative) {
    std::ifstream in(home_ / relative, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  static std::string SelfStatus(int state, uint32_t uid, const std::string& extra = "") {
    return "<Cmd>SELFSTATUS</Cmd>\n" + E("ONLINESTATE", std::to_string(state)) + E("NICKNAME", "bob") +
           E("UID", std::to_string(uid)) + E("IP", "3221225985") + E("SERVERPORT", "30701") + E("LEVEL", "2") +
           E("ACCOUNT", "4096") + E("SearchCGI", "http://search.example/q") +
           E("Md5SearchCGI", "http://search.example/m") + extra;
  }
  static std::string Relayed(uint32_t uid, const std::string& inner) {
    return "<Cmd>MSG</Cmd>\n" + E("UID", std::to_string(uid)) + E("MSG", inner);
  }

  testsupport::TempDir home_;
  testsupport::MessageBoxes boxes_;
  BridgeBinding bridge_{kBridgeFolder, boxes_};
  testsupport::SharedLibrary fake_{kBridgeFolder + "/VornUI2VornSvr.so"};
  UiMessageTable messages_;
  VornAppState app_;
  FrameLinkState frame_;
  RecordedWindows windows_;
  RecordedSound sound_;
  RemoteUISettings remote_;
  uitest::MemoryKeeper keeper_;
  MessageHandlerTable table_{app_.closing};
  AnswerRegistry answers_{messages_, [](platform::MessageHandler h) { return platform::CreateMessageReceiver(h); }};
  std::unique_ptr<ServiceStateHandlers> state_;
  std::unique_ptr<AccountMessageHandlers> account_;
  std::unique_ptr<ServerBroadcastHandler> broadcast_;
  platform::HWND frameWindow_ = 0;
};

// ---- The service's state ----

TEST_F(FrameHandlersTest, TheFirstLogInRunsOnceAndReportsOnce) {
  // Logged in without a user id: the flag, but no first log-in.
  Text("GetSelfStatus", SelfStatus(128, 0));
  EXPECT_TRUE(app_.loggedIn);
  EXPECT_TRUE(bridge_.LoggedIn());
  EXPECT_EQ(windows_.Count("broadcast"), 0u);
  EXPECT_FALSE(frame_.firstLoginDone);

  std::filesystem::create_directories(home_ / "cache");
  std::ofstream(home_ / "cache/old.html") << "x";
  Text("GetSelfStatus", SelfStatus(128, 5, E("BadFileNum", "2")));
  Text("GetSelfStatus", SelfStatus(128, 5, E("BadFileNum", "2")));
  EXPECT_EQ(windows_.Count("broadcast"), 1u);
  EXPECT_EQ(windows_.Count("neighbours"), 1u);
  EXPECT_EQ(windows_.Count("warning:"), 1u) << "the sensitive-files warning shows once per run";
  EXPECT_EQ(windows_.Count("restore-tasks"), 1u);
  EXPECT_EQ(windows_.Calls("history:"), std::vector<std::string>{"history:5,History"});
  EXPECT_EQ(windows_.Calls("form:"),
            std::vector<std::string>{"form:online=1&nick=bob&UID=5&IP=192%2E0%2E2%2E1&port=30701&level=2&account=4096"
                                     "&vorn_version=OrvikVorn+2009%2E3%2E26"});
  EXPECT_EQ(windows_.Count("set-timer:7,3400"), 1u);
  EXPECT_FALSE(std::filesystem::exists(home_ / "cache/old.html"));
  // The new user restarts every task once.
  EXPECT_EQ(windows_.Count("restart-tasks"), 1u);
  EXPECT_EQ(app_.userId, 5u);
}

// The administrators' console is offered while the service reports the user logged in and named
// an administrator by the user server, and no longer once either changes.
TEST_F(FrameHandlersTest, TheAdministratorFlagFollowsTheOwnStatus) {
  EXPECT_FALSE(OffersContentCheckConsole(app_));
  Text("GetSelfStatus", SelfStatus(128, 5, E("ADMIN", "1")));
  EXPECT_TRUE(app_.administrator);
  EXPECT_TRUE(OffersContentCheckConsole(app_));
  Text("GetSelfStatus", SelfStatus(128, 5));
  EXPECT_FALSE(app_.administrator) << "a log-in as a user who is none";
  Text("GetSelfStatus", SelfStatus(128, 5, E("ADMIN", "1")));
  Text("GetSelfStatus", SelfStatus(256, 5, E("ADMIN", "1")));
  EXPECT_FALSE(app_.administrator) << "not logged in";
  EXPECT_FALSE(OffersContentCheckConsole(app_));
}

TEST_F(FrameHandlersTest, OwnStatesShowTheirLinesAndTheLogInEndsTheAnimation) {
  const std::vector<std::pair<int, std::string>> lines = {
      {0, GBK("网络出错，或者尚在登录中")},
      {1, GBK("正在尝试登录...请您稍候")},
      {256, GBK("正在重试登入，请您耐心等待。")},
      {257, GBK("正在认证服务，一切正常。")},
  };
  for (const auto& [state, line] : lines) {
    windows_.calls.clear();
    app_.loggedIn = true;
    Text("GetSelfStatus", SelfStatus(state, 5));
    EXPECT_EQ(windows_.Calls("status:"), std::vector<std::string>{"status:" + line}) << state;
    EXPECT_FALSE(app_.loggedIn);
    EXPECT_FALSE(bridge_.LoggedIn()) << "the wrappers about other users wait for the log-in";
  }
  windows_.calls.clear();
  Text("GetSelfStatus", SelfStatus(77, 5));
  EXPECT_TRUE(windows_.Calls("status:").empty());
  EXPECT_EQ(app_.selfStatus.onlineState, 77);

  // Logging in: the animation ends; the tray shows online unless a message waits.
  frame_.loggingIn = true;
  windows_.blinking = {1};
  Text("GetSelfStatus", SelfStatus(128, 5));
  EXPECT_EQ(windows_.Count("kill-timer:0"), 1u);
  EXPECT_EQ(windows_.Count("tray-online:"), 0u);
  frame_.loggingIn = true;
  windows_.blinking.clear();
  Text("GetSelfStatus", SelfStatus(128, 5));
  EXPECT_EQ(windows_.Calls("tray-online:"), std::vector<std::string>{"tray-online:1"});
}

TEST_F(FrameHandlersTest, AnswersBeforeThePanesOrWhileClosingChangeNothing) {
  windows_.panes = false;
  Text("GetSelfStatus", SelfStatus(128, 5));
  EXPECT_FALSE(app_.loggedIn);
  EXPECT_TRUE(windows_.calls.empty());

  windows_.panes = true;
  app_.closing.Set();
  Text("GetSelfStatus", SelfStatus(128, 5));
  SockError();
  Text("Chat", Relayed(9, E("MsgTp", "Chat") + E("Cnt", "hi")));
  Text("OnServerBrocastMsg", E("MSGTYPE", "NEWS") + E("MSGVALUE", "x"));
  EXPECT_TRUE(windows_.calls.empty());
  EXPECT_TRUE(sound_.played.empty());
  EXPECT_FALSE(std::filesystem::exists(home_ / "Chat/SysMsg.txt"));
}

TEST_F(FrameHandlersTest, SearchAddressesAreHandedOnWhenTheyChange) {
  Text("GetSelfStatus", SelfStatus(1, 5));
  Text("GetSelfStatus", SelfStatus(1, 5));
  EXPECT_EQ(windows_.Calls("search-url:"), std::vector<std::string>{"search-url:http://search.example/q"});
  EXPECT_EQ(windows_.Count("md5-url:"), 1u);
  // An empty address is handed on with every answer.
  Text("GetSelfStatus", "<ONLINESTATE>1</ONLINESTATE>\n");
  Text("GetSelfStatus", "<ONLINESTATE>1</ONLINESTATE>\n");
  EXPECT_EQ(windows_.Calls("search-url:"),
            (std::vector<std::string>{"search-url:http://search.example/q", "search-url:", "search-url:"}));
}

TEST_F(FrameHandlersTest, TwoSockErrorsWithinFiveSecondsRestartTheServiceOnce) {
  app_.userId = 5;
  SockError();
  SockError();
  EXPECT_EQ(windows_.Count("end-service"), 1u);
  EXPECT_EQ(windows_.Count("start-service"), 1u);
  EXPECT_EQ(windows_.Count("set-timer:3,5000"), 1u);
  EXPECT_EQ(windows_.Count("set-timer:0,500"), 1u);
  EXPECT_EQ(windows_.Calls("status:"), std::vector<std::string>{"status:" + GBK("后台正在启动中,请稍候...")});
  EXPECT_EQ(app_.selfStatus.onlineState, 256);
  EXPECT_EQ(app_.userId, 0u);
  EXPECT_TRUE(frame_.loggingIn);

  // Timer 3 lifts the guard and stops (it has nothing more to do until the next lost link): the
  // next one restarts again and sets it again; a service that is not running is only started.
  state_->OnRestartGuardTimer();
  EXPECT_EQ(windows_.Count("kill-timer:3"), 1u);
  windows_.serviceRunning = false;
  SockError();
  EXPECT_EQ(windows_.Count("end-service"), 1u);
  EXPECT_EQ(windows_.Count("start-service"), 2u);
  EXPECT_EQ(windows_.Count("set-timer:3,5000"), 2u);

  // The next logged-in answer restarts every download task.
  Text("GetSelfStatus", SelfStatus(128, 5));
  EXPECT_EQ(windows_.Count("restart-tasks"), 1u);
}

TEST_F(FrameHandlersTest, ASockErrorWhileClosingEndsTheServiceAndStartsNone) {
  app_.closing.Set();
  state_->OnSockError();  // the handler itself: the close path may already run
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"set-timer:3,5000", "end-service"}));
}

// A page that asks: records what the registry hands it.
class AskingPage : public AnswerReceiver {
 public:
  AskingPage(AnswerRegistry& answers, unsigned subscriptions = AnswerRegistry::kOwnAnswers)
      : ticket(answers.Register(*this, subscriptions)) {}
  void OnDirList(std::string answer) override { received.push_back("dir:" + answer); }
  void OnUserInfo(const std::vector<UserInfoItem>& users) override {
    received.push_back("users:" + std::to_string(users.size()));
  }
  void OnFoundUsers(const std::vector<UserInfoItem>& users) override {
    received.push_back("found:" + std::to_string(users.size()));
  }
  void OnFileMd5(const std::string& answer) override { received.push_back("md5:" + answer); }
  void OnServiceStatus(const std::vector<UploadItem>& items, int kind) override {
    received.push_back("status:" + std::to_string(kind) + "," + std::to_string(items.size()));
  }
  AnswerRegistry::Ticket ticket;
  std::vector<std::string> received;
};

TEST_F(FrameHandlersTest, ListingsAndDigestsGoOnlyToTheLivePageThatAsked) {
  AskingPage downloadList(answers_);
  AskingPage folderPage(answers_);
  const std::string listing = Relayed(7, E("MsgTp", "AckDir") + "<DirList/>");
  SidText("ListDir", downloadList.ticket.Id(), listing);
  SidText("ListDir", folderPage.ticket.Id(), listing);
  const std::string digest = Relayed(7, E("MsgTp", "AckFileMd5") + E("Md5", std::string(32, 'a')));
  SidText("AckFileMd5", folderPage.ticket.Id(), digest);
  EXPECT_EQ(downloadList.received, std::vector<std::string>{"dir:" + listing});
  EXPECT_EQ(folderPage.received, (std::vector<std::string>{"dir:" + listing, "md5:" + digest}));

  // A SID that names no page (closed, never made, or 0) is dropped.
  uint32_t gone = 0;
  {
    AskingPage closed(answers_);
    gone = closed.ticket.Id();
  }
  for (const uint32_t sid : {gone, gone + 1000, 0u}) {
    SidText("ListDir", sid, listing);
    SidText("AckFileMd5", sid, digest);
  }
  EXPECT_EQ(downloadList.received.size(), 1u);
  EXPECT_EQ(folderPage.received.size(), 2u);
}

TEST_F(FrameHandlersTest, TransferListsReachTheirViews) {
  AskingPage statusPage(answers_, AnswerRegistry::kServiceStatus);
  AskingPage otherPage(answers_);
  const std::string items = "<ITEMS><1>" + E("UID", "3") + E("SPEED", "1.50K/S") + "</1><2>" + E("UID", "4") +
                            E("SPEED", "1.50K/S") + "</2></ITEMS>\n";
  Text("GetFtpStatus", items);
  Text("GetFtpStatus", "<ITEMS/>\n");
  Text("GetQueueStatus", items);
  Text("GetDownloadState", "<DSTATES><a/><b/></DSTATES>\n");
  Text("TaskOver", E("LOCALPATH", "/d/x.bin") + E("STATE", "1"));
  SidText("StopDownload", 3, "<Cmd>STOPDOWNLOAD</Cmd>\n");
  EXPECT_EQ(windows_.calls,
            (std::vector<std::string>{"upload:" + GBK("上传总速率: ") + "3K/S|" + GBK("上传人数: ") + "2",
                                      "upload:" + GBK("上传总速率: ") + "0K/S|" + GBK("上传人数: ") + "0",
                                      "download-states:2", "task-over:/d/x.bin"}));
  // The status lists go to the pages that asked for them.
  EXPECT_EQ(statusPage.received, (std::vector<std::string>{"status:0,2", "status:0,0", "status:1,2"}));
  EXPECT_TRUE(otherPage.received.empty());
  // Without the views (and without a status page) the answers are dropped.
  windows_.calls.clear();
  windows_.downloadView = false;
  statusPage.ticket.Reset();
  Text("GetFtpStatus", items);
  Text("GetQueueStatus", items);
  Text("GetDownloadState", "<DSTATES><a/></DSTATES>\n");
  Text("TaskOver", E("LOCALPATH", "/d/x.bin"));
  EXPECT_TRUE(windows_.calls.empty());
  EXPECT_EQ(statusPage.received.size(), 3u);
}

TEST_F(FrameHandlersTest, TheUpdateHandOverClosesTheProgramInOrder) {
  Text("WM_NewVersion", "<Cmd>NewVersion</Cmd>\n");
  EXPECT_TRUE(frame_.updatePending);
  EXPECT_TRUE(windows_.calls.empty());
  SidText("WM_NewVersion", 0, "<Cmd>CLOSE</Cmd>\n" + E("TEXT", GBK("vorn即将重起以完成自动更新")));
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"close-for-update"});
}

// ---- Accounts and people ----

TEST_F(FrameHandlersTest, LogInAnswers) {
  Login(GBK("密码错误"));
  EXPECT_EQ(Calls(), std::vector<std::string>{"SetRequestSelfState(0)"});
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"kill-timer:0", "tray-online:0",
                                                      "box:" + GBK("提示") + "|" + GBK("密码不正确，请重新登录"),
                                                      "status:" + GBK("密码不正确，您尚未登录"), "login-dialog"}));
  Calls().clear();
  windows_.calls.clear();
  Login(GBK("无法连接用户服务器..."));
  EXPECT_EQ(Calls(), std::vector<std::string>{"SetRequestSelfState(0)"});
  EXPECT_EQ(windows_.calls,
            (std::vector<std::string>{"box:" + GBK("提示") + "|" + GBK("无法连接用户服务器,可能您的网络出了问题"),
                                      "status:" + GBK("无法连接用户服务器..."), "tray-online:0"}));
  for (const std::string& other : {std::string(), GBK("登录失败")}) {
    Calls().clear();
    windows_.calls.clear();
    Login(other);
    EXPECT_EQ(Calls(), std::vector<std::string>{"SetRequestSelfState(1)"});
    EXPECT_TRUE(windows_.calls.empty());
  }
}

TEST_F(FrameHandlersTest, RegistrationLogsInWithTheStoredPasswordAndKeepsTheProfile) {
  std::ofstream(home_ / "config.xml") << "<Configuration>\n"
                                      << E("Pwd", testsupport::DefaultCodec().Encode("s3cret")) << "</Configuration>\n";
  std::filesystem::create_directories(home_ / "UserInfo");
  std::ofstream(home_ / "UserInfo/tmp_reg.vrx") << "profile";
  Register("", 80001);
  EXPECT_EQ(Calls(), std::vector<std::string>{"LoginByID(80001,s3cret)"});
  EXPECT_EQ(windows_.calls,
            (std::vector<std::string>{
                "blink:0", "box:" + GBK("注册成功") + "|" + GBK("祝贺! 注册成功了! 您的Vorn号为 ") + "\n\t80001",
                "own-status"}));
  EXPECT_EQ(app_.userId, 80001u);
  EXPECT_EQ(app_.selfStatus.uid, 80001u);
  EXPECT_EQ(app_.selfStatus.onlineState, 1);
  EXPECT_EQ(app_.selfStatus.level, 1);
  EXPECT_EQ(app_.selfStatus.account, 4096u);
  EXPECT_EQ(File("UserInfo/80001.vrx"), "profile");
  EXPECT_FALSE(std::filesystem::exists(home_ / "UserInfo/tmp_reg.vrx"));

  const std::vector<std::pair<std::string, std::string>> reasons = {
      {"server error; email exists", GBK("服务器出错")},
      {"email exists", GBK("此邮箱地址已被注册过")},
      {"busy", "busy"},
  };
  for (const auto& [error, reason] : reasons) {
    windows_.calls.clear();
    Register(error, 0);
    EXPECT_EQ(windows_.calls, std::vector<std::string>{"box:" + GBK("注册失败") + "|" + GBK("注册失败了...原因是: ") +
                                                       reason + GBK("\n请重试一次 ")})
        << error;
  }
}

// Where the keyring kept the registration's password, the log-in after the answer takes it from
// there and never reads a password back from config.xml; the kept password is gone afterwards,
// and a failed registration drops it too.
TEST_F(FrameHandlersTest, RegistrationLogsInWithTheKeptPasswordWithoutReadingOneBackFromAFile) {
  std::ofstream(home_ / "config.xml") << "<Configuration>\n"
                                      << E("Pwd", testsupport::DefaultCodec().Encode("from-file"))
                                      << "</Configuration>\n";
  ASSERT_TRUE(keeper_.Keep("typed-secret"));
  Register("", 80002);
  EXPECT_EQ(Calls(), std::vector<std::string>{"LoginByID(80002,typed-secret)"});
  EXPECT_FALSE(keeper_.has) << "taken once";

  ASSERT_TRUE(keeper_.Keep("typed-secret"));
  Register("email exists", 0);
  EXPECT_FALSE(keeper_.has) << "a failed registration leaves no password behind";
}

TEST_F(FrameHandlersTest, AccountChangesAndFriendsAnswerInABox) {
  struct Case {
    const char* message;
    bool flag;
    std::string box;
  };
  const std::vector<Case> cases = {
      {"ChgName", true, GBK("修改昵称结果") + "|" + GBK("昵称修改成功!")},
      {"ChgName", false, GBK("修改昵称结果") + "|" + GBK("昵称修改失败...")},
      {"ChgPwd", true, GBK("修改密码结果") + "|" + GBK("密码修改成功!")},
      {"ChgPwd", false, GBK("修改密码结果") + "|" + GBK("密码修改失败...")},
      {"UpdateQA", true, GBK("修改结果") + "|" + GBK("密码问题、密码答案修改成功!")},
      {"UpdateQA", false, GBK("修改结果") + "|" + GBK("密码问题、密码答案修改失败...")},
  };
  for (const Case& c : cases) {
    windows_.calls.clear();
    Flag(c.message, c.flag);
    EXPECT_EQ(windows_.calls, std::vector<std::string>{"box:" + c.box}) << c.message;
  }
  windows_.calls.clear();
  SidText("AddFriend", 4711, "<Cmd>ADDFRIEND</Cmd>\n<Success/>\n");
  SidText("AddFriend", 4711, "<Cmd>ADDFRIEND</Cmd>\n<Err/>\n");
  EXPECT_EQ(windows_.calls,
            (std::vector<std::string>{"reload-friends:4711",
                                      "box:" + GBK("添加结果") + "|" + GBK("添加好友 ") + "4711" + GBK(" 成功！"),
                                      "box:" + GBK("添加结果") + "|" + GBK("添加失败，可能您已经添加了该好友")}));
}

// The make-seed dialog only says its request was sent; the seed server's verdict, when the
// service's answer arrives, is shown in a box of its own.
TEST_F(FrameHandlersTest, TheSeedServersAnswerToANewSeedIsShown) {
  const std::string caption = GBK("操作结果") + "|";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<Cmd>NEWSEED</Cmd>\n<SID>10001</SID>\n<Success/>\n", caption + GBK("种子制作成功，服务器已接受")},
      {"<Cmd>NEWSEED</Cmd>\n<SID>10001</SID>\n<Err>" + GBK("创建种子失败") + "</Err>\n", caption + GBK("创建种子失败")},
      {"<Cmd>NEWSEED</Cmd>\n<SID>10001</SID>\n<Err/>\n", caption + GBK("创建种子失败")},
      {"<Cmd>NEWSEED</Cmd>\n", caption + GBK("创建种子失败")},
  };
  for (const auto& [answer, box] : cases) {
    windows_.calls.clear();
    Text("NewSeed", answer);
    EXPECT_EQ(windows_.calls, std::vector<std::string>{"box:" + box}) << answer;
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(FrameHandlersTest, UserListsAndTheOnlineCount) {
  const std::string list = E("OnlineNum", "11") + "<InfoList><5/><6/></InfoList>\n";
  SidText("FindNeighbor", 1, E("OnlineNum", "10") + "<InfoList><5/></InfoList>\n");
  EXPECT_TRUE(windows_.calls.empty()) << "10 online and the start-up request change nothing";
  EXPECT_EQ(app_.onlineServerCount, 0u);
  SidText("FindNeighbor", 1, list);
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"online:" + GBK("在线:") + "11"});
  EXPECT_EQ(app_.onlineServerCount, 11u);
  windows_.calls.clear();
  SidText("FindNeighbor", 0, list);
  Text("FindPublicIPUser", list);
  Text("FindGoodSite", list);
  Text("FindManagerSite", list);
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"online:" + GBK("在线:") + "11", "users:0,2", "users:1,2",
                                                      "users:2,2", "users:3,2"}));
  windows_.calls.clear();
  windows_.leftView = false;
  windows_.bottomView = false;
  SidText("FindNeighbor", 0, list);
  Text("FindGoodSite", list);
  EXPECT_TRUE(windows_.calls.empty());
}

TEST_F(FrameHandlersTest, UserInformationGoesToTheFriendsPageOrTheLivePageThatAsked) {
  AskingWindow friendsPage([](platform::UINT, platform::LPARAM) { return std::string("other"); });
  AskingPage chat(answers_);
  windows_.friendsPage = friendsPage.Handle();
  const std::string answer = "<InfoList><5><Name>a</Name></5><6/></InfoList>\n";
  SidText("RequestUserInfo", friendsPage.Handle(), answer);
  SidText("RequestUserInfo", chat.ticket.Id(), answer);
  SidText("RequestUserInfo", chat.ticket.Id() + 1000, answer);
  SidText("RequestUserInfo", 0, answer);
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"user-info:2"});
  EXPECT_TRUE(friendsPage.received.empty());
  EXPECT_EQ(chat.received, std::vector<std::string>{"users:2"});

  // A window handle that is no registered page (as the chat window and the peer-info pop-up were
  // once) gets nothing: every window that asks has its id in the registry.
  AskingWindow popUp([](platform::UINT, platform::LPARAM) { return std::string("message"); });
  SidText("RequestUserInfo", popUp.Handle(), answer);
  EXPECT_TRUE(popUp.received.empty());
  EXPECT_EQ(chat.received, std::vector<std::string>{"users:2"});
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"user-info:2"});
}

TEST_F(FrameHandlersTest, UserSearchesGoToTheOpenFindUsersDialogByItsId) {
  AskingPage dialog(answers_);
  AskingPage other(answers_);
  const std::string users = "<InfoList><5/><6/></InfoList>\n";
  SidText("FindUsers", 3, users);
  const std::string found = "<USERS><Item>" + E("UID", "5") + "</Item></USERS>\n";
  Text("FindUser", found);
  EXPECT_TRUE(dialog.received.empty()) << "no find-users dialog is open";
  app_.findUsersWindow = dialog.ticket.Id();
  SidText("FindUsers", 3, users);
  Text("FindUser", found);
  EXPECT_EQ(dialog.received, (std::vector<std::string>{"found:2", "found:1"}));
  EXPECT_TRUE(other.received.empty());
  // A dialog that closed without clearing its id gets nothing more.
  dialog.ticket.Reset();
  SidText("FindUsers", 3, users);
  EXPECT_EQ(dialog.received.size(), 2u);
}

TEST_F(FrameHandlersTest, ChatIsQueuedAsKindZeroAndFriendNoticesAsKindOneAndLogged) {
  const std::string chat = Relayed(9, E("MsgTp", "Chat") + E("Cnt", "hi") + E("Tm", "12:00"));
  Text("Chat", chat);
  windows_.chatWindows = {9};
  Text("Chat", chat);
  Text("Chat", "");
  Text("Chat", "<Cmd>MSG</Cmd>\n<UID></UID>\n" + E("MSG", E("Cnt", "hi")));
  EXPECT_EQ(windows_.Calls("pending:"), (std::vector<std::string>{"pending:0|" + chat}));
  EXPECT_EQ(windows_.Count("chat-window:9"), 1u);
  EXPECT_EQ(sound_.played, (std::vector<std::string>{"msg.wav", "msg.wav"}));

  // The notice names its sender (9): a content without an id gets his in front.
  const std::string content = GBK("张三已经把您加为好友了");
  const std::string named = "[000009] " + content;
  windows_.calls.clear();
  sound_.played.clear();
  Text("BeAddedFriend", Relayed(9, E("MsgTp", "Notice") + E("Cnt", content) + E("Tm", "2009-3-26 8:05")));
  Text("BeAddedFriend", Relayed(9, E("MsgTp", "Notice") + E("Cnt", "") + E("Tm", "x")));
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"pending:1|" + named + "\n2009-3-26 8:05"});
  EXPECT_EQ(sound_.played, std::vector<std::string>{"system.wav"});
  EXPECT_EQ(File("Chat/SysMsg.txt"), GBK(" ===== 加好友消息 ===== ") + FormatDateTime(1238000000) + "\r\n" + named +
                                         "\r\n2009-3-26 8:05\r\n\r\n");

  // A notice from 10002 that writes another user's id: the pop-up would look up and add 10003.
  windows_.calls.clear();
  Text("BeAddedFriend", Relayed(10002, E("MsgTp", "Notice") + E("Cnt", "[10003]" + GBK(" 小红 把您加为好友!")) +
                                           E("Tm", "2009-3-26 8:06")));
  ASSERT_EQ(windows_.calls.size(), 1u);
  const std::string queued = windows_.calls[0].substr(std::string("pending:1|").size());
  EXPECT_EQ(queued, "[010002]" + GBK(" 小红 把您加为好友!") + "\n2009-3-26 8:06");
  EXPECT_EQ(PeerIdOfNotice(queued), 10002u);
  EXPECT_EQ(PendingPeerMessages::SenderOf(queued, PendingPeerMessages::kFriendNotice), 10002u);
}

TEST_F(FrameHandlersTest, ForbiddenSoundsStaySilent) {
  app_.settings.options.forbidSound = 1;
  Text("Chat", Relayed(9, E("MsgTp", "Chat") + E("Cnt", "hi")));
  Text("BeAddedFriend", Relayed(9, E("MsgTp", "Notice") + E("Cnt", "c")));
  EXPECT_TRUE(sound_.played.empty());
  EXPECT_EQ(windows_.Count("pending:"), 2u);
}

TEST_F(FrameHandlersTest, PunishmentComesOnlyFromTheServerAndIsAnnouncedOnce) {
  std::ofstream(home_ / "punish.txt") << "marker";
  const std::string punish = Relayed(0, E("MsgTp", "Punish") + E("AdminUID", "10001") + E("why", "spam"));
  // A peer's chat that names the kind is not the server's notice.
  Text("Punish", Relayed(9, E("MsgTp", "Chat") + E("Cnt", "<MSGTYPE>Punish</MSGTYPE>")));
  EXPECT_FALSE(app_.punished);
  EXPECT_TRUE(windows_.calls.empty());

  Text("Punish", punish);
  Text("Punish", punish);
  ASSERT_EQ(windows_.Count("box:"), 1u);
  EXPECT_EQ(windows_.calls[0].rfind(
                "box:-_-#|" + GBK("    很抱歉，由于 ") + "spam" + GBK(" 的原因，您被管理员 ") + "10001", 0),
            0u);
  EXPECT_TRUE(app_.punished);

  // Another kind, or a peer's chat, keeps the punishment and its marker.
  windows_.calls.clear();
  Text("UnPunish", Relayed(0, E("MsgTp", "Chat") + E("Cnt", "<MSGTYPE>UnPunish</MSGTYPE>")));
  Text("UnPunish", Relayed(0, E("MsgTp", "UnPunishX")));
  EXPECT_TRUE(windows_.calls.empty());
  EXPECT_TRUE(app_.punished);
  EXPECT_TRUE(std::filesystem::exists(home_ / "punish.txt"));

  Text("UnPunish", Relayed(0, E("MsgTp", "UnPunish")));
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"box:" + GBK("恭喜") + "|" +
                                                     GBK("管理员已经对您进行了解封，您的所有权限均恢复了。")});
  EXPECT_FALSE(app_.punished);
  EXPECT_FALSE(std::filesystem::exists(home_ / "punish.txt"));
  // Not punished: a further notice to lift it is silent.
  Text("UnPunish", Relayed(0, E("MsgTp", "UnPunish")));
  EXPECT_EQ(windows_.Count("box:"), 1u);
}

TEST_F(FrameHandlersTest, FriendsAndDescriptionsReachTheFriendsPage) {
  Text("AckFriend", Relayed(9, E("MsgTp", "AckFriend") + "<Cnt><11><Name>a</Name></11><12/></Cnt>"));
  Text("AckDescribe", Relayed(9, E("MsgTp", "AckDescribe") + "<Cnt>" + E("Statement", "hello") + "</Cnt>"));
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"friend:11", "friend:12", "describe:hello"}));
  windows_.calls.clear();
  windows_.leftView = false;
  Text("AckFriend", Relayed(9, "<Cnt><11/></Cnt>"));
  Text("AckDescribe", Relayed(9, "<Cnt/>"));
  EXPECT_TRUE(windows_.calls.empty());
}

// ---- Server broadcasts ----

TEST_F(FrameHandlersTest, TheExpiredVersionQuestionClosesOnlyWhenTheUserAgrees) {
  Text("OnServerBrocastMsg", E("MSGTYPE", "CLOSE_VORN_6") + E("MSGVALUE", kVersion));
  Text("OnServerBrocastMsg", E("MSGTYPE", "CLOSE_VORN_6") + E("MSGVALUE", "OrvikVorn 2008.1.1"));
  EXPECT_TRUE(windows_.calls.empty());

  Text("OnServerBrocastMsg", E("MSGTYPE", "CLOSE_VORN_6") + E("MSGVALUE", "OrvikVorn 2009.4.1"));
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"ask:" + GBK("VornTibo提示")});
  windows_.calls.clear();
  windows_.answerOk = true;
  Text("OnServerBrocastMsg", E("MSGTYPE", "CLOSE_VORN_6") + E("MSGVALUE", "OrvikVorn 2009.4.1"));
  EXPECT_EQ(windows_.calls,
            (std::vector<std::string>{"ask:" + GBK("VornTibo提示"),
                                      "open:" + remote_.Get("WEBROOTURL1") + "download.html", "close"}));
  EXPECT_FALSE(std::filesystem::exists(home_ / "Chat/SysMsg.txt"));
}

TEST_F(FrameHandlersTest, BroadcastsRewriteTheRemoteSettingsAndShowTheirPages) {
  std::filesystem::create_directories(home_ / "Doc");
  std::ofstream(home_ / "Doc/configInfo8.vrx") << E("TOOLBARADURL1", "http://old.example/") << E("OUREMAIL", "a@b.cd");
  Text("OnServerBrocastMsg", E("MSGTYPE", "TOOLBARADURL1") + E("MSGVALUE", "http://ads.example/new.html"));
  Text("OnServerBrocastMsg", E("MSGTYPE", "TOOLBARADURL2") + E("MSGVALUE", "javascript:alert(1)"));
  Text("OnServerBrocastMsg", E("MSGTYPE", "TODAYINTRODUCE0") + E("MSGVALUE", "today"));
  Text("OnServerBrocastMsg", E("MSGTYPE", "OUREMAIL") + E("MSGVALUE", ""));
  Text("OnServerBrocastMsg", E("MSGTYPE", "BROURL") + E("MSGVALUE", "http://example.com/news.html"));
  Text("OnServerBrocastMsg", E("MSGTYPE", "BROCONTENT") + E("MSGVALUE", "$news$#http://example.com#"));
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"top-ad:http://ads.example/new.html", "introduce:today",
                                                      "page-popup:http://example.com/news.html",
                                                      "text-popup:$news$#http://example.com#"}));
  const std::string settings = File("Doc/configInfo8.vrx");
  EXPECT_NE(settings.find("<TOOLBARADURL1>http://ads.example/new.html</TOOLBARADURL1>"), std::string::npos);
  EXPECT_EQ(settings.find("old.example"), std::string::npos);
  EXPECT_EQ(settings.find("javascript"), std::string::npos);
  EXPECT_NE(settings.find("<TODAYINTRODUCE0>today</TODAYINTRODUCE0>"), std::string::npos);
  EXPECT_EQ(settings.find("a@b.cd"), std::string::npos) << "an empty value is written too";
}

// A broadcast value with element text stored as it stands would end its element and write any
// other key, and the next start would load pages from the address it names.
TEST_F(FrameHandlersTest, ABroadcastValueWithElementTextWritesNoOtherKey) {
  std::filesystem::create_directories(home_ / "Doc");
  const std::string before = E("STARTAD", "\\flash\\vorn.swf") + E("OUREMAIL", "a@b.cd");
  std::ofstream(home_ / "Doc/configInfo8.vrx") << before;
  const std::string evil = "<WEBROOTURL1>http://evil.example/</WEBROOTURL1><JOBURL>http://evil.example/?q=</JOBURL>";
  for (const char* type : {"STARTAD", "OUREMAIL", "NEWVERDLDURL", "TOOLBARADURL2"}) {
    Text("OnServerBrocastMsg",
         E("MSGTYPE", type) + E("MSGVALUE", std::string("x</") + type + ">" + evil + "<" + type + ">"));
  }
  Text("OnServerBrocastMsg", E("MSGTYPE", "TOOLBARADURL1") +
                                 E("MSGVALUE", "http://ads.example/a.html</TOOLBARADURL1>" + evil + "<TOOLBARADURL1>"));
  Text("OnServerBrocastMsg",
       E("MSGTYPE", "TODAYINTRODUCE0") + E("MSGVALUE", "$a$#http://a.example/#</TODAYINTRODUCE0>" + evil));
  EXPECT_EQ(windows_.calls, std::vector<std::string>{});
  EXPECT_EQ(File("Doc/configInfo8.vrx"), before);

  // What the next start reads from the file.
  RemoteUISettings next;
  next.ApplySettingsFile(File("Doc/configInfo8.vrx"));
  EXPECT_EQ(next.Get("WEBROOTURL1"), RemoteUISettings::Defaults().at("WEBROOTURL1"));
  EXPECT_EQ(next.Get("JOBURL"), RemoteUISettings::Defaults().at("JOBURL"));
}

TEST_F(FrameHandlersTest, OnlyShownAndUnknownBroadcastsAreLoggedEachFollowedByAnEmptyLine) {
  Text("OnServerBrocastMsg", E("MSGTYPE", "NEWS") + E("MSGVALUE", "first"));
  Text("OnServerBrocastMsg", E("MSGTYPE", "NEWS") + E("MSGVALUE", ""));
  Text("OnServerBrocastMsg", E("MSGTYPE", "BROURL") + E("MSGVALUE", "not an address"));
  Text("OnServerBrocastMsg", E("MSGTYPE", "TODAYINTRODUCE0") + E("MSGVALUE", "not logged"));
  EXPECT_EQ(windows_.Count("page-popup:"), 0u);
  const std::string header = GBK(" ***** VornTibo 系统消息 ***** ");
  const std::string log = File("Chat/SysMsg.txt");
  EXPECT_EQ(log.substr(0, header.size()), header);
  EXPECT_NE(log.find("\r\nfirst\r\n\r\n" + header), std::string::npos);
  EXPECT_EQ(log.substr(log.size() - 20), "\r\nnot an address\r\n\r\n");
  EXPECT_EQ(log.find("not logged"), std::string::npos);
  EXPECT_EQ(log.find('\n', 0), log.find("\r\n", 0) + 1);
}

}  // namespace
