#include "ui/views/bottom_view.h"

#include "ui/skin/draw_bitmap.h"

CBottomView::CBottomView(wxWindow* parent, ViewContext& context) : SkinView(parent, context) { LoadPictures(); }

void CBottomView::LoadPictures() {
  skin().Load(bottomLeft_, "frame\\bottomLeft.bmp");
  skin().Load(bottom_, "frame\\bottom.bmp");
  skin().Load(bottomRight_, "frame\\bottomRight.bmp");
}

void CBottomView::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  const int left = bottomLeft_.GetSize().x;
  TileBitmap(bottom_, dc, wxRect(left, 0, size.x - bottomRight_.GetSize().x - left, size.y));
  DrawBitmap(bottomLeft_, dc, {0, 0});
  DrawBitmap(bottomRight_, dc, {size.x - bottomRight_.GetSize().x, 0});
}
