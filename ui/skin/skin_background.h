#pragma once
// Owner-drawn children that show their parent's background (link labels, transparent buttons,
// the caption bar) ask the parent to paint the part under them. A window that draws its own
// background (a skinned dialog, the pop-up) implements SkinBackgroundPainter; under any other
// parent the child fills with the parent's background colour.

#include <wx/dc.h>
#include <wx/window.h>

class SkinBackgroundPainter {
 public:
  virtual ~SkinBackgroundPainter() = default;
  // Paints the parent's background of `area` (parent client coordinates) into dc, whose origin
  // is set so that parent coordinates land where they belong.
  virtual void PaintChildBackground(wxDC& dc, const wxRect& area) = 0;
};

// Paints into the child's dc what lies under the child in its parent.
void PaintParentBackground(wxWindow* child, wxDC& dc);
