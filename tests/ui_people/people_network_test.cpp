// The account windows on the local network as the run command lays it out (scripts/
// local_network.sh on ports the system picks, alice's and bob's real VornSvr, each in the program
// folder the network prepared): alice's program's main window is made in this process by the
// program's own owner of its windows and linked to her service through the built bridge. A
// nickname changed in the personal-information dialog reaches the user server, comes back in her
// own status and in what bob's service tells of her (what his peer-information pop-up shows); she
// logs in again as bob through the log-in dialog; and a new account registered through the
// registration dialog (opened from the log-in dialog) is logged in. A group renamed and a friend
// moved in alice's program survive a restart of her service and her program. Bob's program, made
// here over his folder, opens the pop-up of alice's "someone added you" notice from the tray, and
// its information button shows what bob's service tells of alice. Alice and bob chat both ways,
// bob through his desktop program started as the run command starts it (driven with xdotool), and
// alice finds bob by his id and by his nickname in the find-users dialog.

#include <sys/socket.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "tests/service/command_test_support.h"
#include "tests/support/desktop_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_layout.h"
#include "tests/ui_people/local_program.h"
#include "ui/app/frame_tray.h"
#include "ui/app/main_frame.h"
#include "ui/core/friend_file.h"
#include "ui/people/core/user_profile.h"
#include "ui/people/login_dlg.h"
#include "ui/people/add_friend_dlg.h"
#include "ui/people/add_group_dlg.h"
#include "ui/people/friend_controls.h"
#include "ui/people/friend_dialogs.h"
#include "ui/people/peer_info_dlg.h"
#include "ui/people/people_link.h"
#include "ui/people/personal_info_dlg.h"
#include "ui/people/register_dlg.h"
#include "ui/people/rename_group_dlg.h"
#include "ui/people/chat_dlg.h"
#include "ui/people/find_users_dlg.h"
#include "ui/people/myvorn_page.h"
#include "ui/people/core/chat_layout.h"
#include "ui/people/core/friend_tree_rules.h"
#include "ui/views/left_view.h"
#include "ui/skin/wx_text.h"
// Last: the X headers define names (None, Bool) that the headers above use.
#include "tests/support/x11_windows.h"

namespace {

namespace fs = std::filesystem;
using peopletest::BoxCloser;
using peopletest::Bridge;
using peopletest::ConnectAsProgram;
using peopletest::LocalProgram;
using peopletest::ProgramHome;
using svcxml::XmlGetValue;
using viewtest::ClickOn;
using viewtest::ModalDriver;
using viewtest::WhenShown;

constexpr int kDeadlineMs = 60000;

std::string Joined(const std::vector<std::string>& boxes) {
  std::string all = "\nboxes:";
  for (const std::string& box : boxes) all += "\n" + box;
  return all;
}

// The name bob's service knows user uid by, asking it as his program's pop-up would ("" while
// it knows none).
std::string NameBobsServiceKnows(commandtest::LinkClient& bob, uint32_t uid) {
  if (!bob.SendCommand("<Cmd>REQUSERINFO</Cmd>\n<SID>7</SID>\n<UIDS><U0>" + std::to_string(uid) + "</U0></UIDS>\n"))
    return {};
  const std::optional<std::string> answer =
      bob.ReceiveMatching([](const std::string& text) { return text.find("REQUSERINFO") != std::string::npos; });
  if (!answer) return {};
  return XmlGetValue(XmlGetValue(XmlGetValue(*answer, "InfoList"), std::to_string(uid)), "Name");
}

using PeopleNetworkTest = peopletest::LocalNetworkTest;

// The pop-up of a notice among the program's windows, null when none is open.
CPeerInfoDlg* OpenPeerInfoPopup() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* popup = dynamic_cast<CPeerInfoDlg*>(window); popup && !popup->IsBeingDeleted()) return popup;
  }
  return nullptr;
}

// Whether a message box is on the screen.
bool BoxOpen() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (dynamic_cast<CSkinMsgBoxDlg*>(window) && window->IsShown() && !window->IsBeingDeleted()) return true;
  }
  return false;
}

