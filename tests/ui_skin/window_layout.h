#pragma once
// Whether the toolkit has laid a window out where the program put it. A window made, shown or
// resized a moment ago is at its place on the screen only after the toolkit's next layout pass,
// which runs on its frame clock: until then the window keeps its old size (a new one is 1 x 1
// pixels) and input the X server delivers meanwhile goes to whatever window the toolkit still
// has there. No event is pending while the frame clock waits for its next frame, so an event loop
// run "until nothing is pending" does not tell; a test waits for this before it points at a window.

#include <algorithm>

#include <gtk/gtk.h>
#include <wx/window.h>

namespace skintest {

// True once the window and every window it sits in (up to its top-level window) are mapped and the
// toolkit has given each window the program draws itself the size the program gave it.
inline bool LaidOut(wxWindow* window) {
  for (wxWindow* at = window; at != nullptr && !at->IsTopLevel(); at = at->GetParent()) {
    GtkWidget* widget = at->GetHandle();
    if (widget == nullptr || !gtk_widget_get_mapped(widget)) return false;
    if (at->GTKGetDrawingWindow() == nullptr) continue;  // a native control: the toolkit sizes it
    const wxSize size = at->GetSize();
    if (gtk_widget_get_allocated_width(widget) != std::max(size.x, 1) ||
        gtk_widget_get_allocated_height(widget) != std::max(size.y, 1)) {
      return false;
    }
  }
  return true;
}

}  // namespace skintest
