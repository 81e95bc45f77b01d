#pragma once
// Where the right pane puts its parts, and where a press at its right edge resizes the main
// window (which has no sizing border of its own): the page rectangle shared by the home browser
// and the tab strip, the thin show-left button centred beside the panes under the top pane, the
// show-download button centred on the bottom edge.

#include "ui/core/pixel_rect.h"

struct RightPaneRects {
  PixelRect page;          // the home browser and the tab strip
  PixelRect showLeft;      // the button along the left edge
  PixelRect showDownload;  // the button on the bottom edge
};

// cx, cy: the pane's client size; rightImageWidth: the width of the right-edge picture;
// frameClientHeight: the main window's client height (the top pane takes its first 108 rows).
RightPaneRects LayOutRightPane(int cx, int cy, int rightImageWidth, int frameClientHeight, PixelSize showLeft,
                               PixelSize showDownload);

// Where the right-edge picture is drawn: stretched over the whole height, 4 pixels in from the
// right edge.
PixelRect RightEdgePicture(int cx, int cy, int rightImageWidth);

// The sizing cursor shows within the pane's height and from 12 pixels left to 7 pixels right of
// its right edge, ends included (screen coordinates).
bool RightPaneShowsSizingCursor(PixelPoint point, PixelRect pane);
// A press strictly inside the main window's height and strictly within 7 pixels of its right
// edge resizes the window from the right.
bool RightPanePressResizes(PixelPoint point, PixelRect window);
