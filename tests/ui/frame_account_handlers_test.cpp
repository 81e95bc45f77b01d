// The main frame's handlers of the answers about accounts and people, driven the way the bridge
// drives them (frame_handlers_fixture.h): log-ins and registrations, account changes, user lists
// and searches, chats and friend notices, punishment.

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/text_codec.h"
#include "tests/support/default_keys.h"
#include "tests/ui/frame_handlers_fixture.h"
#include "ui/views/core/pending_peer_messages.h"
#include "ui/core/people_dialog_rules.h"
#include "ui/core/size_time_text.h"

using framehandlers::AskingPage;
using framehandlers::E;
using framehandlers::FrameHandlersTest;
using testsupport::AskingWindow;

namespace {

// ---- Accounts and people ----

TEST_F(FrameHandlersTest, LogInAnswers) {
  // The recorder keeps calls in order, so the comparison also fixes the sequence: the timer and
  // the tray are reset and the box is shown before the log-in dialog opens again.
  Login(GBK("密码错误"));
  EXPECT_EQ(Calls(), std::vector<std::string>{"SetRequestSelfState(0)"});
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"kill-timer:0", "tray-online:0",
                                                      "box:" + GBK("提示") + "|" + GBK("密码不正确，请重新登录"),
                                                      "status:" + GBK("密码不正确，您尚未登录"), "login-dialog"}));
  Calls().clear();
  windows_.calls.clear();
  // An unreachable server doesn't bring the log-in dialog back, since another password would not
  // help. The box has a longer wording than the status line, which repeats the error as it came.
  Login(GBK("无法连接用户服务器..."));
  EXPECT_EQ(Calls(), std::vector<std::string>{"SetRequestSelfState(0)"});
  EXPECT_EQ(windows_.calls,
            (std::vector<std::string>{"box:" + GBK("提示") + "|" + GBK("无法连接用户服务器,可能您的网络出了问题"),
                                      "status:" + GBK("无法连接用户服务器..."), "tray-online:0"}));
  // An empty error and a text the handler doesn't know end the same way: the self state is
  // requested and no window is touched.
  for (const std::string& other : {std::string(), GBK("登录失败")}) {
    Calls().clear();
    windows_.calls.clear();
    Login(other);
    EXPECT_EQ(Calls(), std::vector<std::string>{"SetRequestSelfState(1)"});
    EXPECT_TRUE(windows_.calls.empty());
  }
}

