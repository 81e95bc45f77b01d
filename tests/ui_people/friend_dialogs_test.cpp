// The people dialogs under real input, over a friend file of their own and the recording bridge
// (tests/ui/fake_bridge.cpp): the add-friend dialog refuses an empty id and one the service would
// refuse, sends ADDFRIEND only for a friend the file took; the group dialogs hand back what was
// typed and refuse names that would break the file; the mass message goes to every recipient in
// order; the pop-up of a "someone added you" notice asks for the user's information under its own
// id, shows the answer that comes back either way, adds the user, and drops an answer that comes
// after it closed. In the program's own owner of its windows the page dialogs' chain reaches them
// and the chat window adds a friend through the friend file.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include "common/gbk_text.h"
#include "platform/clock.h"
#include "tests/support/file_bytes.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/message_boxes.h"
#include "tests/ui_people/people_host.h"
#include "tests/ui_views/dialog_test_host.h"
#include "ui/people/chat_dlg.h"
#include "ui/people/add_friend_dlg.h"
#include "ui/people/add_group_dlg.h"
#include "ui/people/mass_message_dlg.h"
#include "ui/people/peer_info_dlg.h"
#include "ui/people/friend_controls.h"
#include "ui/people/friend_dialogs.h"
#include "ui/people/rename_group_dlg.h"
#include "ui/skin/skin_msg_box_dlg.h"
#include "ui/skin/wx_text.h"

namespace {

using viewtest::ClickOn;
using viewtest::WhenShown;

const std::string kFakeBridge = VORN_FAKE_BRIDGE_DIR "/complete";

std::string Disk(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string FileWith(const std::string& friends) {
  if (friends.empty()) return Disk("<Friends>" + GBK("<*我的好友*/>") + "\n</Friends>\n");
  return Disk("<Friends>" + GBK("<*我的好友*>") + friends + GBK("</*我的好友*>") + "\n</Friends>\n");
}

class FriendDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    host_ = std::make_unique<viewtest::DialogHost>();
    driverHolder_ = std::make_unique<viewtest::ModalDriver>();
    driver_ = driverHolder_.get();
    testsupport::WriteBytes(home_ / "Doc/Friends.txt", FileWith(""));
    ASSERT_TRUE(bridge_.LoadBridgeLibrary());
    recorder_ = std::make_unique<testsupport::SharedLibrary>(kFakeBridge + "/VornUI2VornSvr.so");
    Calls().clear();
    boxes_ = std::make_unique<FriendFileBoxes>(View().boxes);
    file_ = std::make_unique<FriendFile>(home_.path() + "/", *boxes_, clock_);
    link_ = std::make_unique<PeopleLink>(*file_, bridge_);
    dialogs_ = std::make_unique<FriendDialogs>(View(), *link_);
  }

  ViewContext& View() { return host_->Context(); }
  // What the bridge was asked, one line a call.
  std::vector<std::string>& Calls() { return *recorder_->Get<std::vector<std::string>*()>("FakeBridgeCalls")(); }
  std::string File() { return testsupport::ReadBytes(home_ / "Doc/Friends.txt"); }

  testsupport::TempDir home_;
  testsupport::MessageBoxes plainBoxes_;
  BridgeBinding bridge_{kFakeBridge, plainBoxes_};
  std::unique_ptr<viewtest::DialogHost> host_;
  std::unique_ptr<testsupport::SharedLibrary> recorder_;
  std::unique_ptr<viewtest::ModalDriver> driverHolder_;
  viewtest::ModalDriver* driver_ = nullptr;
  platform::Clock clock_;
  std::unique_ptr<FriendFileBoxes> boxes_;
  std::unique_ptr<FriendFile> file_;
  std::unique_ptr<PeopleLink> link_;
  std::unique_ptr<FriendDialogs> dialogs_;
};