// The friend file's groups as "group:uid,uid" lines, in file order.
std::vector<std::string> GroupsIn(FriendFile& file) {
  std::vector<FriendGroup> groups;
  if (!file.LoadFriendGroups(groups)) return {"(unreadable)"};
  std::vector<std::string> lines;
  for (const FriendGroup& group : groups) {
    std::string line = group.name + ":";
    for (const FriendEntry& entry : group.friends) line += ToString(entry.uid) + ",";
    lines.push_back(line);
  }
  return lines;
}

TEST_F(PeopleNetworkTest, AGroupRenamedAndAFriendMovedSurviveARestartOfHerServiceAndProgram) {
  testsupport::RunLayout& run = Run();
  ProgramHome home(Bridge::Built, run.AliceHome());
  BoxCloser& boxes = Boxes();
  ModalDriver& driver = Driver();
  const std::string defaultGroup = GBK("我的好友");
  const std::string friends = GBK("同学");
  const std::string renamed = GBK("老同学");
  const std::vector<std::string> expected{defaultGroup + ":", renamed + ":10002,"};
  const std::string accountCopy = home / "Doc/10001-Friends.txt";
  {
    LocalProgram alice(home, driver);
    ASSERT_TRUE(alice.LinkAndLogIn(10001)) << run.AliceService().Output();
    ViewContext& context = alice.Frame().Context();
    // Bob through the program's add-friend dialog, into the default group.
    WhenShown<CAddFriendDlg> add([&](CAddFriendDlg* dialog) {
      dialog->IdField()->SetValue("10002");
      ClickOn(driver, dialog->AddButton());
    });
    context.pageDialogs.RunDialog(ProgramDialog::AddFriend, nullptr);
    ASSERT_TRUE(add.Done());
    // The service's answer comes up in a box; the next dialog waits until it has gone.
    const std::string added = GBK("添加结果") + "|" + GBK("添加好友 10002 成功！");
    ASSERT_TRUE(driver.RunUntil(
        [&] { return std::find(boxes.boxes.begin(), boxes.boxes.end(), added) != boxes.boxes.end() && !BoxOpen(); },
        kDeadlineMs))
        << run.AliceService().Output() << Joined(boxes.boxes);

    // The group dialogs and the friend file as the my-network page drives them; the file waits
    // out the service's lock in real time (the host's clock stands still).
    FriendFileBoxes fileBoxes(context.boxes);
    platform::Clock realTime;
    FriendFile file(home.ProgramDir(), fileBoxes, realTime);
    PeopleLink link(file, alice.Host().Services().Bridge());
    FriendDialogs dialogs(context, link);
    WhenShown<CAddGroupDlg> addGroup([&](CAddGroupDlg* dialog) {
      dialog->NameField()->SetValue(ToWx(friends));
      ClickOn(driver, dialog->OkButton());
    });
    std::string name;
    ASSERT_TRUE(dialogs.RunAddGroup(nullptr, name));
    ASSERT_TRUE(link.AddGroup(name));
    WhenShown<CRenameGroupDlg> rename([&](CRenameGroupDlg* dialog) {
      dialog->NameField()->SetValue(ToWx(renamed));
      ClickOn(driver, dialog->OkButton());
    });
    std::string newName;
    ASSERT_TRUE(dialogs.RunRenameGroup(nullptr, friends, newName));
    ASSERT_TRUE(link.RenameGroup(friends, newName));
    ASSERT_TRUE(link.MoveFriend(UserId{10002}, renamed));
    EXPECT_EQ(GroupsIn(file), expected);
    // The service took the file over into the account's copy, which its next start gives back.
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] { return testsupport::ReadBytes(accountCopy) == testsupport::ReadBytes(home / "Doc/Friends.txt"); },
        kDeadlineMs))
        << run.AliceService().Output();
  }
  std::string why;
  ASSERT_TRUE(run.RestartAliceService(why)) << why;
  {
    LocalProgram alice(home, driver);
    ASSERT_TRUE(alice.LinkAndLogIn(10001)) << run.AliceService().Output();
    ViewContext& context = alice.Frame().Context();
    FriendFileBoxes fileBoxes(context.boxes);
    platform::Clock realTime;
    FriendFile file(home.ProgramDir(), fileBoxes, realTime);
    EXPECT_EQ(GroupsIn(file), expected) << testsupport::ReadBytes(home / "Doc/Friends.txt");
  }
  EXPECT_EQ(boxes.boxes.size(), 1u) << Joined(boxes.boxes);
  EXPECT_TRUE(run.Stop());
}

