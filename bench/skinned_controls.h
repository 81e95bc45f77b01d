#pragma once
// What the drivers that measure the skinned controls against the toolkit's own share: what a
// skinned list or tree is made over outside the program (the build's "sea" skin, a clock, a
// list's sort state, no download-properties dialog), and a window drawn whole, timed.
//
// A file that includes this links GTK 3 and the skinned controls (vorn::ui_skin) and defines
// VORN_BIN (the build's bin/, where the skins are).

#include <gtk/gtk.h>

#include <string>
#include <utility>

#include <wx/listctrl.h>
#include <wx/window.h>

#include "bench/bench_support.h"
#include "bench/window_support.h"
#include "platform/clock.h"
#include "ui/core/list_sort.h"
#include "ui/core/skin_colors.h"
#include "ui/skin/skin_context.h"

namespace bench {

// The build's "sea" skin and what the skinned controls take beside it; a missing picture is told
// under the driver's name.
struct SeaSkin {
  explicit SeaSkin(std::string driver)
      : failure(std::move(driver)), skin(SkinContext::ForSkin(colors, failure, VORN_BIN, "sea")) {}

  SkinColors colors{VORN_BIN};
  StderrFailure failure;
  const SkinContext skin;
  platform::Clock clock;
  ListSortState sortState;
};

// Draws a widget whole, children included, through the toolkit's own drawing of it (the road a
// paint on the screen takes, without waiting for the screen's next frame), into a bitmap of its
// size: the milliseconds it took.
inline double DrawWidgetMs(GtkWidget* widget) {
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  const auto start = SteadyClock::now();
  gtk_widget_draw(widget, cr);
  const double ms = MsSince(start);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return ms;
}

// A window drawn whole; the toolkit's list is drawn by its children (the header and the rows'
// window).
inline double PaintMs(wxWindow* window) {
  if (dynamic_cast<wxListCtrl*>(window)) {
    double ms = 0;
    for (wxWindow* child : window->GetChildren()) ms += DrawWidgetMs(child->GetHandle());
    return ms;
  }
  return DrawWidgetMs(window->GetHandle());
}

}  // namespace bench