TEST_F(FriendDialogsTest, AddFriendRefusesAnEmptyIdAndSendsOnlyWhatTheFileTook) {
  // An empty id: the box, the dialog stays open and nothing is sent; then an id: written, sent,
  // closed.
  std::string refusal;
  bool stayedOpen = false;
  bool sentNothing = false;
  WhenShown<CSkinMsgBoxDlg> box([&](CSkinMsgBoxDlg* shown) {
    refusal = shown->Text();
    sentNothing = Calls().empty();
    ClickOn(*driver_, shown->OkButton());
  });
  WhenShown<CAddFriendDlg> empty([&](CAddFriendDlg* dialog) {
    ClickOn(*driver_, dialog->AddButton());
    // The box opens and is closed while the click is handled.
    ASSERT_TRUE(driver_->RunUntil([&] { return box.Done(); }));
    stayedOpen = dialog->IsShown() && dialog->IsModal();
    dialog->IdField()->SetValue("10002");
    ClickOn(*driver_, dialog->AddButton());
  });
  dialogs_->RunAddFriend(nullptr);
  ASSERT_TRUE(box.Done());
  EXPECT_EQ(refusal, GBK("     您想加谁为好友呢？"));
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(sentNothing);
  EXPECT_EQ(File(), FileWith("<10002>" + GBK("新添好友") + "</10002>\n"));
  EXPECT_EQ(Calls(), std::vector<std::string>{"AddFriend(10002,10002,)"});

  // The same id again: the friend file says so, nothing is sent, the dialog closes.
  Calls().clear();
  std::string duplicate;
  WhenShown<CSkinMsgBoxDlg> again([&](CSkinMsgBoxDlg* shown) {
    duplicate = shown->Text();
    ClickOn(*driver_, shown->OkButton());
  });
  WhenShown<CAddFriendDlg> same([&](CAddFriendDlg* dialog) {
    dialog->IdField()->SetValue("10002");
    ClickOn(*driver_, dialog->AddButton());
  });
  dialogs_->RunAddFriend(nullptr);
  EXPECT_EQ(duplicate, GBK("添加失败，可能您已经添加了该好友,或者重名冲突"));
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(File(), FileWith("<10002>" + GBK("新添好友") + "</10002>\n"));

  // An id the service would refuse is refused here, and never written.
  std::string range;
  WhenShown<CSkinMsgBoxDlg> outside([&](CSkinMsgBoxDlg* shown) {
    range = shown->Text();
    ClickOn(*driver_, shown->OkButton());
  });
  WhenShown<CAddFriendDlg> large([&](CAddFriendDlg* dialog) {
    dialog->IdField()->SetValue("30000001");
    ClickOn(*driver_, dialog->AddButton());
    ASSERT_TRUE(driver_->RunUntil([&] { return outside.Done(); }));
    dialog->Close();
  });
  dialogs_->RunAddFriend(nullptr);
  EXPECT_NE(range.find("30000000"), std::string::npos) << range;
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(File(), FileWith("<10002>" + GBK("新添好友") + "</10002>\n"));
}

TEST_F(FriendDialogsTest, AMassMessageGoesToEveryRecipientInOrderAndTheDialogStays) {
  bool emptiedAndOpen = false;
  WhenShown<CMassMessageDlg> send([&](CMassMessageDlg* dialog) {
    dialog->TextField()->SetValue(ToWx(GBK("今晚见")));
    ClickOn(*driver_, dialog->SendButton());
    ASSERT_TRUE(driver_->RunUntil([&] { return Calls().size() == 3; }));
    emptiedAndOpen = dialog->TextField()->GetValue().empty() && dialog->IsShown();
    // An empty text goes out too, once to each.
    ClickOn(*driver_, dialog->SendButton());
    ASSERT_TRUE(driver_->RunUntil([&] { return Calls().size() == 6; }));
    ClickOn(*driver_, dialog->CancelButton());
  });
  dialogs_->RunMassMessage(nullptr, {UserId{10002}, UserId{10005}, UserId{10003}});
  EXPECT_TRUE(emptiedAndOpen);
  const std::string text = GBK("今晚见");
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"Chat(10002," + text + ")", "Chat(10005," + text + ")",
                                      "Chat(10003," + text + ")", "Chat(10002,)", "Chat(10005,)", "Chat(10003,)"}));
}

