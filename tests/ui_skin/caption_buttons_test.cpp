// The caption buttons on a real window: maximise fits the window to the work area and puts it
// back where it stood, a press released elsewhere does nothing, close hides the window.

#include "ui/skin/caption_buttons.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>

#include "tests/ui_skin/toolkit.h"
#include "tests/ui_skin/window_events.h"

namespace {

using skintest::RunEventsUntil;

TEST(CaptionButtonsTest, MaximiseTwiceCloseAndAPressReleasedElsewhere) {
  REQUIRE_TOOLKIT();
  skintest::BuiltSkin skin;
  WindowFitState fit;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(100, 80), wxSize(400, 300), wxBORDER_NONE);
  auto* buttons = new CCaptionButtons(frame, skin.skin, frame, fit);
  buttons->SetSize(0, 0, buttons->GetBarWidth(), buttons->GetBarHeight());
  frame->Show();
  ASSERT_TRUE(RunEventsUntil([&] { return buttons->IsShownOnScreen(); }));
  skintest::RunPendingEvents();
  const wxRect before = frame->GetScreenRect();
  const auto centre = [&](int button) {
    const PixelRect r = buttons->States().ButtonRect(button);
    return wxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  };
  skintest::Input input;

  // Pressed on close, released outside it: nothing happens and the button looks normal again.
  input.Press(buttons, centre(2));
  ASSERT_TRUE(RunEventsUntil([&] { return buttons->States().State(2) == 2; }));
  input.MoveTo(buttons, wxPoint(1, 1));
  input.Release();
  ASSERT_TRUE(RunEventsUntil([&] { return buttons->States().State(2) == 0; }));
  EXPECT_TRUE(frame->IsShown());

  input.Click(buttons, centre(1));
  ASSERT_TRUE(RunEventsUntil([&] { return fit.fitted; }));
  ASSERT_TRUE(RunEventsUntil([&] { return frame->GetScreenRect() == wxDisplay(0u).GetClientArea(); }));
  EXPECT_EQ(fit.restore, PixelRect::FromSize(before.x, before.y, before.width, before.height));
  // The pressed look stays until the mouse leaves; the second click needs a fresh press.
  input.Click(buttons, centre(1));
  ASSERT_TRUE(RunEventsUntil([&] { return !fit.fitted; }));
  ASSERT_TRUE(RunEventsUntil([&] { return frame->GetScreenRect() == before; }));

  input.Click(buttons, centre(2));
  ASSERT_TRUE(RunEventsUntil([&] { return !frame->IsShown(); }));
  frame->Destroy();
  skintest::RunPendingEvents();
}

}  // namespace
