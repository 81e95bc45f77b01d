/*
 * Paints a child's backdrop by lending its dc to the parent, or fills with a plain colour.
 */
#include "ui/skin/skin_background.h"

void PaintParentBackground(wxWindow* child, wxDC& dc) {
  wxWindow* parent = child->GetParent();
  const wxRect area(child->GetPosition(), child->GetClientSize());
  auto* painter = dynamic_cast<SkinBackgroundPainter*>(parent);
  if (!painter) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(parent ? parent->GetBackgroundColour() : child->GetBackgroundColour()));
    dc.DrawRectangle(wxPoint(0, 0), area.GetSize());
    return;
  }
  const wxPoint origin = dc.GetDeviceOrigin();
  // For a child at 30,40 the origin moves by -30,-40, so the parent's point 30,40 lands on the
  // child's 0,0.
  dc.SetDeviceOrigin(origin.x - area.x, origin.y - area.y);
  dc.SetClippingRegion(area);
  painter->PaintChildBackground(dc, area);
  dc.DestroyClippingRegion();
  dc.SetDeviceOrigin(origin.x, origin.y);
}