TEST_F(FriendDialogsTest, TheGroupDialogsHandBackWhatWasTypedAndRefuseNamesThatBreakTheFile) {
  // The add-group dialog starts with "我的分组"; a name with "<" is refused with a box; OK with the
  // field emptied hands back the empty name (its opener refuses it).
  std::string startedWith;
  WhenShown<CSkinMsgBoxDlg> refusal([&](CSkinMsgBoxDlg* box) { ClickOn(*driver_, box->OkButton()); });
  WhenShown<CAddGroupDlg> add([&](CAddGroupDlg* dialog) {
    FromWx(dialog->NameField()->GetValue(), startedWith);
    dialog->NameField()->SetValue("a<b");
    ClickOn(*driver_, dialog->OkButton());
    ASSERT_TRUE(driver_->RunUntil([&] { return refusal.Done(); }));
    dialog->NameField()->SetValue("");
    ClickOn(*driver_, dialog->OkButton());
  });
  std::string name = "unchanged";
  EXPECT_TRUE(dialogs_->RunAddGroup(nullptr, name));
  EXPECT_TRUE(refusal.Done());
  EXPECT_EQ(startedWith, GBK("我的分组"));
  EXPECT_EQ(name, "");

  // The rename dialog starts empty and does nothing on OK until a name is typed.
  int okClicks = 0;
  bool stillOpen = false;
  WhenShown<CRenameGroupDlg> rename([&](CRenameGroupDlg* dialog) {
    dialog->OkButton()->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
      ++okClicks;
      event.Skip();
    });
    ClickOn(*driver_, dialog->OkButton());
    ASSERT_TRUE(driver_->RunUntil([&] { return okClicks == 1; }));
    stillOpen = dialog->IsShown() && dialog->IsModal();
    dialog->NameField()->SetValue(ToWx(GBK("同事")));
    ClickOn(*driver_, dialog->OkButton());
  });
  std::string newName;
  EXPECT_TRUE(dialogs_->RunRenameGroup(nullptr, "work", newName));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(newName, GBK("同事"));
}

// Group edits reach the service once the file took them; refused ones send nothing.
TEST_F(FriendDialogsTest, GroupEditsAreSentAfterTheFileTookThem) {
  ASSERT_TRUE(link_->AddGroup("work"));
  EXPECT_FALSE(link_->AddGroup("work"));
  ASSERT_TRUE(file_->AddFriendToDefaultGroup(UserId{10002}, "bob"));
  ASSERT_TRUE(link_->MoveFriend(UserId{10002}, "work"));
  EXPECT_FALSE(link_->MoveFriend(UserId{10002}, "none"));
  ASSERT_TRUE(link_->RenameGroup("work", "school"));
  ASSERT_TRUE(link_->DeleteGroup("school", true));
  ASSERT_TRUE(link_->RemoveFriend(UserId{10003}));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"SyncFriends()", "SyncFriends()", "SyncFriends()", "SyncFriends()",
                                               "DelFriend(10003,10003)"}));
  EXPECT_EQ(File(), Disk("<Friends>" + GBK("<*我的好友*></*我的好友*>") + "\n</Friends>\n"));
}

