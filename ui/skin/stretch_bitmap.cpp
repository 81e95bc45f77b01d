/*
 * Scales a whole skin picture onto a target rectangle through a temporary memory DC, which has the
 * bitmap selected as a read-only source.
 */
#include "ui/skin/stretch_bitmap.h"

#include <wx/dcmemory.h>

#include "ui/skin/skin_bitmap.h"

void StretchBitmap(const CSkinBitmap& picture, wxDC& dc, const wxRect& to) {
  const wxBitmap& bitmap = picture.GetBitmap();
  if (to.width <= 0 || to.height <= 0 || !bitmap.IsOk()) return;
  wxMemoryDC source;
  source.SelectObjectAsSource(bitmap);
  const wxSize size = bitmap.GetSize();
  dc.StretchBlit(to.x, to.y, to.width, to.height, &source, 0, 0, size.x, size.y);
}
