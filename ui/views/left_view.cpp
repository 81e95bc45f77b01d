#include "ui/views/left_view.h"

#include "ui/skin/draw_bitmap.h"

CLeftView::CLeftView(wxWindow* parent, ViewContext& context) : SkinView(parent, context) { LoadPictures(); }

void CLeftView::LoadPictures() {
  skin().Load(leftMargin_, "pic\\LeftMargin.bmp");
  skin().Load(viewBottom_, "pic\\viewBottomBk.bmp");
}

void CLeftView::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ViewColour(colors()[kLeftViewBkColor])));
  dc.DrawRectangle(0, 0, size.x, size.y);
  TileBitmap(leftMargin_, dc, wxRect(0, 0, leftMargin_.GetSize().x, size.y));
  const int band = viewBottom_.GetSize().y;
  TileBitmap(viewBottom_, dc, wxRect(0, size.y - band, size.x, band));
}
