#pragma once
// The geometry of the skinned combo boxes and edit: the arrow picture's place inside the frame,
// the height that lets the drop-down list show every item, and the edit's margin lines.

#include "ui/core/pixel_rect.h"

// The arrow picture's rectangle: its own size, 2 pixels in from the right and bottom edges.
PixelRect ComboArrowRect(PixelRect client, PixelSize arrow);

// The list as tall as all its items: the selection field, every item, and four edges.
int ComboDropHeight(int fieldHeight, int itemCount, int itemHeight, int edgeHeight);

// The edit's margin picture is drawn stretched twice: down the left edge and along the top edge
// (each twice the picture's size across, part of it outside the client area).
struct EditMargins {
  PixelRect left;
  PixelRect top;
};
EditMargins EditMarginRects(PixelRect client, PixelSize margin);
