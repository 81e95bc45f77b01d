/*
 * A drag lives from construction until the button is released, the capture is lost or the object
 * is destroyed. Each motion event recomputes the window's place from the rectangle and pointer
 * position saved at the start. Stop then unbinds the handlers, once only.
 */
#include "ui/app/window_drag.h"

WindowDrag::WindowDrag(wxTopLevelWindow& window, wxWindow& from, ResizeZone zone, PixelSize minimum)
    : window_(window), from_(&from), zone_(zone), minimum_(minimum), start_(wxGetMousePosition()) {
  const wxRect rect = window.GetScreenRect();
  startRect_ = PixelRect::FromSize(rect.x, rect.y, rect.width, rect.height);
  from.Bind(wxEVT_MOTION, &WindowDrag::OnMotion, this);
  from.Bind(wxEVT_LEFT_UP, &WindowDrag::OnEnd, this);
  from.Bind(wxEVT_MOUSE_CAPTURE_LOST, &WindowDrag::OnEnd, this);
}

WindowDrag::~WindowDrag() { Stop(); }

void WindowDrag::Stop() {
  if (!active_) return;
  active_ = false;
  // The weak reference turns null when the view is destroyed first.
  if (wxWindow* from = from_.get()) {
    from->Unbind(wxEVT_MOTION, &WindowDrag::OnMotion, this);
    from->Unbind(wxEVT_LEFT_UP, &WindowDrag::OnEnd, this);
    from->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &WindowDrag::OnEnd, this);
  }
}

void WindowDrag::OnMotion(wxMouseEvent& event) {
  // The release may have gone unseen, so a motion without the button also ends the drag.
  if (!event.LeftIsDown()) {
    Stop();
    event.Skip();
    return;
  }
  Follow();
}

void WindowDrag::OnEnd(wxEvent& event) {
  Follow();
  Stop();
  event.Skip();
}

void WindowDrag::Follow() {
  const wxPoint now = wxGetMousePosition();
  const int dx = now.x - start_.x;
  const int dy = now.y - start_.y;
  if (zone_ == ResizeZone::None) {
    // With the pointer gone from x 100 to 130, a left edge of 40 becomes 70.
    window_.Move(startRect_.left + dx, startRect_.top + dy);
    return;
  }
  const PixelRect r = ResizeByZone(startRect_, zone_, dx, dy, minimum_);
  window_.SetSize(r.left, r.top, r.Width(), r.Height());
}
