#pragma once
// Where the X server shows a top-level window, as opposed to where the toolkit believes it is
// (they differ for a window that nobody placed). Include it last: the X headers define names
// (None, Bool) that other headers use.

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <optional>

#include "tests/support/x11_windows.h"

namespace apptest {

// The window's top left corner on the screen, once the toolkit's requests have reached the
// server.
inline std::optional<wxPoint> ScreenPlaceOf(wxTopLevelWindow& window) {
  gdk_display_sync(gdk_display_get_default());
  testsupport::XConnection x;
  const ::Window id = gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(window.GetHandle())));
  int left = 0;
  int top = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(x.display(), id, DefaultRootWindow(x.display()), 0, 0, &left, &top, &child)) return {};
  return wxPoint(left, top);
}

}  // namespace apptest
