#include "ui/core/tree_model.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/core/tree_drag.h"
#include "ui/skin/core/tree_layout.h"

namespace {

// What the page hears.
class Page : public TreeModelListener {
 public:
  void OnFillChildren(TreeModel& model, TreeNodeId node) override {
    events.push_back("fill " + model.Text(node));
    for (const std::string& name : childrenToAdd) model.Append(node, name);
  }
  void OnExpansionChanged(TreeModel& model, TreeNodeId node, bool expanded) override {
    events.push_back((expanded ? "open " : "close ") + model.Text(node));
  }
  void OnSelectionChanged(TreeModel& model, TreeNodeId node) override {
    events.push_back("select " + (node == kNoNode ? std::string("none") : model.Text(node)));
  }
  std::vector<std::string> childrenToAdd;
  std::vector<std::string> events;
};

// The texts of the lines that show, each indented by its depth.
std::vector<std::string> Shown(const TreeModel& model) {
  std::vector<std::string> shown;
  for (const TreeLine& line : model.Lines()) shown.push_back(std::string(line.depth, ' ') + model.Text(line.node));
  return shown;
}

// Two groups under a root, as the friends branch stands: 我的好友 (friends) with groups a and b.
struct Friends {
  TreeModel model;
  TreeNodeId root = model.Append(kTreeRoot, "friends");
  TreeNodeId a = model.Append(root, "a");
  TreeNodeId b = model.Append(root, "b");
  TreeNodeId a1 = model.Append(a, "a1");
  TreeNodeId a2 = model.Append(a, "a2");
  TreeNodeId a1x = model.Append(a1, "a1x");
  TreeNodeId other = model.Append(kTreeRoot, "sites");
};

TEST(TreeModelTest, LinesShowTheOpenBranchesInOrder) {
  Friends f;
  EXPECT_EQ(Shown(f.model), (std::vector<std::string>{"friends", "sites"}));
  f.model.Expand(f.root, TreeNotify::kQuiet);
  f.model.Expand(f.a, TreeNotify::kQuiet);
  f.model.Expand(f.a1, TreeNotify::kQuiet);
  EXPECT_EQ(Shown(f.model), (std::vector<std::string>{"friends", " a", "  a1", "   a1x", "  a2", " b", "sites"}));
  const std::vector<TreeLine>& lines = f.model.Lines();
  EXPECT_TRUE(lines[0].hasChildren);
  EXPECT_FALSE(lines[5].hasChildren);  // b has no children
  EXPECT_TRUE(lines[5].last);
  // a1x's line: friends goes on (sites follows), a goes on (b follows), a1 does not (a2 follows
  // it, so its own line goes on).
  EXPECT_EQ(lines[3].continues, 0b111u);
  EXPECT_EQ(lines[4].continues, 0b011u);
  EXPECT_EQ(f.model.LineOf(f.a2), 4);
  EXPECT_EQ(f.model.NodeAtLine(6), f.other);
  EXPECT_EQ(f.model.NodeAtLine(7), kNoNode);
  // A closed branch hides its open descendants without closing them.
  f.model.Collapse(f.a, TreeNotify::kQuiet);
  EXPECT_EQ(f.model.LineOf(f.a1x), -1);
  EXPECT_TRUE(f.model.IsExpanded(f.a1));
  EXPECT_EQ(f.model.Depth(f.a1x), 3);
  EXPECT_EQ(f.model.FindByText("a1x"), f.a1x);
  EXPECT_EQ(f.model.FindByText("a1x", f.other), kNoNode);
}

TEST(TreeModelTest, LazyChildrenAreAskedForWhenTheirNodeFirstOpens) {
  TreeModel model;
  Page page;
  model.SetListener(&page);
  const TreeNodeId folder = model.Append(kTreeRoot, "share");
  EXPECT_FALSE(model.HasChildren(folder));
  EXPECT_FALSE(model.Expand(folder, TreeNotify::kTell));  // nothing to open
  model.SetLazyChildren(folder, true);
  EXPECT_TRUE(model.HasChildren(folder));
  EXPECT_TRUE(model.Lines()[0].hasChildren);

  page.childrenToAdd = {"x.mp3", "y.txt"};
  EXPECT_TRUE(model.Toggle(folder));
  EXPECT_EQ(page.events, (std::vector<std::string>{"fill share", "open share"}));
  EXPECT_EQ(Shown(model), (std::vector<std::string>{"share", " x.mp3", " y.txt"}));
  // Closing and opening again asks for nothing more, until the page makes them lazy again.
  page.events.clear();
  model.Toggle(folder);
  model.Toggle(folder);
  EXPECT_EQ(page.events, (std::vector<std::string>{"close share", "open share"}));
  model.Collapse(folder, TreeNotify::kQuiet);
  model.DeleteChildren(folder);
  model.SetLazyChildren(folder, true);
  page.childrenToAdd = {"z.rar"};
  page.events.clear();
  model.Expand(folder, TreeNotify::kQuiet);
  EXPECT_EQ(page.events, (std::vector<std::string>{"fill share"}));
  EXPECT_EQ(Shown(model), (std::vector<std::string>{"share", " z.rar"}));
}

// A page's own opening is told or not, as it asks; a user's always is.
TEST(TreeModelTest, OpeningsAreToldAsAsked) {
  Friends f;
  Page page;
  f.model.SetListener(&page);
  EXPECT_TRUE(f.model.Expand(f.root, TreeNotify::kQuiet));
  EXPECT_FALSE(f.model.Expand(f.root, TreeNotify::kTell));  // open already
  EXPECT_TRUE(f.model.Expand(f.a, TreeNotify::kTell));
  EXPECT_TRUE(f.model.Toggle(f.b) == false);  // b has no children
  f.model.EnsureVisible(f.a1x);
  EXPECT_TRUE(f.model.IsExpanded(f.a1));
  EXPECT_EQ(page.events, (std::vector<std::string>{"open a"}));
}

TEST(TreeModelTest, SelectionFollowsClosingsAndDeletions) {
  Friends f;
  Page page;
  f.model.SetListener(&page);
  f.model.EnsureVisible(f.a1x);
  f.model.Select(f.a1x);
  f.model.Select(f.a1x);
  // Closing a branch that holds the selection selects the closed node.
  f.model.Collapse(f.a, TreeNotify::kTell);
  EXPECT_EQ(f.model.Selected(), f.a);
  f.model.SetDropHighlight(f.a2);
  // Deleting the selected node's branch leaves none selected; ids of deleted nodes name nothing.
  EXPECT_TRUE(f.model.Delete(f.a));
  EXPECT_EQ(f.model.Selected(), kNoNode);
  EXPECT_EQ(f.model.DropHighlight(), kNoNode);
  EXPECT_FALSE(f.model.Exists(f.a1));
  EXPECT_FALSE(f.model.Delete(f.a1));
  f.model.SetText(f.a2, "gone");
  EXPECT_EQ(f.model.Text(f.a2), "");
  f.model.Select(f.a2);
  EXPECT_EQ(f.model.Selected(), kNoNode);
  EXPECT_EQ(page.events, (std::vector<std::string>{"select a1x", "select a", "close a", "select none"}));
  // New nodes never take a deleted node's id.
  const TreeNodeId fresh = f.model.Append(f.root, "c");
  EXPECT_NE(fresh, f.a);
  EXPECT_NE(fresh, f.a1x);
  EXPECT_EQ(f.model.Count(), 4u);
}

TEST(TreeModelTest, MovesTakeTheBranchAlongAndKeepIds) {
  Friends f;
  f.model.EnsureVisible(f.a1x);
  f.model.Select(f.a1x);
  f.model.SetToolTip(f.a1, "tip");
  ASSERT_TRUE(f.model.Move(f.a1, f.b));
  EXPECT_EQ(f.model.Parent(f.a1), f.b);
  EXPECT_EQ(f.model.Children(f.a), std::vector<TreeNodeId>{f.a2});
  EXPECT_EQ(f.model.Children(f.a1), std::vector<TreeNodeId>{f.a1x});
  EXPECT_EQ(f.model.Selected(), f.a1x);
  EXPECT_EQ(f.model.ToolTip(f.a1), "tip");
  // Positions: first, after a sibling, last; and up to the top level.
  ASSERT_TRUE(f.model.Move(f.a2, f.b, kTreeFirst));
  EXPECT_EQ(f.model.Children(f.b), (std::vector<TreeNodeId>{f.a2, f.a1}));
  ASSERT_TRUE(f.model.Move(f.a2, f.b, f.a1));
  EXPECT_EQ(f.model.Children(f.b), (std::vector<TreeNodeId>{f.a1, f.a2}));
  ASSERT_TRUE(f.model.Move(f.a2, kTreeRoot, kTreeFirst));
  EXPECT_EQ(f.model.Children(kTreeRoot).front(), f.a2);
  EXPECT_EQ(f.model.Depth(f.a2), 0);
}

// A node dropped on itself or on one of its descendants is refused, and so is a move there.
TEST(TreeModelTest, DropsOntoThemselvesOrTheirDescendantsAreRefused) {
  Friends f;
  struct Case {
    const char* what;
    TreeNodeId dragged;
    TreeNodeId target;
    bool allowed;
  };
  const Case cases[] = {
      {"onto itself", f.a1, f.a1, false},
      {"onto its child", f.a1, f.a1x, false},
      {"onto its grandchild", f.a, f.a1x, false},
      {"the root branch onto a group", f.root, f.b, false},
      {"onto another group", f.a1, f.b, true},
      {"onto its own parent", f.a1, f.a, true},
      {"onto its parent's sibling branch", f.a1x, f.other, true},
      {"a child onto its grandparent", f.a1x, f.root, true},
      {"onto no node", f.a1, kNoNode, false},
      {"no node dragged", kNoNode, f.b, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.model.CanDrop(c.dragged, c.target), c.allowed) << c.what;
    if (!c.allowed && c.dragged != kNoNode && c.target != kNoNode) {
      EXPECT_FALSE(f.model.Move(c.dragged, c.target)) << c.what;
    }
  }
  EXPECT_EQ(f.model.Parent(f.a1), f.a);
  EXPECT_EQ(f.model.Parent(f.a), f.root);
  EXPECT_FALSE(f.model.Move(f.a1, f.a1x + 1000));
}

TEST(TreeLayoutTest, PointsHitTheButtonThePictureAndTheLabelOfTheirLine) {
  Friends f;
  f.model.EnsureVisible(f.a1x);
  const TreeMetrics metrics;
  // 5 lines show whole in 100 pixels; the tree is scrolled down by one line.
  const TreeLayout layout(metrics, static_cast<int>(f.model.Lines().size()), 300, {200, 100}, 0, 1);
  EXPECT_EQ(layout.Vertical().page, 5);
  EXPECT_EQ(layout.VisibleLines(), (std::pair<int, int>{1, 7}));
  const auto width = [](TreeNodeId) { return 30; };
  const auto hit = [&](int x, int y) { return TreeHitTest(f.model, layout, {x, y}, width); };
  // Line 1 (a, depth 1) is at the top: its button is in the second indent.
  EXPECT_EQ(hit(25, 5).node, f.a);
  EXPECT_EQ(hit(25, 5).part, TreeHitPart::kButton);
  EXPECT_EQ(hit(5, 5).part, TreeHitPart::kIndent);
  EXPECT_EQ(hit(40, 5).part, TreeHitPart::kPicture);
  EXPECT_EQ(hit(60, 5).part, TreeHitPart::kLabel);
  EXPECT_EQ(hit(150, 5).part, TreeHitPart::kRight);
  // a1x (depth 3) has no button where a button would be.
  EXPECT_EQ(hit(65, 2 * 18 + 5).node, f.a1x);
  EXPECT_EQ(hit(65, 2 * 18 + 5).part, TreeHitPart::kIndent);
  EXPECT_EQ(hit(10, 99).line, 6);
  EXPECT_EQ(hit(10, -1).line, -1);
  EXPECT_EQ(layout.ScrollShowing(6), 2);
  EXPECT_EQ(layout.ScrollShowing(0), 0);
  EXPECT_EQ(layout.ScrollShowing(3), 1);
}

TEST(TreeDragTest, ADragStartsOnlyFromAnOldEnoughPressThatMoved) {
  TreeDragTracker drag;
  drag.Press(7, {10, 10}, 1000);
  EXPECT_FALSE(drag.Moved({11, 11}, true, 1100));  // not far enough
  EXPECT_TRUE(drag.Moved({20, 10}, true, 1100));
  drag.Begin(1100);
  EXPECT_TRUE(drag.Dragging());
  drag.Release();
  // A move too soon after the press refuses the drag for the whole press.
  drag.Press(7, {10, 10}, 2000);
  EXPECT_FALSE(drag.Moved({20, 10}, true, 2030));
  EXPECT_FALSE(drag.Moved({30, 10}, true, 2100));
  // No button, no node: no drag.
  drag.Press(kNoNode, {10, 10}, 3000);
  EXPECT_FALSE(drag.Moved({30, 10}, true, 3100));
  drag.Press(7, {10, 10}, 4000);
  EXPECT_FALSE(drag.Moved({30, 10}, false, 4100));
  EXPECT_EQ(drag.NextDueMs(), std::nullopt);
}

TEST(TreeDragTest, HoverOpensAfterItsTimeAndTheEdgesScrollFasterFartherOut) {
  TreeDragTracker drag;
  drag.Press(7, {10, 50}, 0);
  ASSERT_TRUE(drag.Moved({10, 60}, true, 100));
  drag.Begin(100);
  EXPECT_EQ(drag.NextDueMs(), 140);
  // Still over the middle: nothing scrolls; the hover comes 800 ms after the last move.
  TreeDragTracker::Due due = drag.Advance(800, 60, 200);
  EXPECT_FALSE(due.hover);
  EXPECT_EQ(due.scroll, 0);
  EXPECT_TRUE(drag.Advance(900, 60, 200).hover);
  EXPECT_FALSE(drag.Advance(1000, 60, 200).hover);  // once per stop
  // In the band at the top: one line every 6 ticks (of 40 ms).
  drag.Moved({10, 5}, true, 1000);
  due = drag.Advance(1000 + 6 * 40, 5, 200);
  EXPECT_EQ(due.scroll, -1);
  // 45 pixels beyond the bottom band: every 4th tick.
  due = drag.Advance(1240 + 8 * 40, 235, 200);
  EXPECT_EQ(due.scroll, 2);
  // Far away: every tick.
  EXPECT_EQ(TreeDragTracker::EdgeStep(7, -200, 200), -1);
  EXPECT_EQ(TreeDragTracker::EdgeStep(7, 100, 200), 0);
  EXPECT_EQ(TreeDragTracker::EdgeStep(6, 9, 200), -1);
  EXPECT_EQ(TreeDragTracker::EdgeStep(5, 9, 200), 0);
}

}  // namespace