TEST_F(FrameHandlersTest, RegistrationLogsInWithTheStoredPasswordAndKeepsTheProfile) {
  // The file holds the password encoded, and the expected call shows it decoded. Nothing was put
  // in keeper_ here, so the handler has to fall back to this file.
  std::ofstream(home_ / "config.xml") << "<Configuration>\n"
                                      << E("Pwd", testsupport::DefaultCodec().Encode("s3cret")) << "</Configuration>\n";
  std::filesystem::create_directories(home_ / "UserInfo");
  // The profile is stored under a temporary name because the user's id is not known until the
  // answer brings it. Success moves it to "UserInfo/80001.vrx".
  std::ofstream(home_ / "UserInfo/tmp_reg.vrx") << "profile";
  // An empty error with a user id stands for success; the failures below carry an error text and
  // id 0.
  Register("", 80001);
  EXPECT_EQ(Calls(), std::vector<std::string>{"LoginByID(80001,s3cret)"});
  EXPECT_EQ(windows_.calls,
            (std::vector<std::string>{
                "blink:0", "box:" + GBK("注册成功") + "|" + GBK("祝贺! 注册成功了! 您的Vorn号为 ") + "\n\t80001",
                "own-status"}));
  // The handler fills in the new user's own status itself, without a GetSelfStatus answer having
  // come: these values are set as soon as Register returns.
  EXPECT_EQ(app_.userId, UserId{80001});
  EXPECT_EQ(app_.selfStatus.uid, UserId{80001});
  EXPECT_EQ(app_.selfStatus.onlineState, 1);
  EXPECT_EQ(app_.selfStatus.level, 1);
  EXPECT_EQ(app_.selfStatus.account, 4096u);
  EXPECT_EQ(File("UserInfo/80001.vrx"), "profile");
  EXPECT_FALSE(std::filesystem::exists(home_ / "UserInfo/tmp_reg.vrx"));

  // The first text contains both known phrases, and the server error wins, so the order in which
  // the handler looks for them matters. A text it doesn't know, such as "busy", is shown
  // unchanged.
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
  // The file gets a different password from the kept one, so a read from the file would show up as
  // "from-file" in the log-in call.
  std::ofstream(home_ / "config.xml") << "<Configuration>\n"
                                      << E("Pwd", testsupport::DefaultCodec().Encode("from-file"))
                                      << "</Configuration>\n";
  ASSERT_TRUE(keeper_.Keep("typed-secret"));
  Register("", 80002);
  EXPECT_EQ(Calls(), std::vector<std::string>{"LoginByID(80002,typed-secret)"});
  EXPECT_FALSE(keeper_.has) << "taken once";

  // The successful registration above has taken the password, so it is kept again to see whether a
  // failure drops it as well.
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
  // The recorder writes a box as "caption|text". For each message the caption stays the same and
  // the flag picks the text.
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
  // The friend's id 4711 reaches the handler through the SID alone, as the answer's text doesn't
  // name it. A success reloads the friends before the box is shown; an error shows a box and
  // reloads nothing.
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
  // Acceptance needs the <Success/> element. An <Err> with text, an empty <Err/> and an answer
  // with neither element all show the failure text, so an incomplete answer is never announced as
  // accepted.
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
  // Showing the verdict asks nothing further of the bridge.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(FrameHandlersTest, UserListsAndTheOnlineCount) {
  // Eleven users online but two entries in the list, so the expected lines can tell the online
  // count from the number of users handed on.
  const std::string list = E("OnlineNum", "11") + "<InfoList><5/><6/></InfoList>\n";
  SidText("FindNeighbor", 1, E("OnlineNum", "10") + "<InfoList><5/></InfoList>\n");
  EXPECT_TRUE(windows_.calls.empty()) << "10 online and the start-up request change nothing";
  EXPECT_EQ(app_.onlineServerCount, 0u);
  // Eleven is enough for the count to be shown and stored, where ten was not. SID 1 still passes
  // no user list on; the same list with SID 0 below does both.
  SidText("FindNeighbor", 1, list);
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"online:" + GBK("在线:") + "11"});
  EXPECT_EQ(app_.onlineServerCount, 11u);
  windows_.calls.clear();
  SidText("FindNeighbor", 0, list);
  Text("FindPublicIPUser", list);
  Text("FindGoodSite", list);
  Text("FindManagerSite", list);
  // The line is "users:kind,count", with kinds 0 to 3 in the order of the four requests above. All
  // four answers carry OnlineNum, yet the online line appears once, for the neighbours' answer.
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"online:" + GBK("在线:") + "11", "users:0,2", "users:1,2",
                                                      "users:2,2", "users:3,2"}));
  windows_.calls.clear();
  // With the left and bottom views gone, neither the online count nor the lists have a place to
  // go, and the answers are dropped.
  windows_.leftView = false;
  windows_.bottomView = false;
  SidText("FindNeighbor", 0, list);
  Text("FindGoodSite", list);
  EXPECT_TRUE(windows_.calls.empty());
}

