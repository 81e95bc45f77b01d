#include "ui/skin/stretch_bitmap.h"

#include <wx/dcmemory.h>

#include "ui/skin/skin_bitmap.h"

void StretchBitmap(const CSkinBitmap& bitmap, wxDC& dc, const wxRect& rect) {
  const wxBitmap& picture = bitmap.GetBitmap();
  if (!picture.IsOk() || rect.width <= 0 || rect.height <= 0) return;
  if (picture.GetWidth() == rect.width && picture.GetHeight() == rect.height) {
    dc.DrawBitmap(picture, rect.GetTopLeft(), false);
    return;
  }
  wxMemoryDC source;
  source.SelectObjectAsSource(picture);
  dc.StretchBlit(rect.x, rect.y, rect.width, rect.height, &source, 0, 0, picture.GetWidth(), picture.GetHeight());
}
