// The skinned combo box: a list as tall as all its items, and the arrow lit under the mouse.

#include "ui/skin/vorn_combo_box.h"

#include <string>

#include <gtest/gtest.h>
#include <wx/combo.h>
#include <wx/frame.h>

#include "tests/ui_skin/ui_driver.h"
#include "ui/skin/core/combo_geometry.h"

namespace {

using skintest::BuiltSkin;
using skintest::UiDriver;

TEST(VornComboBoxTest, TheListShowsEveryItemAndTheArrowLightsUp) {
  REQUIRE_TOOLKIT();
  BuiltSkin built;
  UiDriver driver;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "combo", wxPoint(100, 60), wxSize(300, 200), wxBORDER_NONE);
  // Declared after the driver, so it is destroyed first: the window is closed and its events
  // settled while the driver still lives, even when an ASSERT returns early.
  skintest::WindowCloser closer{frame, driver};
  // Without this empty handler the frame would stretch its only child over the whole client area,
  // and the combo would lose the 180 x 22 size used below to work out the arrow's place.
  frame->Bind(wxEVT_SIZE, [](wxSizeEvent&) {});
  auto* combo = new CVornComboBox(frame, wxID_ANY, built.skin, wxPoint(10, 10), wxSize(180, 22));
  for (int i = 0; i < 30; ++i) combo->Append("item " + std::to_string(i));
  frame->Show();
  ASSERT_TRUE(driver.RunUntil([frame] { return frame->IsShownOnScreen(); }));

  // In the combo's own coordinates; adding 8 to left and top aims at the middle of the 16 x 16
  // arrow.
  const PixelRect arrow = ComboArrowRect({0, 0, 180, 22}, {16, 16});
  ASSERT_TRUE(driver.MoveTo(combo, wxPoint(arrow.left + 8, arrow.top + 8)));
  ASSERT_TRUE(driver.RunUntil([combo] { return combo->IsArrowLit(); }));
  ASSERT_TRUE(driver.MoveTo(frame, wxPoint(250, 150)));
  ASSERT_TRUE(driver.RunUntil([combo] { return !combo->IsArrowLit(); }));

  combo->Popup();
  ASSERT_TRUE(driver.RunUntil([combo] { return combo->IsPopupShown(); }));
  wxWindow* list = combo->GetPopupControl()->GetControl();
  EXPECT_GE(list->GetClientSize().y, 30 * CVornComboBox::kItemHeight);
  combo->Dismiss();
}

}  // namespace
