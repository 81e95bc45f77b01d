// The my-network page under real input, over a friend file of its own and the recording bridge
// (tests/ui/fake_bridge.cpp): a friend dragged with the mouse onto another group moves there in
// the tree and in the file and the service is told (SYNCFRIENDS); a right click on the friends
// root opens the skin's menu, whose "添加分组" runs the add-group dialog and adds the group it
// names; the Delete key on a friend removes him from the file and sends DELFRIEND.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include "common/gbk_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/message_boxes.h"
#include "tests/ui_skin/window_events.h"
#include "tests/ui_views/dialog_test_host.h"
#include "ui/people/add_group_dlg.h"
#include "ui/people/friend_controls.h"
#include "ui/people/myvorn_page.h"
#include "ui/skin/skin_edit.h"
#include "ui/skin/skin_menu_window.h"
#include "ui/skin/skin_popup_menu.h"

namespace {

using viewtest::ClickOn;
using viewtest::WhenShown;

// The page's bridge and the test's recorder both load from this folder, so the calls the page
// makes turn up in the list the test reads.
const std::string kFakeBridge = VORN_FAKE_BRIDGE_DIR "/complete";

// Gives a text the line ends of the friend file: "a\nb" becomes "a\r\nb". Pass plain "\n", since
// an existing "\r\n" would become "\r\r\n".
std::string Disk(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Puts a real page in a real frame over a temporary friend file, with the recording bridge as the
// service. The tests send mouse and key input, let the driver run the event loop until the result
// shows, then compare the tree, the file and the recorded calls.
class MyvornPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    host_ = std::make_unique<viewtest::DialogHost>();
    driver_ = std::make_unique<viewtest::ModalDriver>();
    const std::string& my = GBK("我的好友");
    // bob is in the default group, whose friends stand straight below the friends root; "work"
    // starts empty and serves as the target of the drag.
    testsupport::WriteBytes(home_ / "Doc/Friends.txt", Disk("<Friends><*" + my + "*><10002>bob</10002>\n</*" + my +
                                                            "*>\n<*work*/>\n</Friends>\n"));
    ASSERT_TRUE(bridge_.LoadBridgeLibrary());
    recorder_ = std::make_unique<testsupport::SharedLibrary>(kFakeBridge + "/VornUI2VornSvr.so");
    // The list belongs to the loaded library, not to the fixture, so calls left by an earlier test
    // are dropped here.
    Calls().clear();
    boxes_ = std::make_unique<FriendFileBoxes>(View().boxes);
    file_ = std::make_unique<FriendFile>(home_.path() + "/", *boxes_, clock_);
    link_ = std::make_unique<PeopleLink>(*file_, bridge_);
    dialogs_ = std::make_unique<FriendDialogs>(View(), *link_);
    frame_ = new wxFrame(nullptr, wxID_ANY, "network", wxPoint(60, 60), wxSize(240, 400), wxBORDER_NONE);
    page_ = new CMyvornPage(frame_, View(), *link_, *dialogs_);
    page_->SetSize(frame_->GetClientSize());
    // The file must be read into the tree before the root is opened; opening it brings bob and the
    // group on screen, where the mouse can reach them.
    page_->RefreshFriends();
    TreeModel& model = Model();
    model.Expand(Root(), TreeNotify::kQuiet);
    frame_->Show();
    frame_->Raise();
    ASSERT_TRUE(driver_->RunUntil([this] { return page_->GetTree()->IsShownOnScreen(); }));
  }
  // Runs after a skipped or failed SetUp too, when there may be no frame yet. Destroying a frame
  // takes effect in the event loop, so the loop runs until the weak reference is empty; the page
  // must be gone before the link and dialogs it refers to are destroyed with the fixture.
  void TearDown() override {
    if (!frame_) return;
    const wxWeakRef<wxFrame> gone(frame_);
    frame_->Destroy();
    driver_->RunUntil([&] { return !gone; });
  }

