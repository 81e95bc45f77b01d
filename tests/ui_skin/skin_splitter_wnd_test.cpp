// The splitter in a real window: the gaps its panes stand apart, the colour its panes take (not
// an edit control's), and a gap dragged with the mouse.

#include "ui/skin/skin_splitter_wnd.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "tests/ui_skin/toolkit.h"
#include "tests/ui_skin/window_events.h"
#include "ui/skin/wx_colour.h"

namespace {

using skintest::RunEventsUntil;

constexpr COLORREF kColour = MakeColorRef(57, 154, 239);

// Each case lays out three panes in a 300-pixel row and gives the distance expected between
// neighbours. The last case sets a gap of 6 and thin together and expects 1, so thin wins over the
// gap.
TEST(SkinSplitterWndTest, GapsBetweenPanes) {
  REQUIRE_TOOLKIT();
  const struct {
    const char* name;
    int gap;  // -1: not set
    bool thin;
    int between;
  } cases[] = {{"default", -1, false, 2}, {"gap 6", 6, false, 6}, {"gap 4", 4, false, 4}, {"thin", 6, true, 1}};
  for (const auto& c : cases) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "split", wxPoint(40, 40), wxSize(300, 200), wxBORDER_NONE);
    auto* splitter = new CSkinSplitterWnd;
    splitter->SetBkColor(kColour);
    // A negative gap skips the call, so the first case measures the width the splitter starts
    // with.
    if (c.gap >= 0) splitter->SetGap(c.gap);
    splitter->SetThin(c.thin);
    ASSERT_TRUE(splitter->CreateStatic(frame, 1, 3));
    wxWindow* panes[3];
    for (int i = 0; i < 3; ++i) {
      panes[i] = new wxWindow(splitter, wxID_ANY);
      splitter->SetPane(0, i, panes[i]);
    }
    splitter->SetColumnInfo(0, 100, 0);
    splitter->SetColumnInfo(1, 50, 0);
    // The frame is never shown and no events run, so the panes must be in place when SetSize
    // returns. The last column has no width set and takes the rest: with a gap of 6 it starts at
    // 100 + 6 + 50 + 6 = 162 and ends at 299.
    splitter->SetSize(0, 0, 300, 200);
    EXPECT_EQ(panes[0]->GetRect(), wxRect(0, 0, 100, 200)) << c.name;
    EXPECT_EQ(panes[1]->GetPosition().x, 100 + c.between) << c.name;
    EXPECT_EQ(panes[2]->GetPosition().x, 150 + 2 * c.between) << c.name;
    EXPECT_EQ(panes[2]->GetRect().GetRight(), 299) << c.name;
    frame->Destroy();
  }
  EXPECT_FALSE(CSkinSplitterWnd().CreateStatic(nullptr, 2, 2));
}

TEST(SkinSplitterWndTest, PanesTakeTheSplitterColourButAnEditKeepsItsOwn) {
  REQUIRE_TOOLKIT();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "split", wxPoint(40, 40), wxSize(300, 200), wxBORDER_NONE);
  auto* splitter = new CSkinSplitterWnd;
  ASSERT_TRUE(splitter->CreateStatic(frame, 2, 1));
  auto* pane = new wxWindow(splitter, wxID_ANY);
  auto* edit = new wxTextCtrl(splitter, wxID_ANY, "text");
  // Read before the edit becomes a pane, so a change made by SetPane or by SetBkColor would show.
  const wxColour editBack = edit->GetBackgroundColour();
  splitter->SetPane(0, 0, pane);
  splitter->SetPane(1, 0, edit);
  // Set after the panes are in, so the colour has to reach panes already there.
  splitter->SetBkColor(kColour);
  EXPECT_EQ(pane->GetBackgroundColour(), ToWxColour(kColour));
  EXPECT_EQ(edit->GetBackgroundColour(), editBack);
  frame->Destroy();
}

TEST(SkinSplitterWndTest, DraggingAGapMovesIt) {
  REQUIRE_TOOLKIT();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "split", wxPoint(40, 40), wxSize(300, 200), wxBORDER_NONE);
  auto* splitter = new CSkinSplitterWnd;
  splitter->SetGap(6);
  ASSERT_TRUE(splitter->CreateStatic(frame, 1, 2));
  splitter->SetPane(0, 0, new wxWindow(splitter, wxID_ANY));
  splitter->SetPane(0, 1, new wxWindow(splitter, wxID_ANY));
  splitter->SetColumnInfo(0, 100, 20);
  splitter->SetSize(0, 0, 300, 200);
  frame->Show();
  ASSERT_TRUE(RunEventsUntil([&] { return splitter->IsShownOnScreen(); }));
  skintest::RunPendingEvents();
  wxUIActionSimulator sim;
  // Column 0 is 100 wide and the gap covers x 100 to 105, so 103 lies inside it. Moving 50 pixels
  // right should widen the column to 150.
  sim.MouseMove(splitter->ClientToScreen(wxPoint(103, 100)));
  sim.MouseDown();
  sim.MouseMove(splitter->ClientToScreen(wxPoint(153, 100)));
  sim.MouseUp();
  // The simulated input comes back through the X server, so the result is awaited. The released
  // capture shows that the button's release was handled, not just the move.
  EXPECT_TRUE(RunEventsUntil([&] { return splitter->GetColumnSize(0) == 150 && !splitter->HasCapture(); }));
  EXPECT_EQ(splitter->GetColumnSize(1), 300 - 150 - 6);
  // Destroying a top-level window is deferred, and the events run next let it happen within this
  // test.
  frame->Destroy();
  skintest::RunPendingEvents();
}

}  // namespace
