/*
 * Copies a window's rectangle out of the root window, so anything lying over the window is
 * captured too, and tests an image for drawing, with a failed capture counting as blank.
 */
#include "ui/app/gallery/screen_capture.h"

#include <cstring>

#include <gtk/gtk.h>
#include <wx/window.h>

wxImage CaptureWindow(wxWindow* window) {
  GdkDisplay* display = gdk_display_get_default();
  gdk_display_sync(display);
  const wxPoint at = window->GetScreenPosition();
  const wxSize size = window->GetSize();
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), at.x, at.y, size.x, size.y);
  if (!pixbuf) return wxImage();
  const int w = gdk_pixbuf_get_width(pixbuf);
  const int h = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  wxImage image(w, h, false);
  unsigned char* out = image.GetData();
  for (int y = 0; y < h; ++y) {
    // Pixbuf rows may end in padding and pixels may carry alpha, hence stride and channels; the
    // output is packed, so with w = 100 pixel (2, 1) starts at byte 306.
    for (int x = 0; x < w; ++x) std::memcpy(out + (y * w + x) * 3, pixels + y * stride + x * channels, 3);
  }
  g_object_unref(pixbuf);
  return image;
}

bool IsBlank(const wxImage& image) {
  if (!image.IsOk()) return true;
  const unsigned char* p = image.GetData();
  const size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
  // Pixel 0 is the reference, so a one-pixel image is blank.
  for (size_t i = 1; i < count; ++i) {
    if (std::memcmp(p, p + i * 3, 3) != 0) return false;
  }
  return true;
}