TEST_F(FrameHandlersTest, UserInformationGoesToTheFriendsPageOrTheLivePageThatAsked) {
  AskingWindow friendsPage([](platform::UINT, platform::LPARAM) { return std::string("other"); });
  AskingPage chat(answers_);
  // The friends page is recognised by its window handle, not by a registry ticket. Its answer goes
  // through the windows interface as "user-info:2", which is why the window itself receives
  // nothing.
  windows_.friendsPage = friendsPage.Handle();
  const std::string answer = "<InfoList><5><Name>a</Name></5><6/></InfoList>\n";
  SidText("RequestUserInfo", friendsPage.Handle(), answer);
  SidText("RequestUserInfo", chat.ticket.Id(), answer);
  // An id beyond the registered ones and the id 0 name no page. The two answers must vanish
  // without reaching the friends page or the chat.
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
  // SID 3 belongs to neither page. Routing depends on app_.findUsersWindow, which is not set yet,
  // so these first two answers are dropped.
  SidText("FindUsers", 3, users);
  // The single-user search answers in another form: the id stands in a UID element inside an Item,
  // where the list uses the id as the element's name. Both forms end in the same OnFoundUsers
  // call.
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
  // findUsersWindow still holds the old id here. The registry no longer knows it once the ticket
  // is reset, so the answer can't reach a closed dialog.
  SidText("FindUsers", 3, users);
  EXPECT_EQ(dialog.received.size(), 2u);
}

TEST_F(FrameHandlersTest, ChatIsQueuedAsKindZeroAndFriendNoticesAsKindOneAndLogged) {
  const std::string chat = Relayed(9, E("MsgTp", "Chat") + E("Cnt", "hi") + E("Tm", "12:00"));
  Text("Chat", chat);
  // An open chat window for user 9 takes the second message directly, so the queue holds just the
  // first. Both play a sound, while the empty text and the message without a sender id do neither.
  windows_.chatWindows = {UserId{9}};
  Text("Chat", chat);
  Text("Chat", "");
  Text("Chat", "<Cmd>MSG</Cmd>\n<UID></UID>\n" + E("MSG", E("Cnt", "hi")));
  EXPECT_EQ(windows_.Calls("pending:"), (std::vector<std::string>{"pending:0|" + chat}));
  EXPECT_EQ(windows_.Count("chat-window:9"), 1u);
  EXPECT_EQ(sound_.played, (std::vector<std::string>{"msg.wav", "msg.wav"}));

  // The notice names its sender (9): a content without an id gets his in front.
  const std::string content = GBK("张三已经把您加为好友了");
  // The sender's id is padded to six digits, so 9 becomes "[000009]".
  const std::string named = "[000009] " + content;
  windows_.calls.clear();
  sound_.played.clear();
  Text("BeAddedFriend", Relayed(9, E("MsgTp", "Notice") + E("Cnt", content) + E("Tm", "2009-3-26 8:05")));
  // A notice with empty content is dropped whole: no queue entry, no sound and no log entry.
  Text("BeAddedFriend", Relayed(9, E("MsgTp", "Notice") + E("Cnt", "") + E("Tm", "x")));
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"pending:1|" + named + "\n2009-3-26 8:05"});
  EXPECT_EQ(sound_.played, std::vector<std::string>{"system.wav"});
  // The log header carries the fixture's fixed clock, 1238000000, while the time below the text is
  // the notice's own. The log uses "\r\n" where the queued text has "\n".
  EXPECT_EQ(File("Chat/SysMsg.txt"), GBK(" ===== 加好友消息 ===== ") + FormatDateTime(1238000000) + "\r\n" + named +
                                         "\r\n2009-3-26 8:05\r\n\r\n");

  // A notice from 10002 that writes another user's id: the pop-up would look up and add 10003.
  windows_.calls.clear();
  Text("BeAddedFriend", Relayed(10002, E("MsgTp", "Notice") + E("Cnt", "[10003]" + GBK(" 小红 把您加为好友!")) +
                                           E("Tm", "2009-3-26 8:06")));
  ASSERT_EQ(windows_.calls.size(), 1u);
  const std::string queued = windows_.calls[0].substr(std::string("pending:1|").size());
  // The id written in the content is replaced by the relayed sender's: "[10003]" turns into
  // "[010002]" and the rest of the text stays.
  EXPECT_EQ(queued, "[010002]" + GBK(" 小红 把您加为好友!") + "\n2009-3-26 8:06");
  // The pop-up rules and the pending queue each read the id back from the text, so both must
  // arrive at the real sender.
  EXPECT_EQ(PeerIdOfNotice(queued), UserId{10002});
  EXPECT_EQ(PendingPeerMessages::SenderOf(queued, PendingPeerMessages::kFriendNotice), UserId{10002});
}

