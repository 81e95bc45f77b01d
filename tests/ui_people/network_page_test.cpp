// The my-network page on the local network as the run command lays it out (scripts/
// local_network.sh on ports the system picks, alice's and bob's real VornSvr): alice's main window
// is made in this process by the program's own owner of its windows and linked to her service
// through the built bridge. The left strip's friends button shows the page; her neighbour branch
// opens by itself after the log-in and shows bob online; she adds him as a friend from his node's
// menu command, the service takes him and the branch is rebuilt with him online; a new group takes
// him when he is dragged onto it with the mouse, in the tree and in her friend file; the chat
// command opens a chat window with him.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_layout.h"
#include "tests/ui_people/local_program.h"
#include "tests/ui_skin/window_events.h"
#include "ui/app/main_frame.h"
#include "ui/people/add_group_dlg.h"
#include "ui/people/myvorn_page.h"
#include "ui/skin/skin_edit.h"
#include "ui/views/left_view.h"

namespace {

using peopletest::BoxCloser;
using peopletest::Bridge;
using peopletest::LocalProgram;
using peopletest::PeopleHost;
using peopletest::ProgramHome;
using viewtest::ClickOn;
using viewtest::ModalDriver;
using viewtest::WhenShown;

constexpr int kDeadlineMs = 60000;

using NetworkPageTest = peopletest::LocalNetworkTest;

TEST_F(NetworkPageTest, BobOnlineAmongNeighboursAddedDraggedAndChattedWith) {
  testsupport::RunLayout& run = Run();
  ProgramHome home(Bridge::Built, run.AliceHome());
  testsupport::DesktopProcess& service = run.AliceService();

  BoxCloser& boxes = Boxes();
  ModalDriver& driver = Driver();
  LocalProgram alice(home, driver);
  PeopleHost& host = alice.Host();
  CMainFrame* frame = &alice.Frame();
  frame->Raise();
  ASSERT_TRUE(alice.LinkAndLogIn(10001)) << service.Output();

  auto* page = dynamic_cast<CMyvornPage*>(frame->GetLeftView()->GetFriendsPage());
  ASSERT_NE(page, nullptr);
  MyvornTree& tree = page->Tree();
  TreeModel& model = tree.Model();
  // The stand-in heartbeat server lists only users online, each with the online bit (0x40) alone
  // as his state word, which names none of the tooltips' states: a node of bob's shows him online
  // once it carries what the answer said of him (his address and level).
  const std::string answered = GBK("来源: ");
  // What the tree shows below a root, for the failure messages.
  const auto shown = [&](TreeBranch branch) {
    std::string text = "\nbelow the root (open: " + std::to_string(model.IsExpanded(tree.FindRootItem(branch))) + "):";
    for (TreeNodeId node : model.Children(tree.FindRootItem(branch))) {
      text += "\n  " + model.Text(node) + " | " + model.ToolTip(node);
    }
    return text;
  };
  const auto onlineNode = [&](TreeBranch branch) -> TreeNodeId {
    for (TreeNodeId node : tree.CollectNodesForUid(10002)) {
      if (!model.IsAncestor(tree.FindRootItem(branch), node)) continue;
      if (model.ToolTip(node).find(answered) != std::string::npos) return node;
    }
    return kNoNode;
  };
  {
    SCOPED_TRACE("the left strip's friends button shows the page");
    CLeftView* left = frame->GetLeftView();
    const auto centre = [left](int index) {
      const PixelRect r = left->TitleBar().Strip().Button(index).Rect();
      return wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    skintest::Input input;
    input.Click(left, centre(CLeftView::kPersonal));
    ASSERT_TRUE(driver.RunUntil([&] { return left->GetCurrentPage() == CLeftView::kPersonal && !page->IsShown(); }));
    input.Click(left, centre(CLeftView::kFriends));
    ASSERT_TRUE(driver.RunUntil([&] { return left->GetCurrentPage() == CLeftView::kFriends && page->IsShown(); }));
  }
  {
    SCOPED_TRACE("bob online among alice's neighbours, the branch opened by the frame's timer");
    // The program's clock stands still in the test: it is moved past the neighbour timer.
    host.Clock().Step(3500);
    frame->PumpTimers();
    ASSERT_TRUE(driver.RunUntil([&] { return onlineNode(TreeBranch::kNeighbours) != kNoNode; }, kDeadlineMs))
        << service.Output() << run.Network().Output() << shown(TreeBranch::kNeighbours);
    EXPECT_TRUE(model.IsExpanded(tree.FindRootItem(TreeBranch::kNeighbours)));
  }
  {
    SCOPED_TRACE("alice adds him as a friend");
    model.Select(onlineNode(TreeBranch::kNeighbours));
    ASSERT_EQ(tree.MenuForSelection(), FriendTreeMenu::kSiteUser);
    tree.RunCommand(kCmdAddFriend);
    EXPECT_NE(testsupport::ReadBytes(run.AliceHome() + "/Doc/Friends.txt").find("<10002>"), std::string::npos);
    const std::string added = GBK("添加结果") + "|" + GBK("添加好友 ") + "10002" + GBK(" 成功！");
    ASSERT_TRUE(driver.RunUntil(
        [&] { return std::find(boxes.boxes.begin(), boxes.boxes.end(), added) != boxes.boxes.end(); }, kDeadlineMs))
        << service.Output();
    // The branch rebuilt after the answer, his state asked for under the page's handle.
    ASSERT_TRUE(driver.RunUntil([&] { return onlineNode(TreeBranch::kFriends) != kNoNode; }, kDeadlineMs))
        << service.Output() << shown(TreeBranch::kFriends);
  }
  {
    SCOPED_TRACE("a drag moves him into a new group, in the tree and in the file");
    WhenShown<CAddGroupDlg> dialog([&](CAddGroupDlg* shown) {
      shown->NameField()->SetValue("buddies");
      ClickOn(driver, shown->OkButton());
    });
    tree.AddGroupCommand();
    ASSERT_TRUE(dialog.Done());
    const TreeNodeId group = tree.FindGroupNode("buddies");
    ASSERT_NE(group, kNoNode);
    const TreeNodeId bob = onlineNode(TreeBranch::kFriends);
    ASSERT_NE(bob, kNoNode);
    CSkinTreeCtrl* ctrl = page->GetTree();
    ctrl->EnsureVisible(bob);
    ctrl->EnsureVisible(group);
    driver.RunUntil([] { return false; }, 200);
    const auto label = [ctrl](TreeNodeId node) {
      const wxRect r = ctrl->LabelRect(node);
      return wxPoint(r.x + 8, r.y + r.height / 2);
    };
    skintest::Input input;
    input.Press(ctrl, label(bob));
    ASSERT_TRUE(driver.RunUntil([&] { return model.Selected() == bob; }));
    host.Clock().Step(100);  // a drag starts no sooner than 60 ms after the press
    input.MoveTo(ctrl, label(group));
    ASSERT_TRUE(driver.RunUntil([&] { return ctrl->IsDragging() && model.DropHighlight() == group; }));
    input.Release();
    ASSERT_TRUE(driver.RunUntil([&] { return !ctrl->IsDragging(); }));
    EXPECT_EQ(model.Parent(bob), group);
    const std::string file = testsupport::ReadBytes(run.AliceHome() + "/Doc/Friends.txt");
    const size_t groupAt = file.find("<*buddies*>");
    ASSERT_NE(groupAt, std::string::npos) << file;
    EXPECT_NE(file.find("<10002>", groupAt), std::string::npos) << file;
  }
  {
    SCOPED_TRACE("the chat command opens a chat window with him");
    tree.RunCommand(kCmdChat);
    ASSERT_TRUE(driver.RunUntil([&] { return page->FindChatWindow(10002) != nullptr; }, kDeadlineMs));
    page->FindChatWindow(10002)->Close(true);
  }

  EXPECT_TRUE(alice.Close());
  EXPECT_TRUE(run.Stop());
}

}  // namespace
