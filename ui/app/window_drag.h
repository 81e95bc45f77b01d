#pragma once
// Moving or resizing the border-less main window with the pointer: started by a view that took a
// left-button press, it follows the pointer's screen position while the button is held (the
// view keeps receiving the pointer meanwhile) and ends when the button is released.

#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "ui/core/dialog_frame.h"

class WindowDrag {
 public:
  // zone None moves the window; an edge or corner zone resizes it from there, never below
  // minimum.
  WindowDrag(wxTopLevelWindow& window, wxWindow& from, ResizeZone zone, PixelSize minimum);
  ~WindowDrag();
  WindowDrag(const WindowDrag&) = delete;
  WindowDrag& operator=(const WindowDrag&) = delete;

  bool Active() const { return active_; }

 private:
  void OnMotion(wxMouseEvent& event);
  void OnEnd(wxEvent& event);
  void Follow();
  void Stop();

  wxTopLevelWindow& window_;
  wxWeakRef<wxWindow> from_;
  ResizeZone zone_;
  PixelSize minimum_;
  wxPoint start_;
  PixelRect startRect_;
  bool active_ = true;
};