// The pop-up of a notice: its information request goes out under its request id in the answer
// registry and the answer, handed to the registry by that id as the main window's routes do, is
// shown in a box; add-friend writes the user and tells the service, then the pop-up is gone.
TEST_F(FriendDialogsTest, ThePopUpAsksUnderItsOwnIdShowsTheAnswerAndAddsTheUser) {
  bridge_.SetLoggedIn(true);
  const std::string notice = "[10002] bob" + GBK(" 把您加为好友!");
  CPeerInfoDlg* popup = CPeerInfoDlg::Open(View(), *link_, GBK("有人加你为好友啦！"), notice);
  const wxWeakRef<CPeerInfoDlg> alive(popup);
  ASSERT_TRUE(driver_->RunUntil([&] { return popup->IsShownOnScreen(); }));
  EXPECT_EQ(popup->PeerId(), UserId{10002});
  EXPECT_EQ(popup->GetTitle(), ToWx(GBK("系统消息")));
  EXPECT_EQ(popup->GetParent(), nullptr);
  ASSERT_NE(popup->RequestId(), 0u);
  EXPECT_TRUE(View().answers.IsLive(popup->RequestId()));

  ClickOn(*driver_, popup->InfoButton());
  ASSERT_TRUE(driver_->RunUntil([&] { return !Calls().empty(); }));
  EXPECT_EQ(Calls(), std::vector<std::string>{"RequestUserInfo(" + std::to_string(popup->RequestId()) + ",[10002])"});
  EXPECT_TRUE(popup->WaitHint()->IsShown());

  UserInfoItem bob;
  bob.uid = UserId{10002};
  bob.name = "bob";
  bob.ip = "10.1.2.3";
  bob.inGateway = true;
  const std::vector<UserInfoItem> users{bob};
  std::string caption;
  std::string text;
  WhenShown<CSkinMsgBoxDlg> info([&](CSkinMsgBoxDlg* box) {
    caption = box->GetCaption();
    text = box->Text();
    ClickOn(*driver_, box->OkButton());
  });
  EXPECT_TRUE(View().answers.DeliverUserInfo(popup->RequestId(), users));
  // Once the answer's handler has returned.
  EXPECT_TRUE(driver_->RunUntil([&] { return !text.empty(); }));
  EXPECT_TRUE(info.Done());
  EXPECT_EQ(caption, GBK("用户 10002 的个人信息"));
  EXPECT_EQ(text, "bob(10002)\n10.1.*.*" + GBK(" (内网用户)"));
  EXPECT_FALSE(popup->WaitHint()->IsShown());

  Calls().clear();
  ClickOn(*driver_, popup->AddButton());
  ASSERT_TRUE(driver_->RunUntil([&] { return !alive; }));
  EXPECT_EQ(Calls(), std::vector<std::string>{"AddFriend(10002,10002,)"});
  EXPECT_EQ(File(), FileWith("<10002>" + GBK("新添好友") + "</10002>\n"));
}

// Once the pop-up is closed its registration is over: a late answer to its id is dropped and
// opens no box.
TEST_F(FriendDialogsTest, ALateAnswerForAClosedPopUpIsDropped) {
  bridge_.SetLoggedIn(true);
  UserInfoItem eve;
  eve.uid = UserId{7};
  eve.name = "eve";
  eve.ip = "1.2.3.4";
  const std::vector<UserInfoItem> users{eve};

  CPeerInfoDlg* popup = CPeerInfoDlg::Open(View(), *link_, "x", "[7] eve");
  const wxWeakRef<CPeerInfoDlg> alive(popup);
  ASSERT_TRUE(driver_->RunUntil([&] { return popup->IsShownOnScreen(); }));
  const uint32_t id = popup->RequestId();
  ClickOn(*driver_, popup->InfoButton());
  ASSERT_TRUE(driver_->RunUntil([&] { return Calls().size() == 1; }));
  EXPECT_EQ(Calls(), std::vector<std::string>{"RequestUserInfo(" + std::to_string(id) + ",[7])"});

  std::string text;
  WhenShown<CSkinMsgBoxDlg> first([&](CSkinMsgBoxDlg* box) {
    text = box->Text();
    ClickOn(*driver_, box->OkButton());
  });
  EXPECT_TRUE(View().answers.DeliverUserInfo(id, users));
  EXPECT_TRUE(driver_->RunUntil([&] { return !text.empty(); }));
  EXPECT_EQ(text, "eve(7)\n1.2.*.*" + GBK(" (独立站点)"));

  ClickOn(*driver_, popup->InfoButton());
  ASSERT_TRUE(driver_->RunUntil([&] { return Calls().size() == 2; }));
  ClickOn(*driver_, popup->OkButton());
  ASSERT_TRUE(driver_->RunUntil([&] { return !alive; }));
  EXPECT_FALSE(View().answers.IsLive(id));
  int boxes = 0;
  WhenShown<CSkinMsgBoxDlg> none([&](CSkinMsgBoxDlg* box) {
    ++boxes;
    box->EndModal(wxID_OK);
  });
  EXPECT_FALSE(View().answers.DeliverUserInfo(id, users));
  EXPECT_EQ(boxes, 0);
}

