#pragma once
// Drawing skin pictures: at their own size at a point, or repeated over a rectangle.

#include <wx/dc.h>
#include <wx/gdicmn.h>

class CSkinBitmap;

// The whole picture at its own size with its top-left corner at the point (copied, no mask).
void DrawBitmap(const CSkinBitmap& bitmap, wxDC& dc, const wxPoint& point);
// The picture repeated at its own size row by row from the rectangle's top-left corner until
// the rectangle is covered; the last row and column may reach past its right and bottom edges.
void TileBitmap(const CSkinBitmap& bitmap, wxDC& dc, const wxRect& rect);
