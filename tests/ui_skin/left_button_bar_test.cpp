// The left strip's pictures drawn in their states, and a tooltip per button over its rectangle
// of the owner window.

#include "ui/skin/left_button_bar.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "common/gbk_text.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_skin/test_bitmaps.h"
#include "tests/ui_skin/toolkit.h"
#include "tests/ui_skin/window_events.h"
#include "ui/skin/wx_text.h"

namespace {

using skintest::RunEventsUntil;

// Pictures of 32 x 40: normal red, hover green, pressed blue.
class LeftButtonBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    // Parents come first, because mkdir creates one level at a time.
    for (const char* folder : {"skin", "skin/t", "skin/t/pic"}) ::mkdir((dir_.path() + "/" + folder).c_str(), 0755);
    skintest::WriteBmp(dir_ / "skin/t/pic/out.bmp", 32, 40, [](int, int) { return 0xFF0000u; });
    skintest::WriteBmp(dir_ / "skin/t/pic/in.bmp", 32, 40, [](int, int) { return 0x00FF00u; });
    skintest::WriteBmp(dir_ / "skin/t/pic/press.bmp", 32, 40, [](int, int) { return 0x0000FFu; });
  }
  void Add(CLeftButtonBar& bar, const std::string& tip, wxWindow* owner) {
    // The pictures go in as hover, normal, pressed. Their names use backslashes and are relative
    // to the skin's own folder, skin/t.
    bar.AddButton(skin_, "pic\\in.bmp", "pic\\out.bmp", "pic\\press.bmp", tip, owner);
  }

  // The order of these members matters: C++ initialises them as declared, and skin_ is built from
  // the three before it. All of them exist before SetUp writes the pictures, so the bitmaps can
  // only be read later, once buttons are added.
  testsupport::TempDir dir_;
  SkinColors colors_{dir_.path()};
  skintest::NoFailure failure_;
  SkinContext skin_ = SkinContext::ForSkin(colors_, failure_, dir_.path(), "t");
};

TEST_F(LeftButtonBarTest, ButtonsDrawTheirStatesPictures) {
  CLeftButtonBar bar;
  Add(bar, "a", nullptr);  // before the position: nothing
  EXPECT_EQ(bar.Strip().Count(), 0);
  bar.SetPosition(32, 0);
  for (int i = 0; i < 3; ++i) Add(bar, "b", nullptr);
  // Buttons stack downwards, 40 pixels each, so y 50 falls in button 1 (40 to 79) and y 100 in
  // button 2 (80 to 119).
  bar.OnMouseDown(10, 50);   // button 1 selected
  bar.UpdateHover(10, 100);  // button 2 under the mouse
  // The canvas is larger than the 32 x 120 strip, leaving a white margin that shows whether
  // drawing stays inside.
  wxBitmap canvas(40, 130, 24);
  {
    // The DC must be gone before the canvas is converted below, so it gets its own block.
    wxMemoryDC dc(canvas);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    bar.Draw(dc);
  }
  const wxImage image = canvas.ConvertToImage();
  const auto at = [&](int x, int y) {
    return image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y);
  };
  EXPECT_EQ(at(5, 5), 0xFF0000);
  EXPECT_EQ(at(5, 45), 0x0000FF);
  // This is the strip's last pixel, bottom right of button 2, so the picture must fill its whole
  // cell.
  EXPECT_EQ(at(31, 119), 0x00FF00);
  EXPECT_EQ(at(35, 5), 0xFFFFFF);
  // The odd starting values make sure GetBarRect sets all four fields; the height is 3 buttons of
  // 40.
  wxRect rect(1, 2, 3, 4);
  bar.GetBarRect(rect);
  EXPECT_EQ(rect, wxRect(0, 0, 32, 120));
}

TEST_F(LeftButtonBarTest, EachButtonHasATooltipOverItsRectangle) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "left", wxPoint(40, 40), wxSize(170, 300), wxBORDER_NONE);
  CLeftButtonBar bar;
  bar.SetPosition(32, 0);
  Add(bar, GBK("转到好友页面"), frame);
  Add(bar, GBK("转到共享页面"), frame);
  frame->Show();
  ASSERT_TRUE(RunEventsUntil([&] { return frame->IsShownOnScreen(); }));
  skintest::RunPendingEvents();
  skintest::Input input;
  input.MoveTo(frame, wxPoint(10, 60));
  ASSERT_TRUE(RunEventsUntil([&] { return frame->GetToolTipText() == ToWx(GBK("转到共享页面")); }));
  input.MoveTo(frame, wxPoint(10, 10));
  ASSERT_TRUE(RunEventsUntil([&] { return frame->GetToolTipText() == ToWx(GBK("转到好友页面")); }));
  // x 100 is still inside the frame but right of the 32-pixel strip, so the tooltip has to be
  // cleared.
  input.MoveTo(frame, wxPoint(100, 10));
  ASSERT_TRUE(RunEventsUntil([&] { return frame->GetToolTipText().empty(); }));
  // After a reset the buttons come again; each keeps its first tooltip.
  bar.Reset();
  Add(bar, "other", frame);
  // The text is asked for by position, without moving the pointer. The "other" passed above is
  // ignored in favour of the tooltip the first button had before the reset.
  EXPECT_EQ(bar.ToolTips()->TextAt(wxPoint(10, 10)), GBK("转到好友页面"));
  frame->Destroy();
  skintest::RunPendingEvents();
}

}  // namespace
