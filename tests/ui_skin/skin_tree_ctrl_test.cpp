// The skinned tree in a real window on the virtual display, driven through the X server: nodes
// opened by their box and by a double click, a leaf dragged onto another branch (and refused
// onto its own branch), a closed branch opened by holding a dragged node over it, the edges
// scrolling during a drag under a stepped clock, right clicks, keys and each node's tooltip.

#include "ui/skin/skin_tree_ctrl.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "tests/ui_skin/toolkit.h"
#include "tests/ui_skin/window_events.h"
#include "ui/skin/list_scroll_bar.h"
#include "ui/skin/wx_colour.h"

namespace {

using skintest::Input;
using skintest::RunEventsUntil;

// The page: hears the tree, lets leaves be dragged onto top-level branches only, and moves them.
class Page : public TreeModelListener, public TreeDragRules {
 public:
  void OnFillChildren(TreeModel& model, TreeNodeId node) override {
    events.push_back("fill " + model.Text(node));
    for (int i = 0; i < 3; ++i) model.Append(node, model.Text(node) + "-" + std::to_string(i));
  }
  void OnExpansionChanged(TreeModel& model, TreeNodeId node, bool expanded) override {
    events.push_back((expanded ? "open " : "close ") + model.Text(node));
  }
  bool CanDrag(const TreeModel& model, TreeNodeId node) override { return !model.HasChildren(node); }
  bool CanDropOn(const TreeModel& model, TreeNodeId, TreeNodeId target) override {
    return model.Parent(target) == kTreeRoot;
  }
  void Drop(TreeModel& model, TreeNodeId dragged, TreeNodeId target) override {
    events.push_back("drop " + model.Text(dragged) + " on " + model.Text(target));
    model.Move(dragged, target);
  }
  std::vector<std::string> events;
};

// Three branches: music (two songs, open), films (lazy), and many (40 files), in a 300 x 240
// tree on a clock that moves only when the test steps it.
class TreeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    clock_.SetScale(0);
    frame_ = new wxFrame(nullptr, wxID_ANY, "tree", wxPoint(60, 60), wxSize(340, 280), wxBORDER_NONE);
    tree_ = new CSkinTreeCtrl(frame_, skin_.skin, clock_, kShareTreeColor);
    TreeModel& model = tree_->Model();
    model.SetListener(&page_);
    music_ = model.Append(kTreeRoot, "music");
    song1_ = model.Append(music_, "song1.mp3");
    song2_ = model.Append(music_, "song2.mp3");
    films_ = model.Append(kTreeRoot, "films");
    model.SetLazyChildren(films_, true);
    many_ = model.Append(kTreeRoot, "many");
    for (int i = 0; i < 40; ++i) model.Append(many_, "file" + std::to_string(i) + ".txt");
    model.SetToolTip(song1_, "song one, 3 minutes");
    model.Expand(music_, TreeNotify::kQuiet);
    tree_->SetPosition(wxPoint(10, 10));
    tree_->SetSize(wxSize(300, 240));
    tree_->SetDragRules(&page_);
    frame_->Show();
    frame_->Raise();
    ASSERT_TRUE(RunEventsUntil([this] { return tree_->IsShownOnScreen(); }));
    skintest::RunPendingEvents();
  }
  void TearDown() override {
    if (frame_) frame_->Destroy();
    skintest::RunPendingEvents();
  }

  // The middle of a node's label, and of its open/close box.
  wxPoint Label(TreeNodeId node) const {
    const wxRect r = tree_->LabelRect(node);
    return wxPoint(r.x + 8, r.y + r.height / 2);
  }
  wxPoint Box(TreeNodeId node) const {
    const int line = tree_->Model().LineOf(node);
    const TreeLayout layout = tree_->CurrentLayout();
    const int depth = tree_->Model().Lines()[static_cast<size_t>(line)].depth;
    return wxPoint(depth * layout.Metrics().indent + layout.Metrics().indent / 2,
                   layout.LineTop(line) + layout.Metrics().lineHeight / 2);
  }

  platform::Clock clock_;
  skintest::BuiltSkin skin_;
  Page page_;
  wxFrame* frame_ = nullptr;
  CSkinTreeCtrl* tree_ = nullptr;
  TreeNodeId music_ = 0, song1_ = 0, song2_ = 0, films_ = 0, many_ = 0;
  Input input_;
};

