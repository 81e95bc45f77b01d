#pragma once
// A skin picture stretched over a rectangle (the list header's span, the bars' track and thumb
// middle, frame pieces, the pop-up's background); nothing for an empty rectangle or picture.

#include <wx/dc.h>
#include <wx/gdicmn.h>

class CSkinBitmap;

void StretchBitmap(const CSkinBitmap& bitmap, wxDC& dc, const wxRect& rect);
