// The closable tab row in a real window: the hand over every tab but the selected one, the
// tooltip of the tab under the mouse, a click selecting a tab, and the right and double clicks
// its owner closes tabs on.

#include "ui/skin/close_tab_ctrl.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "common/gbk_text.h"
#include "tests/ui_skin/toolkit.h"
#include "tests/ui_skin/window_events.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_text.h"

namespace {

using skintest::RunEventsUntil;

// Moves the pointer to a point of the window until done() holds. A move the X server handled
// before it mapped the window, or one to where the pointer already was, brings the window no
// motion: the pointer steps a pixel aside and back until the window has seen it.
bool HoverUntil(skintest::Input& input, wxWindow* window, const wxPoint& point, const std::function<bool()>& done) {
  for (int attempt = 0; attempt < 30; ++attempt) {
    input.MoveTo(window, point + wxPoint(attempt % 2, 0));
    if (RunEventsUntil(done, 1000)) return true;
  }
  return false;
}

TEST(CloseTabCtrlTest, CursorTooltipSelectionAndClosingClicks) {
  REQUIRE_TOOLKIT();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "tabs", wxPoint(40, 40), wxSize(500, 60), wxBORDER_NONE);
  auto* tabs = new CCloseTabCtrl(frame, 101);
  tabs->SetSize(0, 0, 500, 18);
  tabs->InsertItem(0, "vorn://123/");
  tabs->InsertItem(1, GBK("首页"));
  tabs->InsertItem(2, GBK("电影"));
  tabs->SetItemSize(wxSize(150, 16));
  std::vector<std::pair<wxEventType, int>> heard;
  const auto record = [&heard](wxCommandEvent& e) { heard.emplace_back(e.GetEventType(), e.GetInt()); };
  frame->Bind(EVT_CLOSE_TAB_SELCHANGE, record);
  frame->Bind(EVT_CLOSE_TAB_RCLICK, record);
  frame->Bind(EVT_CLOSE_TAB_DBLCLK, record);
  frame->Show();
  ASSERT_TRUE(RunEventsUntil([&] { return tabs->IsShownOnScreen(); }));
  skintest::RunPendingEvents();
  skintest::Input input;

  const wxPoint first(60, 10);
  const wxPoint third(360, 10);
  ASSERT_TRUE(
      HoverUntil(input, tabs, third, [&] { return tabs->GetToolTipText() == ToWx(GBK("电影 (右键单击关闭)")); }));
  EXPECT_TRUE(tabs->GetCursor().IsOk());
  // The selected tab: no hand.
  ASSERT_TRUE(HoverUntil(input, tabs, first,
                         [&] { return tabs->GetToolTipText() == ToWx("vorn://123/" + GBK(" (右键单击关闭)")); }));
  EXPECT_FALSE(tabs->GetCursor().IsOk());

  input.Click(tabs, third);
  ASSERT_TRUE(RunEventsUntil([&] { return tabs->GetCurSel() == 2; }));
  input.Click(tabs, first, wxMOD_NONE, wxMOUSE_BTN_RIGHT);
  input.Click(tabs, wxPoint(480, 10), wxMOD_NONE, wxMOUSE_BTN_RIGHT);  // no tab there
  ASSERT_TRUE(RunEventsUntil([&] { return heard.size() >= 3; }));
  EXPECT_EQ(heard, (std::vector<std::pair<wxEventType, int>>{
                       {EVT_CLOSE_TAB_SELCHANGE, 2}, {EVT_CLOSE_TAB_RCLICK, 0}, {EVT_CLOSE_TAB_RCLICK, -1}}));
  frame->Destroy();
  skintest::RunPendingEvents();
}

TEST(CloseTabCtrlTest, TheRowUsesTheTallerOfTheStripsFonts) {
  REQUIRE_TOOLKIT();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "tabs");
  auto* tabs = new CCloseTabCtrl(frame, 101);
  const wxFont tall = SkinFont("Sevenet 7", 17, wxFONTWEIGHT_BOLD, true);
  const wxFont short_ = SkinFont("Sevenet 7", 16, wxFONTWEIGHT_BOLD);
  tabs->SetFonts(tall, short_);
  EXPECT_TRUE(tabs->GetFont().GetUnderlined());
  tabs->SetFonts(short_, tall);
  EXPECT_TRUE(tabs->GetFont().GetUnderlined());
  tabs->SetFonts(tall, SkinFont("Sevenet 7", 17));
  EXPECT_FALSE(tabs->GetFont().GetUnderlined());  // equal heights: the second
  tabs->SetFontWeights(700, false, false, 400, false, true);
  EXPECT_FALSE(tabs->GetFont().GetUnderlined());
  frame->Destroy();
}

// A tab's title is plain text: "&" shows as it is (no mnemonic), and a title too wide is cut.
TEST(CloseTabCtrlTest, TitlesAreShownAsPlainText) {
  REQUIRE_TOOLKIT();
  wxBitmap canvas(10, 10);
  wxMemoryDC dc(canvas);
  dc.SetFont(SkinFont("Sevenet 7", 13));
  EXPECT_EQ(ShownTabTitle(dc, "Tom & Jerry", 400), "Tom & Jerry");
  EXPECT_EQ(ShownTabTitle(dc, "A&&B", 400), "A&&B");
  EXPECT_EQ(ShownTabTitle(dc, GBK("例子 & 说明"), 400), ToWx(GBK("例子 & 说明")));
  const wxString cut = ShownTabTitle(dc, "a long title & more words than fit", 60);
  EXPECT_LE(dc.GetTextExtent(cut).x, 60);
  EXPECT_TRUE(cut.EndsWith("...") || cut.EndsWith(wxString::FromUTF8("\u2026"))) << cut;
}

}  // namespace