// Alice adds bob as her program does (her friend file first, then ADDFRIEND on her service's
// link); bob's program keeps the notice until the tray's double click opens its pop-up, whose
// information button asks his service for alice under the pop-up's request id and shows her.
TEST_F(PeopleNetworkTest, BobsPopUpOfAlicesNoticeShowsHerInformation) {
  testsupport::RunLayout& run = Run();
  ProgramHome home(Bridge::Built, run.BobHome());
  BoxCloser& boxes = Boxes();
  ModalDriver& driver = Driver();
  auto bob = std::make_unique<LocalProgram>(home, driver);
  ASSERT_TRUE(bob->LinkAndLogIn(10002)) << run.BobService().Output();

  commandtest::LinkClient alice;
  ASSERT_TRUE(ConnectAsProgram(alice, run.AliceHome())) << run.AliceService().Output();
  ASSERT_TRUE(alice.SendCommand("<Cmd>ADDFRIEND</Cmd>\n<SID>10002</SID>\n<UID>10002</UID>\n<NAME>bob</NAME>\n"));

  TrayAnimator& tray = bob->Frame().Tray().Animator();
  ASSERT_TRUE(driver.RunUntil([&] { return tray.IsBlinking(TrayAnimator::kAddedAsFriend); }, kDeadlineMs))
      << run.AliceService().Output() << run.BobService().Output();
  bob->Frame().Tray().DoubleClick();
  CPeerInfoDlg* popup = OpenPeerInfoPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->PeerId(), UserId{10001});
  ASSERT_TRUE(driver.RunUntil([&] { return popup->IsShownOnScreen(); }));
  const std::string shown = GBK("用户 10001 的个人信息") + "|alice(10001)";
  ClickOn(driver, popup->InfoButton());
  ASSERT_TRUE(driver.RunUntil(
      [&] {
        return std::any_of(boxes.boxes.begin(), boxes.boxes.end(),
                           [&](const std::string& box) { return box.rfind(shown, 0) == 0; });
      },
      kDeadlineMs))
      << run.BobService().Output() << Joined(boxes.boxes);
  popup->Close();
  bob.reset();
  EXPECT_TRUE(run.Stop());
}