TEST_F(TreeWindowTest, TheBoxAndADoubleClickOpenAndCloseNodes) {
  TreeModel& model = tree_->Model();
  // The lazy branch fills when it first opens.
  input_.Click(tree_, Box(films_));
  ASSERT_TRUE(RunEventsUntil([&] { return model.IsExpanded(films_); }));
  EXPECT_EQ(page_.events, (std::vector<std::string>{"fill films", "open films"}));
  EXPECT_EQ(model.Children(films_).size(), 3u);
  EXPECT_EQ(model.Selected(), kNoNode);  // the box selects nothing
  input_.DoubleClick(tree_, Label(music_));
  ASSERT_TRUE(RunEventsUntil([&] { return !model.IsExpanded(music_); }));
  EXPECT_EQ(model.Selected(), music_);
  // A page that takes the activation keeps the node as it is.
  std::vector<TreeNodeId> activated;
  frame_->Bind(EVT_SKIN_TREE_ACTIVATED,
               [&](wxCommandEvent& event) { activated.push_back(static_cast<TreeNodeId>(event.GetExtraLong())); });
  input_.DoubleClick(tree_, Label(films_));
  ASSERT_TRUE(RunEventsUntil([&] { return activated.size() == 1; }));
  EXPECT_EQ(activated[0], films_);
  EXPECT_TRUE(model.IsExpanded(films_));
  // The keys: Left closes, Right opens, Down moves the selection, Enter activates.
  input_.Key(WXK_LEFT);
  ASSERT_TRUE(RunEventsUntil([&] { return !model.IsExpanded(films_); }));
  input_.Key(WXK_RIGHT);
  ASSERT_TRUE(RunEventsUntil([&] { return model.IsExpanded(films_); }));
  input_.Key(WXK_DOWN);
  ASSERT_TRUE(RunEventsUntil([&] { return model.Selected() == model.FirstChild(films_); }));
  input_.Key(WXK_RETURN);
  ASSERT_TRUE(RunEventsUntil([&] { return activated.size() == 2; }));
  EXPECT_EQ(activated[1], model.FirstChild(films_));
}

TEST_F(TreeWindowTest, ALeafDraggedOntoAnotherBranchMovesThere) {
  TreeModel& model = tree_->Model();
  input_.Press(tree_, Label(song1_));
  ASSERT_TRUE(RunEventsUntil([&] { return model.Selected() == song1_; }));
  clock_.Step(100);
  input_.MoveTo(tree_, Label(films_));
  ASSERT_TRUE(RunEventsUntil([&] { return tree_->IsDragging() && model.DropHighlight() == films_; }));
  EXPECT_EQ(tree_->DraggedNode(), song1_);
  EXPECT_TRUE(tree_->IsDragTimerRunning());
  input_.Release();
  ASSERT_TRUE(RunEventsUntil([&] { return !tree_->IsDragging(); }));
  EXPECT_EQ(model.Parent(song1_), films_);
  EXPECT_EQ(model.DropHighlight(), kNoNode);
  EXPECT_FALSE(tree_->IsDragTimerRunning());
  EXPECT_EQ(page_.events.back(), "drop song1.mp3 on films");
}

TEST_F(TreeWindowTest, DropsThePageRefusesAndTooSoonDragsMoveNothing) {
  TreeModel& model = tree_->Model();
  // Onto a leaf the page refuses: no highlight, nothing moves.
  input_.Press(tree_, Label(song1_));
  ASSERT_TRUE(RunEventsUntil([&] { return model.Selected() == song1_; }));
  clock_.Step(100);
  input_.MoveTo(tree_, Label(song2_));
  ASSERT_TRUE(RunEventsUntil([&] { return tree_->IsDragging(); }));
  EXPECT_EQ(model.DropHighlight(), kNoNode);
  input_.Release();
  ASSERT_TRUE(RunEventsUntil([&] { return !tree_->IsDragging(); }));
  EXPECT_EQ(model.Parent(song1_), music_);
  // A move sooner than 60 ms after the press drags nothing.
  input_.Press(tree_, Label(song2_));
  ASSERT_TRUE(RunEventsUntil([&] { return model.Selected() == song2_; }));
  clock_.Step(30);
  input_.MoveTo(tree_, Label(films_));
  skintest::RunPendingEvents();
  EXPECT_FALSE(tree_->IsDragging());
  input_.Release();
  skintest::RunPendingEvents();
  EXPECT_EQ(model.Parent(song2_), music_);
  // A branch is not draggable at all.
  input_.Press(tree_, Label(films_));
  ASSERT_TRUE(RunEventsUntil([&] { return model.Selected() == films_; }));
  clock_.Step(100);
  input_.MoveTo(tree_, Label(many_));
  skintest::RunPendingEvents();
  EXPECT_FALSE(tree_->IsDragging());
  input_.Release();
  skintest::RunPendingEvents();
  EXPECT_TRUE(std::none_of(page_.events.begin(), page_.events.end(),
                           [](const std::string& e) { return e.rfind("drop", 0) == 0; }));
}

