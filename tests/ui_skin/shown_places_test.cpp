#include "ui/skin/shown_places.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "tests/ui_skin/toolkit.h"
#include "tests/ui_skin/window_events.h"

namespace {

using skintest::RunEventsUntil;
using skintest::RunPendingEvents;

// A top-level window moved from outside (by the user or a test driver) stands at its new place on
// the display before the toolkit has handled the move; a place told meanwhile is still the
// control's place in the window, as it is before and after.
TEST(ShownPlaces, APlaceInTheWindowStaysTheSameWhileTheWindowIsMovedFromOutside) {
  REQUIRE_TOOLKIT();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "places", wxPoint(40, 60), wxSize(300, 200), wxBORDER_NONE);
  auto* area = new wxPanel(frame, wxID_ANY);
  auto* control = new wxPanel(area, wxID_ANY, wxPoint(25, 35), wxSize(100, 50), wxBORDER_NONE);
  frame->Show();
  GdkWindow* native = gtk_widget_get_window(frame->GetHandle());
  ASSERT_NE(native, nullptr);
  ASSERT_TRUE(
      RunEventsUntil([&] { return gdk_window_is_viewable(native) && frame->GetScreenPosition() == wxPoint(40, 60); }));
  RunPendingEvents();
  const wxPoint before = ShownPlaces::OriginInTopLevel(control);
  EXPECT_EQ(before, wxPoint(25, 35));

  // Moved on the display only: no event of the move has been handled yet.
  gdk_window_move(native, 400, 300);
  gdk_display_sync(gdk_window_get_display(native));
  EXPECT_EQ(ShownPlaces::OriginInTopLevel(control), before);

  // And once the toolkit has handled it.
  ASSERT_TRUE(RunEventsUntil([&] { return frame->GetScreenPosition() == wxPoint(400, 300); }));
  EXPECT_EQ(ShownPlaces::OriginInTopLevel(control), before);
  frame->Destroy();
  RunPendingEvents();
}

}  // namespace
