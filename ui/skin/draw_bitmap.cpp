/*
 * Draws skin pictures into a device context, once or as tiles, and draws nothing when the bitmap
 * is not valid.
 */
#include "ui/skin/draw_bitmap.h"

#include "ui/skin/skin_bitmap.h"

void DrawBitmap(const CSkinBitmap& bitmap, wxDC& dc, const wxPoint& point) {
  if (bitmap.GetBitmap().IsOk()) dc.DrawBitmap(bitmap.GetBitmap(), point, false);
}

void TileBitmap(const CSkinBitmap& bitmap, wxDC& dc, const wxRect& rect) {
  const wxSize size = bitmap.GetBitmap().IsOk() ? bitmap.GetBitmap().GetSize() : wxSize();
  // A step of 0 would keep the loops below from ever ending.
  if (size.x <= 0 || size.y <= 0) return;
  for (int y = rect.y; y < rect.GetBottom() + 1; y += size.y) {
    for (int x = rect.x; x < rect.GetRight() + 1; x += size.x) dc.DrawBitmap(bitmap.GetBitmap(), x, y, false);
  }
}