TEST_F(FrameHandlersTest, ForbiddenSoundsStaySilent) {
  // The option silences the sound alone; both messages are still queued.
  app_.settings.options.forbidSound = 1;
  Text("Chat", Relayed(9, E("MsgTp", "Chat") + E("Cnt", "hi")));
  Text("BeAddedFriend", Relayed(9, E("MsgTp", "Notice") + E("Cnt", "c")));
  EXPECT_TRUE(sound_.played.empty());
  EXPECT_EQ(windows_.Count("pending:"), 2u);
}

TEST_F(FrameHandlersTest, PunishmentComesOnlyFromTheServerAndIsAnnouncedOnce) {
  // The marker file is there from the start, so the checks below can tell which notices leave it
  // and which one removes it.
  std::ofstream(home_ / "punish.txt") << "marker";
  // Sender id 0 marks the server; peers carry their own id.
  const std::string punish = Relayed(0, E("MsgTp", "Punish") + E("AdminUID", "10001") + E("why", "spam"));
  // A peer's chat that names the kind is not the server's notice.
  Text("Punish", Relayed(9, E("MsgTp", "Chat") + E("Cnt", "<MSGTYPE>Punish</MSGTYPE>")));
  EXPECT_FALSE(app_.punished);
  EXPECT_TRUE(windows_.calls.empty());

  Text("Punish", punish);
  // The punished flag set by the first notice keeps the second from opening another box.
  Text("Punish", punish);
  ASSERT_EQ(windows_.Count("box:"), 1u);
  // rfind with position 0 matches only at the start, so this compares the beginning of the box and
  // leaves the rest of its text open.
  EXPECT_EQ(windows_.calls[0].rfind(
                "box:-_-#|" + GBK("    很抱歉，由于 ") + "spam" + GBK(" 的原因，您被管理员 ") + "10001", 0),
            0u);
  EXPECT_TRUE(app_.punished);

  // Another kind, or a peer's chat, keeps the punishment and its marker.
  windows_.calls.clear();
  Text("UnPunish", Relayed(0, E("MsgTp", "Chat") + E("Cnt", "<MSGTYPE>UnPunish</MSGTYPE>")));
  // The kind must match exactly: "UnPunishX" merely begins with the right word and lifts nothing.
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
  // The count still includes the box from the lifting above, so 1 means the repeated notice added
  // none.
  EXPECT_EQ(windows_.Count("box:"), 1u);
}

TEST_F(FrameHandlersTest, FriendsAndDescriptionsReachTheFriendsPage) {
  // Each child of Cnt is one friend, with the id as the element's name, and is handed on
  // separately and in order. An entry without a name, such as <12/>, counts too.
  Text("AckFriend", Relayed(9, E("MsgTp", "AckFriend") + "<Cnt><11><Name>a</Name></11><12/></Cnt>"));
  Text("AckDescribe", Relayed(9, E("MsgTp", "AckDescribe") + "<Cnt>" + E("Statement", "hello") + "</Cnt>"));
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"friend:11", "friend:12", "describe:hello"}));
  windows_.calls.clear();
  // The friends page belongs to the left view; without it both answers are dropped.
  windows_.leftView = false;
  Text("AckFriend", Relayed(9, "<Cnt><11/></Cnt>"));
  Text("AckDescribe", Relayed(9, "<Cnt/>"));
  EXPECT_TRUE(windows_.calls.empty());
}

}  // namespace
