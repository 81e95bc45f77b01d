/*
 * Works out rectangles and heights for the combo and edit pictures by plain arithmetic, with no
 * state.
 */
#include "ui/skin/core/combo_geometry.h"

#include <algorithm>

PixelRect ComboArrowRect(PixelRect c, PixelSize arrow) {
  return {c.right - arrow.width - 2, c.bottom - arrow.height - 2, c.right - 2, c.bottom - 2};
}

int ComboDropHeight(int fieldHeight, int itemCount, int itemHeight, int edgeHeight) {
  // With a field of 20, 3 items of 16 and edges of 2 this gives 76.
  return fieldHeight + std::max(0, itemCount) * itemHeight + 4 * edgeHeight;
}

EditMargins EditMarginRects(PixelRect c, PixelSize m) {
  const int width = c.Width();
  const int height = c.Height();
  return {PixelRect::FromSize(c.left - 2, c.top - 2, 2 * m.width, height + 3),
          PixelRect::FromSize(c.left, c.top - 2, width + 1, 2 * m.height)};
}
