#pragma once
// Drawing a skin picture stretched: the whole picture scaled into a rectangle, as the frame
// pieces, the pop-up's background and the margin and arrow pictures are drawn.

#include <wx/dc.h>
#include <wx/gdicmn.h>

class CSkinBitmap;

// Nothing for an empty rectangle or an unloaded picture.
void StretchBitmap(const CSkinBitmap& picture, wxDC& dc, const wxRect& to);
