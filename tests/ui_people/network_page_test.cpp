// The my-network page on the local network as the run command lays it out (scripts/
// local_network.sh on ports the system picks, alice's and bob's real VornSvr): alice's main window
// is made in this process by the program's own owner of its windows and linked to her service
// through the built bridge. The left strip's friends button shows the page; her neighbour branch
// opens by itself after the log-in and shows bob online; she adds him as a friend from his node's
// menu command, the service takes him and the branch is rebuilt with him online; a new group takes
// him when he is dragged onto it with the mouse, in the tree and in her friend file; when his
// service stops he is shown offline at the frame's refresh of the friends, and online again when
// it is back and she opens his group once more; a double click on him opens his site; the chat
// command opens a chat window with him. A node says no goodbye when it stops: the services run on
// a faster clock and the heartbeat server takes a silent user for offline after a short time, so
// that his going offline takes seconds.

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
#include "ui/views/right_view.h"
#include "ui/views/vorn_tab.h"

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

// Heartbeats every 10 s, a user silent for 30 s offline.
class NetworkPageTest : public peopletest::LocalNetworkTest {
 protected:
  void PrepareLayout(testsupport::RunLayout& run) override { run.QuickenPresence(6, 30); }
};

TEST_F(NetworkPageTest, BobOnlineAmongNeighboursAddedDraggedOfflineOnlineVisitedAndChattedWith) {
  testsupport::RunLayout& run = Run();
  std::string why;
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
  // A node of bob's shows him online once an answer named his state: the stand-in heartbeat
  // server gives a user online the state word the tooltips call online.
  const std::string answered = GBK("状态: 联机");
  // What the tree shows below a root, for the failure messages.
  const auto shown = [&](TreeBranch branch) {
    std::string text = "\nbelow the root (open: " + std::to_string(model.IsExpanded(tree.FindRootItem(branch))) + "):";
    for (TreeNodeId node : model.Children(tree.FindRootItem(branch))) {
      text += "\n  " + model.Text(node) + " | " + model.ToolTip(node);
    }
    return text;
  };
  const auto onlineNode = [&](TreeBranch branch) -> TreeNodeId {
    for (TreeNodeId node : tree.CollectNodesForUid(UserId{10002})) {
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
    CFriendTree* ctrl = page->GetTree();
    ctrl->EnsureVisible(bob);
    ctrl->EnsureVisible(group);
    ASSERT_TRUE(driver.RunUntil([&] { return !ctrl->LabelRect(group).IsEmpty(); }));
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
  // What alice's tree shows of bob as her friend: nothing yet (no answer since the node was
  // made), online (his tooltip names the state of a user online) or offline (an answer named none).
  enum class Shown { kNothing, kOnline, kOffline };
  const auto bobShown = [&] {
    for (TreeNodeId node : tree.CollectNodesForUid(UserId{10002}, true)) {
      const std::string tip = model.ToolTip(node);
      if (tip.empty()) return Shown::kNothing;
      return tip.find(answered) != std::string::npos ? Shown::kOnline : Shown::kOffline;
    }
    return Shown::kNothing;
  };
  // Whether a program of the layout wrote text (from offset on); its output is read as the event
  // loop runs, so that its pipe never fills.
  const auto wrote = [](testsupport::DesktopProcess& program, const std::string& text, size_t offset = 0) {
    while (program.ReadMore(0)) {
    }
    return program.Output().find(text, offset) != std::string::npos;
  };
  testsupport::DesktopProcess& network = run.Network();
  {
    SCOPED_TRACE("his service stops: the frame's refresh of the friends shows him offline");
    ASSERT_EQ(bobShown(), Shown::kOnline);
    ASSERT_TRUE(run.StopBobService(why)) << why;
    ASSERT_TRUE(driver.RunUntil([&] { return wrote(network, "user 10002 offline"); }, 2 * kDeadlineMs))
        << network.Output();
    // The log-in notice's timer refreshes the friends 12 s after the window opened.
    host.Clock().Step(12000);
    frame->PumpTimers();
    ASSERT_TRUE(driver.RunUntil([&] { return bobShown() == Shown::kOffline; }, kDeadlineMs))
        << service.Output() << shown(TreeBranch::kFriends);
  }
  {
    SCOPED_TRACE("his service is back: his group opened again shows him online");
    const size_t offset = network.Output().size();
    ASSERT_TRUE(run.StartBobService(why)) << why;
    ASSERT_TRUE(driver.RunUntil([&] { return wrote(network, "user 10002 online", offset); }, kDeadlineMs))
        << network.Output();
    const TreeNodeId group = tree.FindGroupNode("buddies");
    ASSERT_NE(group, kNoNode);
    CFriendTree* ctrl = page->GetTree();
    ctrl->EnsureVisible(group);
    ASSERT_TRUE(driver.RunUntil([&] { return !ctrl->LabelRect(group).IsEmpty(); }));
    // The group's open/close box, left of its label.
    const wxRect label = ctrl->LabelRect(group);
    wxPoint box(label.x - 1, label.y + label.height / 2);
    while (box.x > 0 && ctrl->HitTest(box).part != TreeHitPart::kButton) --box.x;
    ASSERT_EQ(ctrl->HitTest(box).part, TreeHitPart::kButton);
    skintest::Input input;
    for (int click = 0; click < 2; ++click) {
      const bool open = model.IsExpanded(group);
      input.Click(ctrl, box);
      ASSERT_TRUE(driver.RunUntil([&] { return model.IsExpanded(group) != open; }));
    }
    ASSERT_TRUE(driver.RunUntil([&] { return bobShown() == Shown::kOnline; }, kDeadlineMs))
        << service.Output() << shown(TreeBranch::kFriends);
  }
  {
    SCOPED_TRACE("a double click on him opens his site");
    const TreeNodeId bob = onlineNode(TreeBranch::kFriends);
    ASSERT_NE(bob, kNoNode);
    CFriendTree* ctrl = page->GetTree();
    ctrl->EnsureVisible(bob);
    ASSERT_TRUE(driver.RunUntil([&] { return !ctrl->LabelRect(bob).IsEmpty(); }));
    const wxRect label = ctrl->LabelRect(bob);
    CVornTab& tabs = *frame->GetRightView()->GetTabs();
    const auto siteOpen = [&] {
      for (int i = 0; i < tabs.GetPageCount(); ++i) {
        if (tabs.GetPageTitle(i).find("10002") != std::string::npos) return true;
      }
      return false;
    };
    ASSERT_FALSE(siteOpen());
    skintest::Input input;
    input.DoubleClick(ctrl, wxPoint(label.x + 8, label.y + label.height / 2));
    ASSERT_TRUE(driver.RunUntil(siteOpen, kDeadlineMs));
    EXPECT_EQ(model.Selected(), bob);
  }
  {
    SCOPED_TRACE("the chat command opens a chat window with him");
    tree.RunCommand(kCmdChat);
    ASSERT_TRUE(driver.RunUntil([&] { return page->FindChatWindow(UserId{10002}) != nullptr; }, kDeadlineMs));
    page->FindChatWindow(UserId{10002})->Close(true);
  }

  EXPECT_TRUE(alice.Close());
  EXPECT_TRUE(run.Stop());
}

}  // namespace
