/*
 * Fits a borderless frame to the first display's client area and checks that the fitted state
 * follows the window's current size, not the earlier call.
 */
#include "ui/skin/work_area.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "tests/ui_skin/toolkit.h"

namespace {

TEST(WorkArea, AFittedWindowCoversTheWorkAreaUntilItIsResized) {
  REQUIRE_TOOLKIT();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "fit", wxPoint(30, 40), wxSize(300, 200), wxBORDER_NONE);
  const wxRect area = wxDisplay(0u).GetClientArea();
  EXPECT_FALSE(IsWindowFittedToWorkArea(frame));
  FitWindowToWorkArea(frame);
  EXPECT_EQ(frame->GetRect(), area);
  EXPECT_TRUE(IsWindowFittedToWorkArea(frame));
  // One pixel narrower is already enough to count as not fitted.
  frame->SetSize(wxSize(area.width - 1, area.height));
  EXPECT_FALSE(IsWindowFittedToWorkArea(frame));
  frame->Destroy();
}

}  // namespace