// The pop-up of a notice among the program's windows, null when none is open.
CPeerInfoDlg* OpenPeerInfoPopup() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* popup = dynamic_cast<CPeerInfoDlg*>(window); popup && !popup->IsBeingDeleted()) return popup;
  }
  return nullptr;
}

// The program's page dialogs run the mass message and the notice's pop-up through the friend
// dialogs, and the chat window's add-friend button writes the friend file and tells the service,
// as the add-friend dialog does.
TEST(FriendDialogsInTheProgram, ThePageDialogsReachTheFriendDialogsAndTheChatAddsThroughTheFriendFile) {
  REQUIRE_TOOLKIT();
  peopletest::ProgramHome home(peopletest::Bridge::Fake);
  testsupport::WriteBytes(home / "Doc/Friends.txt", FileWith(""));
  peopletest::PeopleHost host(home);
  ASSERT_TRUE(host.Services().Bridge().LoadBridgeLibrary());
  peopletest::FakeBridge bridge(home);
  bridge.Calls().clear();
  viewtest::ModalDriver driver;
  PageDialogs& dialogs = host.Windows().Makers().pageDialogs;

  WhenShown<CMassMessageDlg> send([&](CMassMessageDlg* dialog) {
    dialog->TextField()->SetValue("hi");
    ClickOn(driver, dialog->SendButton());
    ASSERT_TRUE(driver.RunUntil([&] { return bridge.Calls().size() == 2; }));
    ClickOn(driver, dialog->CancelButton());
  });
  dialogs.RunMassMessage(nullptr, {UserId{10002}, UserId{10003}});
  ASSERT_TRUE(send.Done()) << "the mass-message dialog opened";
  EXPECT_EQ(bridge.Calls(), (std::vector<std::string>{"Chat(10002,hi)", "Chat(10003,hi)"}));

  dialogs.ShowPeerNotice(GBK("有人加你为好友啦！"), "[10005]" + GBK(" 小红 把您加为好友!"));
  const wxWeakRef<CPeerInfoDlg> popup = OpenPeerInfoPopup();
  ASSERT_TRUE(popup) << "the notice opened in the friend dialogs' pop-up";
  EXPECT_EQ(popup->PeerId(), UserId{10005});
  popup->Close();
  ASSERT_TRUE(driver.RunUntil([&] { return !popup; }));

  // The chat warns in a box that the broadcast library (here one without exports) is too old.
  peopletest::BoxCloser boxes;
  bridge.Calls().clear();
  ChatPeer bob;
  bob.uid = UserId{10002};
  bob.name = "bob";
  bob.address = "127.0.0.1";
  auto* chat = dynamic_cast<CChatDlg*>(host.Windows().Makers().people.OpenChat(host.Context(), bob));
  ASSERT_NE(chat, nullptr);
  const wxWeakRef<wxWindow> alive(chat);
  ASSERT_TRUE(driver.RunUntil([&] { return chat->IsShownOnScreen(); }));
  ClickOn(driver, chat->AddFriendButton());
  ASSERT_TRUE(driver.RunUntil([&] {
    return testsupport::ReadBytes(home / "Doc/Friends.txt") == FileWith("<10002>" + GBK("新添好友") + "</10002>\n");
  }));
  const std::vector<std::string>& calls = bridge.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "AddFriend(10002,10002,)"), calls.end());
  chat->Close();
  ASSERT_TRUE(driver.RunUntil([&] { return !alive; }));
}

}  // namespace
