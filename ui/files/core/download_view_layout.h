#pragma once
// Where the download view puts its parts: the download list beside the narrow button that shows
// or hides the left pane, the skin's strip at its right edge, and inside the list's window the
// list with its bars and the totals strip under it. Pure functions of the sizes, in pixels. (The view
// resizes the main window from its right edge by ui/views/core/right_pane_layout.h's rule.)

#include "ui/core/pixel_rect.h"

struct DownloadViewLayout {
  PixelRect list;  // the list's window: from the button's right to the strip, 8 pixels below
  bool buttonShown = false;
  PixelRect button;      // the pane button, level with the main window's middle below its top band
  PixelRect rightStrip;  // "frame\right.bmp", tiled down the view's right edge
};

// client: the view's client size; mainClientHeight: the main window's; button: the size of
// "buttons\showLeftViewBtnOut.bmp"; stripWidth: the width of "frame\right.bmp".
DownloadViewLayout LayOutDownloadView(PixelSize client, int mainClientHeight, PixelSize button, int stripWidth);

struct DownloadListLayout {
  PixelRect list;      // the list, without its bars
  PixelRect texts[4];  // download rate, download count, upload rate, upload count
};

// client: the list window's client size; the widths of the list's vertical bar and the height of
// its horizontal one.
DownloadListLayout LayOutDownloadList(PixelSize client, int vbarWidth, int hbarHeight);
