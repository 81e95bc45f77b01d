/*
 * Paints a filled, framed plate while the button is hovered or pressed, and leaves the normal look
 * to the base class.
 */
#include "ui/skin/color_button.h"

#include <wx/dc.h>

namespace {

wxColour Colour(COLORREF c) { return wxColour(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }

}  // namespace

void CColorButton::SetBorderColor(COLORREF color) {
  border_ = color;
  // A flag is needed because border_ starts as 0, which is also a valid colour, black.
  haveBorder_ = true;
  Refresh();
}

void CColorButton::SetRounded(bool rounded, bool repaint) {
  rounded_ = rounded;
  if (repaint) Refresh();
}

void CColorButton::PaintBackground(wxDC& dc, wxRect& rect) {
  if (!ShowsHoverPlate(LookState())) {
    CSkinButton::PaintBackground(dc, rect);
    return;
  }
  // What lies outside the rounded corners keeps the normal background.
  if (rounded_) {
    // The base painter takes the rectangle by reference and may alter it, so it gets a copy.
    wxRect all = rect;
    CSkinButton::PaintBackground(dc, all);
  }
  dc.SetBrush(wxBrush(Colour(Colors()[0])));
  dc.SetPen(wxPen(Colour(haveBorder_ ? border_ : Colors()[0])));
  if (rounded_)
    dc.DrawRoundedRectangle(rect, 4);
  else
    dc.DrawRectangle(rect);
}
