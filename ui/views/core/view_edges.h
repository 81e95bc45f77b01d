#pragma once
// The zones along the main window's edges where the views start a resize of the border-less
// window, each with its hit code (ResizeZone) and the cursor the zone shows (CursorForZone).
// Each view has its own table; the first zone that holds the point wins. Point and rectangle are
// given in the same coordinates; every comparison is strict unless said otherwise.

#include "ui/core/dialog_frame.h"
#include "ui/core/pixel_rect.h"

// The top pane: the two top corners (7 rows deep, 14 pixels wide, inside the window), the top
// edge and the left and right edges (7 pixels either side of the edge).
ResizeZone TopPaneZone(PixelPoint point, PixelRect window);

// The bottom bar: the two bottom corners (14 pixels either side of a side edge, within the
// bottom 7 rows and inside the rectangle), the bottom edge and the left and right edges.
ResizeZone BottomBarZone(PixelPoint point, PixelRect rect);

// The left view: a press strictly inside the main window's height and strictly within 7 pixels
// of its left edge resizes it from the left.
bool LeftViewPressResizes(PixelPoint point, PixelRect window);
// The left view's sizing cursor: within the view's height and within 7 pixels of its left edge,
// ends included.
bool LeftViewShowsSizingCursor(PixelPoint point, PixelRect view);