TEST_F(PeopleNetworkTest, ProfileChangeLogInAsAnotherUserAndANewRegisteredAccount) {
  testsupport::RunLayout& run = Run();
  ProgramHome home(Bridge::Built, run.AliceHome());
  testsupport::DesktopProcess& service = run.AliceService();
  testsupport::DesktopProcess& devnet = run.Network();

  // Alice's program: the bridge finds her running service through her program folder.
  BoxCloser& boxes = Boxes();
  ModalDriver& driver = Driver();
  LocalProgram alice(home, driver);
  VornAppState& app = alice.App();
  CMainFrame* frame = &alice.Frame();
  const auto loggedInAs = [&app](uint32_t uid) { return app.loggedIn && app.selfStatus.uid == UserId{uid}; };
  ASSERT_TRUE(alice.LinkAndLogIn(10001)) << service.Output();

  // Bob's service, asked as his program asks it.
  commandtest::LinkClient bob;
  ASSERT_TRUE(ConnectAsProgram(bob, run.BobHome())) << run.BobService().Output();

  {
    SCOPED_TRACE("a nickname changed in the personal-information dialog");
    WhenShown<CPersonalInfoDlg> edit([&](CPersonalInfoDlg* personal) {
      EXPECT_EQ(personal->NicknameField()->GetValue(), "alice");
      personal->NicknameField()->SetValue("alice2");
      personal->CityField()->SetValue(ToWx(GBK("杭州")));
      ClickOn(driver, personal->OkButton());
    });
    frame->Context().pageDialogs.RunDialog(ProgramDialog::PersonalInfo, nullptr);
    ASSERT_TRUE(edit.Done());
    const std::string answer = GBK("修改昵称结果") + "|" + GBK("昵称修改成功!");
    ASSERT_TRUE(driver.RunUntil(
        [&] { return std::find(boxes.boxes.begin(), boxes.boxes.end(), answer) != boxes.boxes.end(); }, kDeadlineMs))
        << service.Output();
    EXPECT_TRUE(devnet.WaitForOutput("nickname of user 10001 changed", kDeadlineMs)) << devnet.Output();
    // The service logs in again with the new name, and her own status shows it.
    EXPECT_TRUE(driver.RunUntil([&] { return app.selfStatus.nickname == "alice2"; }, kDeadlineMs));
    EXPECT_EQ(ReadProfile(ProfilePath(home.ProgramDir(), UserId{10001})).city, GBK("杭州"));
    EXPECT_TRUE(driver.RunUntil([&] { return NameBobsServiceKnows(bob, 10001) == "alice2"; }, kDeadlineMs))
        << run.BobService().Output();
  }
  // Bob's own service leaves, so that his account is used from alice's program alone.
  ::kill(run.BobService().Pid(), SIGTERM);
  ASSERT_TRUE(run.BobService().WaitForExit(kDeadlineMs).has_value());
  {
    SCOPED_TRACE("alice logs in again as bob");
    WhenShown<CLoginDlg> login([&](CLoginDlg* dialog) {
      ClickOn(driver, dialog->NumberChoice());
      ASSERT_TRUE(driver.RunUntil([&] { return dialog->Mode() == LoginMode::ByNumber; }));
      dialog->NumberField()->SetValue("10002");
      dialog->PasswordField()->SetValue("bob-pass");
      ClickOn(driver, dialog->LoginButton());
    });
    frame->Context().pageDialogs.RunDialog(ProgramDialog::Login, nullptr);
    ASSERT_TRUE(login.Done());
    EXPECT_EQ(app.userId, UserId{10002});
    ASSERT_TRUE(driver.RunUntil([&] { return loggedInAs(10002); }, kDeadlineMs)) << service.Output();
    EXPECT_EQ(app.selfStatus.nickname, "bob");
  }
  {
    SCOPED_TRACE("a new account registered through the registration dialog");
    WhenShown<CLoginDlg> login([&](CLoginDlg* dialog) { ClickOn(driver, dialog->RegisterButton()); });
    WhenShown<CRegisterDlg> registration([&](CRegisterDlg* dialog) {
      dialog->AgreementList()->SetSelection(1);
      dialog->NicknameField()->SetValue("dave");
      dialog->EmailField()->SetValue("dave@vorn.test");
      dialog->PasswordField()->SetValue("dave-pass1");
      dialog->ConfirmationField()->SetValue("dave-pass1");
      dialog->AnswerField()->SetValue("tom");
      dialog->DescriptionField()->SetValue(ToWx(GBK("新来的")));
      ClickOn(driver, dialog->OkButton());
    });
    frame->Context().pageDialogs.RunDialog(ProgramDialog::Login, nullptr);
    ASSERT_TRUE(registration.Done());
    ASSERT_TRUE(devnet.WaitForOutput("registered user 10004", kDeadlineMs))
        << devnet.Output() << service.Output() << Joined(boxes.boxes);
    ASSERT_TRUE(driver.RunUntil([&] { return loggedInAs(10004); }, kDeadlineMs)) << service.Output();
    EXPECT_TRUE(driver.RunUntil([&] { return app.selfStatus.nickname == "dave"; }, kDeadlineMs));
    const std::string welcome = GBK("注册成功") + "|" + GBK("祝贺! 注册成功了! 您的Vorn号为 ") + "\n\t10004";
    EXPECT_NE(std::find(boxes.boxes.begin(), boxes.boxes.end(), welcome), boxes.boxes.end());
    // The draft became dave's profile.
    EXPECT_EQ(ReadProfile(ProfilePath(home.ProgramDir(), UserId{10004})).description, GBK("新来的"));
  }

  EXPECT_TRUE(alice.Close());
  EXPECT_TRUE(run.Stop());
}

// The users a find-users dialog lists, as "id nickname;" per row.
std::string ListedUsers(CFindUsersDlg& dialog) {
  const ListModel& model = dialog.List()->Model();
  std::string rows;
  for (int row = 0; row < model.RowCount(); ++row) {
    rows += std::string(model.Text(row, 0)) + " " + std::string(model.Text(row, kFindUsersNicknameColumn)) + ";";
  }
  return rows;
}

