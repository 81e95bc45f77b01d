/*
 * Turns pointer positions into screen coordinates and lets the layout rules decide about the edge.
 * The cursor is judged against the pane's rectangle, the press against the main window's.
 */
#include "ui/views/right_pane_edge.h"

#include <wx/toplevel.h>

#include "ui/views/core/right_pane_layout.h"
#include "ui/views/main_frame_host.h"

namespace {

// GetRight and GetBottom name the last pixel inside: x 10 and width 100 give 109, so 1 is added to
// reach the outer edge, 110.
PixelRect ScreenRect(const wxRect& r) { return {r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1}; }

}  // namespace

void FollowRightPaneEdge(wxWindow& pane, MainFrameHost& frame, wxMouseEvent& event) {
  if (!frame.IsFittedToWorkArea()) {
    const wxPoint at = pane.ClientToScreen(event.GetPosition());
    const bool sizing = RightPaneShowsSizingCursor({at.x, at.y}, ScreenRect(pane.GetScreenRect()));
    pane.SetCursor(sizing ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
  }
  event.Skip();
}

void PressRightPaneEdge(wxWindow& pane, MainFrameHost& frame, wxMouseEvent& event) {
  wxTopLevelWindow* window = frame.GetFrameWindow();
  if (!frame.IsFittedToWorkArea() && window) {
    const wxPoint at = pane.ClientToScreen(event.GetPosition());
    if (RightPanePressResizes({at.x, at.y}, ScreenRect(window->GetScreenRect()))) {
      pane.SetCursor(wxCursor(wxCURSOR_SIZEWE));
      frame.StartWindowResize(&pane, ResizeZone::Right);
      return;
    }
  }
  event.Skip();
}
