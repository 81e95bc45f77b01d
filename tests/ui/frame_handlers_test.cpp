// The main frame's handlers of the service's state and of the server's broadcasts, driven the
// way the bridge drives them (frame_handlers_fixture.h). Accounts and people:
// frame_account_handlers_test.cpp.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/answer_words.h"
#include "common/gbk_text.h"
#include "tests/ui/frame_handlers_fixture.h"
#include "ui/views/core/about_box_rules.h"
#include "ui/core/size_time_text.h"

using framehandlers::AskingPage;
using framehandlers::E;
using framehandlers::FrameHandlersTest;
using framehandlers::kVersion;

namespace {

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
  EXPECT_EQ(app_.userId, UserId{5});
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
  app_.userId = UserId{5};
  SockError();
  SockError();
  EXPECT_EQ(windows_.Count("end-service"), 1u);
  EXPECT_EQ(windows_.Count("start-service"), 1u);
  EXPECT_EQ(windows_.Count("set-timer:3,5000"), 1u);
  EXPECT_EQ(windows_.Count("set-timer:0,500"), 1u);
  EXPECT_EQ(windows_.Calls("status:"), std::vector<std::string>{"status:" + GBK("后台正在启动中,请稍候...")});
  EXPECT_EQ(app_.selfStatus.onlineState, 256);
  EXPECT_EQ(app_.userId, UserId{0});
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

// A peer too busy to list a folder answers with the request's id with the busy bit set: the page
// that asked hears it as busy, with the answer's text (which names the folder), never as a
// listing. The bit on an answer that is no busy answer, or on the id of no live page, is dropped,
// as an older program drops every such answer.
TEST_F(FrameHandlersTest, ABusyListingAnswerReachesThePageThatAskedAsBusy) {
  AskingPage page(answers_);
  AskingPage other(answers_);
  const std::string busy = Relayed(7, E("MsgTp", "AckDir") + "<DirList>" + E("RESULT", "BUSY") + "</DirList>");
  const std::string listing = Relayed(7, E("MsgTp", "AckDir") + "<DirList/>");
  const uint32_t bit = answerword::kListingBusySidBit;
  SidText("ListDir", page.ticket.Id() | bit, busy);
  SidText("ListDir", page.ticket.Id() | bit, listing);
  SidText("ListDir", (other.ticket.Id() + 1000) | bit, busy);
  SidText("ListDir", page.ticket.Id(), listing);
  EXPECT_EQ(page.received, (std::vector<std::string>{"busy:" + busy, "dir:" + listing}));
  EXPECT_TRUE(other.received.empty());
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