// Bob's desktop program started as the run command starts it, alice's program made here: she
// finds him by id and by nickname; she opens a chat with him from the my-network page's menu and
// sends; bob's program, on a display without a tray, opens her chat at once, and his answer typed
// there (xdotool, Ctrl+Enter) reaches her open chat window. With her chat window closed, his next
// message makes her tray blink, and the tray's double click opens the chat with it. Bob's closed
// chat keeps the whole conversation in his log.
TEST_F(PeopleNetworkTest, AliceAndBobChatBothWaysAndSheFindsHimByIdAndNickname) {
  testsupport::RunLayout& run = Run();
  BoxCloser& boxes = Boxes();
  ModalDriver& driver = Driver();
  testsupport::XConnection x;
  ASSERT_TRUE(x.Ok());
  testsupport::DesktopProcess& bobs = run.StartBobDesktop();
  ASSERT_TRUE(bobs.WaitForOutput(GBK("Vorn: status 10002(bob),  状态: 联机"), kDeadlineMs)) << bobs.Output();

  ProgramHome home(Bridge::Built, run.AliceHome());
  auto alice = std::make_unique<LocalProgram>(home, driver);
  ASSERT_TRUE(alice->LinkAndLogIn(10001)) << run.AliceService().Output();
  CMainFrame& frame = alice->Frame();
  ViewContext& context = frame.Context();
  {
    SCOPED_TRACE("alice finds bob by his id and by his nickname");
    std::vector<std::string> listed;
    WhenShown<CFindUsersDlg> find([&](CFindUsersDlg* dialog) {
      const auto search = [&] {
        ClickOn(driver, dialog->FindButton());
        driver.RunUntil([&] { return dialog->List()->Model().RowCount() > 0 || !boxes.boxes.empty(); }, kDeadlineMs);
        listed.push_back(ListedUsers(*dialog));
      };
      dialog->NumberField()->SetValue("10002");
      search();
      ClickOn(driver, dialog->NicknameChoice());
      driver.RunUntil([&] { return dialog->Mode() == FindUsersMode::kNickname; });
      dialog->NicknameField()->SetValue("bob");
      search();
      ClickOn(driver, dialog->CancelButton());
    });
    context.people.RunFindUsers(context, &frame);
    ASSERT_TRUE(find.Done());
    EXPECT_EQ(listed, (std::vector<std::string>{"10002 bob;", "10002 bob;"}))
        << run.AliceService().Output() << Joined(boxes.boxes);
  }

  auto* page = dynamic_cast<CMyvornPage*>(frame.GetLeftView()->GetFriendsPage());
  ASSERT_NE(page, nullptr);
  CChatDlg* chat = nullptr;
  {
    SCOPED_TRACE("alice opens a chat with bob from the my-network page's menu and sends");
    MyvornTree& tree = page->Tree();
    TreeModel& model = tree.Model();
    // The program's clock stands still in the test: it is moved past the frame's neighbour timer.
    alice->Host().Clock().Step(3500);
    frame.PumpTimers();
    TreeNodeId bob = kNoNode;
    ASSERT_TRUE(driver.RunUntil(
        [&] {
          for (TreeNodeId node : tree.CollectNodesForUid(UserId{10002})) {
            if (model.IsAncestor(tree.FindRootItem(TreeBranch::kNeighbours), node)) bob = node;
          }
          return bob != kNoNode;
        },
        kDeadlineMs))
        << run.AliceService().Output();
    model.Select(bob);
    ASSERT_EQ(tree.MenuForSelection(), FriendTreeMenu::kSiteUser);
    tree.RunCommand(kCmdChat);
    ASSERT_TRUE(driver.RunUntil([&] { return page->FindChatWindow(UserId{10002}) != nullptr; }, kDeadlineMs));
    chat = dynamic_cast<CChatDlg*>(page->FindChatWindow(UserId{10002}));
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(driver.RunUntil([&] { return chat->IsShownOnScreen(); }));
    chat->InputPane()->SetValue("hello bob");
    ClickOn(driver, chat->SendButton());
    ASSERT_TRUE(driver.RunUntil([&] { return chat->InputPane()->IsEmpty(); }));
  }
  // Bob's program opened alice's chat at once (no tray): his window, titled with her id.
  ASSERT_TRUE(bobs.WaitForOutput("Vorn: chat with 10001: 1 waiting messages shown", kDeadlineMs))
      << bobs.Output() << run.BobService().Output();
  std::optional<Window> bobsChat;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        for (const char* title : {"与 10001 聊天中", "与 alice 聊天中"}) {
          const std::vector<Window> found = x.WindowsOf(bobs.Pid(), title);
          if (!found.empty()) bobsChat = found.front();
        }
        return bobsChat.has_value();
      },
      kDeadlineMs))
      << bobs.Output();
  // Bob clicks into his chat window's input pane (where the window's layout rules put it), types
  // and sends with Ctrl+Enter.
  const auto bobSends = [&](const std::string& text) {
    const size_t before = bobs.Output().size();
    const std::string window = std::to_string(*bobsChat);
    const PixelRect input = LayOutChat({x.Width(*bobsChat), x.Height(*bobsChat)}, false, false, {}).input;
    // xdotool's "type" takes the rest of its command line as text: the key goes in a second run.
    testsupport::DesktopProcess typing(
        {"/usr/bin/xdotool", "windowraise", window, "windowfocus", "--sync", window, "mousemove", "--window", window,
         std::to_string((input.left + input.right) / 2), std::to_string((input.top + input.bottom) / 2), "click", "1",
         "type", "--delay", "20", text},
        {});
    EXPECT_EQ(typing.WaitForExit(kDeadlineMs), 0) << typing.Output();
    testsupport::DesktopProcess sending({"/usr/bin/xdotool", "key", "--clearmodifiers", "ctrl+Return"}, {});
    EXPECT_EQ(sending.WaitForExit(kDeadlineMs), 0) << sending.Output();
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
          bobs.ReadMore(100);
          return bobs.Output().find("Vorn: chat with 10001: sent", before) != std::string::npos;
        },
        kDeadlineMs))
        << bobs.Output();
  };
  {
    SCOPED_TRACE("bob's answer reaches alice's open chat window");
    bobSends("hello alice");
    EXPECT_TRUE(driver.RunUntil([&] { return chat->Session().Conversation().find("hello alice") != std::string::npos; },
                                kDeadlineMs))
        << chat->Session().Conversation() << run.BobService().Output() << run.AliceService().Output();
    EXPECT_FALSE(frame.IsTrayBlinking(TrayAnimator::kNewMessage));
  }
  {
    SCOPED_TRACE("with her chat window closed, bob's message makes her tray blink; the double click opens it");
    const wxWeakRef<wxWindow> open(chat);
    chat->Close();
    ASSERT_TRUE(driver.RunUntil([&] { return !open; }));
    bobSends("are you there");
    ASSERT_TRUE(driver.RunUntil([&] { return frame.IsTrayBlinking(TrayAnimator::kNewMessage); }, kDeadlineMs))
        << run.AliceService().Output();
    EXPECT_EQ(page->FindChatWindow(UserId{10002}), nullptr);
    frame.Tray().DoubleClick();
    chat = dynamic_cast<CChatDlg*>(page->FindChatWindow(UserId{10002}));
    ASSERT_NE(chat, nullptr) << "the double click opens the chat";
    EXPECT_NE(chat->Session().Conversation().find("are you there"), std::string::npos)
        << chat->Session().Conversation();
    EXPECT_FALSE(frame.IsTrayBlinking(TrayAnimator::kNewMessage));
    chat->Close();
  }
  {
    SCOPED_TRACE("bob's chat, closed, keeps the conversation in his log");
    x.SendCloseRequest(*bobsChat);
    const std::string log = run.BobHome() + "/Chat/10002/10001.txt";
    std::string kept;
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
          kept = testsupport::ReadBytes(log);
          return kept.find("are you there") != std::string::npos;
        },
        kDeadlineMs))
        << bobs.Output();
    for (const char* text : {"hello bob", "hello alice"}) EXPECT_NE(kept.find(text), std::string::npos) << kept;
  }
  alice.reset();
  EXPECT_TRUE(run.Stop());
  EXPECT_EQ(bobs.WaitForExit(0), 0) << bobs.Output();
  std::vector<int> left;
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    left = run.Leftovers();
    return left.empty();
  })) << testsupport::DescribeProcesses(left);
}

}  // namespace