  ViewContext& View() { return host_->Context(); }
  std::vector<std::string>& Calls() { return *recorder_->Get<std::vector<std::string>*()>("FakeBridgeCalls")(); }
  bool Called(const std::string& call) { return std::find(Calls().begin(), Calls().end(), call) != Calls().end(); }
  std::string File() { return testsupport::ReadBytes(home_ / "Doc/Friends.txt"); }
  TreeModel& Model() { return page_->GetTree()->Model(); }
  TreeNodeId Root() { return page_->Tree().FindRootItem(TreeBranch::kFriends); }
  // Looks at the direct children and gives the first with exactly this text, or kNoNode.
  TreeNodeId Child(TreeNodeId parent, const std::string& text) {
    for (TreeNodeId child : Model().Children(parent)) {
      if (Model().Text(child) == text) return child;
    }
    return kNoNode;
  }
  // A point on the label, 8 pixels in from its left edge and at half its height: a label at (20,
  // 40) that is 16 high gives (28, 48).
  wxPoint Label(TreeNodeId node) {
    const wxRect r = page_->GetTree()->LabelRect(node);
    return wxPoint(r.x + 8, r.y + r.height / 2);
  }

  // The order matters: members are destroyed from the last to the first, so the dialogs go before
  // the link, the link before the file, and the file before its boxes and the clock.
  testsupport::TempDir home_;
  testsupport::MessageBoxes plainBoxes_;
  BridgeBinding bridge_{kFakeBridge, plainBoxes_};
  std::unique_ptr<viewtest::DialogHost> host_;
  std::unique_ptr<testsupport::SharedLibrary> recorder_;
  std::unique_ptr<viewtest::ModalDriver> driver_;
  platform::Clock clock_;
  std::unique_ptr<FriendFileBoxes> boxes_;
  std::unique_ptr<FriendFile> file_;
  std::unique_ptr<PeopleLink> link_;
  std::unique_ptr<FriendDialogs> dialogs_;
  wxFrame* frame_ = nullptr;
  CMyvornPage* page_ = nullptr;
  skintest::Input input_;
};

TEST_F(MyvornPageTest, AFriendDraggedOntoAGroupMovesInTreeAndFile) {
  const TreeNodeId bob = Child(Root(), "bob(10002)");
  const TreeNodeId work = Child(Root(), "work");
  ASSERT_NE(bob, kNoNode);
  ASSERT_NE(work, kNoNode);
  CFriendTree* tree = page_->GetTree();
  input_.Press(tree, Label(bob));
  ASSERT_TRUE(driver_->RunUntil([&] { return Model().Selected() == bob; }));
  View().clock.Step(100);
  input_.MoveTo(tree, Label(work));
  // The button is still held. Waiting for the highlight makes sure the release finds "work" as the
  // target.
  ASSERT_TRUE(driver_->RunUntil([&] { return tree->IsDragging() && Model().DropHighlight() == work; }));
  input_.Release();
  ASSERT_TRUE(driver_->RunUntil([&] { return !tree->IsDragging(); }));
  // The id from before the drag is still valid: the node itself moved and was not made anew.
  EXPECT_EQ(Model().Parent(bob), work);
  EXPECT_EQ(Model().Children(work).size(), 1u);  // its "没有好友" went
  EXPECT_EQ(Model().Selected(), bob);
  const std::string& my = GBK("我的好友");
  EXPECT_EQ(File(),
            Disk("<Friends><*" + my + "*></*" + my + "*>\n<*work*><10002>bob</10002>\n</*work*>\n</Friends>\n"));
  EXPECT_TRUE(Called("SyncFriends()"));
}

