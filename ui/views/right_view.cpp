#include "ui/views/right_view.h"

#include "ui/skin/draw_bitmap.h"

CRightView::CRightView(wxWindow* parent, ViewContext& context) : SkinView(parent, context) { LoadPictures(); }

void CRightView::LoadPictures() { skin().Load(right_, "frame\\right.bmp"); }

void CRightView::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ViewColour(colors()[kBkColor])));
  dc.DrawRectangle(0, 0, size.x, size.y);
  TileBitmap(right_, dc, wxRect(size.x - right_.GetSize().x, 0, right_.GetSize().x, size.y));
}