// Held 800 ms over a closed branch, a dragged node opens it; at the bottom edge the tree scrolls.
TEST_F(TreeWindowTest, HoldingADraggedNodeOpensABranchAndTheEdgeScrolls) {
  TreeModel& model = tree_->Model();
  input_.Press(tree_, Label(song2_));
  ASSERT_TRUE(RunEventsUntil([&] { return model.Selected() == song2_; }));
  clock_.Step(100);
  input_.MoveTo(tree_, Label(many_));
  ASSERT_TRUE(RunEventsUntil([&] { return model.DropHighlight() == many_; }));
  clock_.Step(799);
  tree_->Tick();
  EXPECT_FALSE(model.IsExpanded(many_));
  clock_.Step(1);
  tree_->Tick();
  EXPECT_TRUE(model.IsExpanded(many_));
  EXPECT_EQ(model.Selected(), many_);
  // The opening by hover is the tree's own: the page hears nothing of it.
  EXPECT_TRUE(std::find(page_.events.begin(), page_.events.end(), "open many") == page_.events.end());

  // Into the band along the bottom edge: one line every 240 ms there.
  ASSERT_TRUE(RunEventsUntil([&] { return tree_->GetVerticalBar()->IsShown(); }));
  const wxPoint edge(120, tree_->GetClientSize().y - 4);
  input_.MoveTo(tree_, edge);
  ASSERT_TRUE(RunEventsUntil([&] { return wxGetMousePosition() == tree_->ClientToScreen(edge); }));
  skintest::RunPendingEvents();
  const int top = tree_->CurrentLayout().ScrollY();
  clock_.Step(480);
  tree_->Tick();
  EXPECT_EQ(tree_->CurrentLayout().ScrollY(), top + 2);
  input_.Release();
  ASSERT_TRUE(RunEventsUntil([&] { return !tree_->IsDragging(); }));
  // Dropped on a file of "many", which the page refuses: song2 stays.
  EXPECT_EQ(model.Parent(song2_), music_);
}

TEST_F(TreeWindowTest, RightClicksSelectTheirNodeAndKeysReachThePage) {
  TreeModel& model = tree_->Model();
  std::vector<TreeNodeId> clicked;
  std::vector<int> keys;
  frame_->Bind(EVT_SKIN_TREE_RIGHT_CLICK,
               [&](wxCommandEvent& event) { clicked.push_back(static_cast<TreeNodeId>(event.GetExtraLong())); });
  frame_->Bind(EVT_SKIN_TREE_KEY_DOWN, [&](wxCommandEvent& event) { keys.push_back(event.GetInt()); });
  input_.Click(tree_, Label(song2_), wxMOD_NONE, wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(RunEventsUntil([&] { return clicked.size() == 1; }));
  EXPECT_EQ(clicked[0], song2_);
  EXPECT_EQ(model.Selected(), song2_);
  // Below the last line: no node, no event.
  model.Collapse(many_, TreeNotify::kQuiet);
  input_.Click(tree_, wxPoint(60, 200), wxMOD_NONE, wxMOUSE_BTN_RIGHT);
  skintest::RunPendingEvents();
  EXPECT_EQ(clicked.size(), 1u);
  input_.Key(WXK_DELETE);
  ASSERT_TRUE(RunEventsUntil([&] { return keys == std::vector<int>{WXK_DELETE}; }));
}

TEST_F(TreeWindowTest, EachNodeShowsItsTooltip) {
  input_.MoveTo(tree_, Label(song1_));
  ASSERT_TRUE(RunEventsUntil([&] { return tree_->GetToolTipText() == "song one, 3 minutes"; }));
  input_.MoveTo(tree_, Label(song2_));
  ASSERT_TRUE(RunEventsUntil([&] { return tree_->GetToolTipText().empty(); }));
  tree_->SetToolTipText([this](TreeNodeId node) { return "node " + tree_->Model().Text(node); });
  input_.MoveTo(tree_, Label(films_));
  ASSERT_TRUE(RunEventsUntil([&] { return tree_->GetToolTipText() == "node films"; }));
  EXPECT_EQ(tree_->ToolTipAt(wxPoint(100, 230)), "");
}

// The lines are drawn on the tree colour the tree was made with; the selected label on the
// selection colour.
TEST_F(TreeWindowTest, TheTreeIsDrawnInTheSkinsColours) {
  tree_->Model().Select(song1_);
  const wxSize size = tree_->GetClientSize();
  wxBitmap canvas(size.x, size.y, 24);
  {
    wxMemoryDC dc(canvas);
    tree_->DrawTo(dc);
  }
  const wxImage image = canvas.ConvertToImage();
  const wxColour tree = ToWxColour(skin_.skin.Colors()[kShareTreeColor]);
  const wxPoint empty(250, tree_->CurrentLayout().LineTop(1) + 2);
  EXPECT_EQ(wxColour(image.GetRed(empty.x, empty.y), image.GetGreen(empty.x, empty.y), image.GetBlue(empty.x, empty.y)),
            tree);
  const wxRect label = tree_->LabelRect(song1_);
  const wxPoint inside(label.GetRight() - 1, label.y + 2);
  EXPECT_NE(
      wxColour(image.GetRed(inside.x, inside.y), image.GetGreen(inside.x, inside.y), image.GetBlue(inside.x, inside.y)),
      tree);
}

}  // namespace