TEST_F(MyvornPageTest, TheRootsMenuAddsAGroupThroughTheDialog) {
  CFriendTree* tree = page_->GetTree();
  // Set up before the menu is clicked, because the handler has to be waiting when the dialog comes
  // up.
  WhenShown<CAddGroupDlg> dialog([&](CAddGroupDlg* shown) {
    shown->NameField()->SetValue("play");
    ClickOn(*driver_, shown->OkButton());
  });
  input_.Click(tree, Label(Root()), wxMOD_NONE, wxMOUSE_BTN_RIGHT);
  SkinMenuWindow* menu = nullptr;
  ASSERT_TRUE(driver_->RunUntil([&] {
    // The menu is a child window of the page, so it is found by its type among the page's children
    // once it is on screen.
    for (wxWindow* child : page_->GetChildren()) {
      if (auto* level = dynamic_cast<SkinMenuWindow*>(child); level && level->IsShownOnScreen()) menu = level;
    }
    return menu != nullptr;
  }));
  const PixelRect item = menu->Layout().items.at(0);
  input_.Click(menu, wxPoint((item.left + item.right) / 2, (item.top + item.bottom) / 2));
  ASSERT_TRUE(driver_->RunUntil([&] { return dialog.Done(); }));
  ASSERT_TRUE(driver_->RunUntil([&] { return Child(Root(), "play") != kNoNode; }));
  EXPECT_EQ(Model().Children(Root()).front(), Child(Root(), "play"));
  EXPECT_NE(File().find("<*play*"), std::string::npos);
  EXPECT_TRUE(Called("SyncFriends()"));
}

TEST_F(MyvornPageTest, TheDeleteKeyRemovesAFriendAndTellsTheService) {
  const TreeNodeId bob = Child(Root(), "bob(10002)");
  // Key input goes to the focused window, so the tree needs the focus before Delete is pressed.
  page_->GetTree()->SetFocus();
  input_.Click(page_->GetTree(), Label(bob));
  ASSERT_TRUE(driver_->RunUntil([&] { return Model().Selected() == bob; }));
  input_.Key(WXK_DELETE);
  ASSERT_TRUE(driver_->RunUntil([&] { return !Model().Exists(bob); }));
  EXPECT_EQ(File().find("10002"), std::string::npos);
  EXPECT_TRUE(Called("DelFriend(10002,10002)"));
}

// A large answer goes in over turns of the event loop; a page closed before the rest of one went
// in takes no more (its turns went with it).
TEST_F(MyvornPageTest, ALargeAnswerGoesInOverTurnsAndEndsWithThePage) {
  const std::string& my = GBK("我的好友");
  // With slices of 200 this makes 401 friends, so the last one, number 400, is reached by the
  // third slice. The file calls them f0 to f400 and the answer a0 to a400, so a node's text tells
  // whether the answer has got to it.
  const size_t count = 2 * MyvornTree::kUserInfoSlice + 1;
  std::string body;
  std::vector<UserInfoItem> users;
  for (size_t i = 0; i < count; ++i) {
    const std::string uid = std::to_string(20000 + i);
    body += "<" + uid + ">f" + std::to_string(i) + "</" + uid + ">\n";
    UserInfoItem user;
    user.uid = UserId{static_cast<uint32_t>(20000 + i)};
    user.name = "a" + std::to_string(i);
    users.push_back(user);
  }
  testsupport::WriteBytes(home_ / "Doc/Friends.txt",
                          Disk("<Friends><*" + my + "*>" + body + "</*" + my + "*>\n</Friends>\n"));
  page_->RefreshFriends();
  const TreeNodeId first = Model().Children(Root()).front();
  const TreeNodeId last = Model().Children(Root()).back();
  page_->OnRequestUserInfo(users);
  EXPECT_EQ(Model().Text(first), "a0(20000)");
  EXPECT_EQ(Model().Text(last), "f400(20400)");
  ASSERT_TRUE(driver_->RunUntil([&] { return !page_->Tree().UserInfoPending(); }));
  EXPECT_EQ(Model().Text(last), "a400(20400)");

  for (UserInfoItem& user : users) user.name = "b" + user.name;
  page_->OnRequestUserInfo(users);
  // Without a rest still waiting, closing the page would prove nothing.
  ASSERT_TRUE(page_->Tree().UserInfoPending());
  page_->Destroy();
  // A child window is deleted at once by Destroy, so the pointer is dropped; the frame stays for
  // TearDown.
  page_ = nullptr;
  // Posted after the page's next turn would have been: once it ran, that turn is past.
  bool ran = false;
  wxTheApp->CallAfter([&ran] { ran = true; });
  EXPECT_TRUE(driver_->RunUntil([&] { return ran; }));
}

}  // namespace
