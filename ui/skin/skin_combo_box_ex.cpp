/*
 * Paints the combo box in layers: fill, value text, frame and arrow, each over the one before.
 */
#include "ui/skin/skin_combo_box_ex.h"

#include <wx/dc.h>

void CSkinComboBoxEx::PaintCombo(wxDC& dc) {
  const SkinColorTable& colors = skin_.Colors();
  const wxSize client = GetClientSize();
  const COLORREF bk = colors[kComboBkColor];
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxColour(ColorRefRed(bk), ColorRefGreen(bk), ColorRefBlue(bk))));
  dc.DrawRectangle(0, 0, client.x, client.y);
  // An existing text control shows the value itself, so the text is drawn only without one.
  if (!GetTextCtrl()) {
    dc.SetFont(GetFont());
    const COLORREF ink = colors[kTextColor];
    dc.SetTextForeground(wxColour(ColorRefRed(ink), ColorRefGreen(ink), ColorRefBlue(ink)));
    const wxString value = GetValue();
    dc.DrawText(value, 5, (client.y - dc.GetTextExtent(value.empty() ? wxString("M") : value).y) / 2);
  }
  dc.SetPen(wxPen(wxColour(ColorRefRed(border_), ColorRefGreen(border_), ColorRefBlue(border_))));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // Inset by one pixel: a client width of 100 puts the frame at columns 1 and 98.
  dc.DrawRectangle(1, 1, client.x - 2, client.y - 2);
  DrawArrow(dc, false);
}
