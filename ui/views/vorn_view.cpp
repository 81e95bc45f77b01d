#include "ui/views/vorn_view.h"

#include "common/gbk_text.h"
#include "ui/skin/draw_bitmap.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_text.h"

CVornView::CVornView(wxWindow* parent, ViewContext& context) : SkinView(parent, context) { LoadPictures(); }

void CVornView::LoadPictures() {
  skin().Load(back_, "frame\\back.bmp");
  skin().Load(topLeft_, "frame\\topLeft.bmp");
  skin().Load(titleText_, "frame\\titleText.bmp");
  skin().Load(topMid_, "frame\\topMid.bmp");
  skin().Load(topRight_, "frame\\topRight.bmp");
  skin().Load(left_, "frame\\left.bmp");
  skin().Load(right_, "frame\\right.bmp");
  skin().Load(captionBack_, "sysmenu\\back.bmp");
  skin().Load(clothes_, "sysmenu\\clothesOut.bmp");
  skin().LoadTriState(minimize_, "sysmenu\\min");
  skin().LoadTriState(maximize_, "sysmenu\\max");
  skin().LoadTriState(close_, "sysmenu\\close");
  clothesMasked_ = clothes_.GetBitmap().GetSubBitmap(wxRect(wxPoint(), clothes_.GetSize()));
  clothesMasked_.SetMask(new wxMask(clothesMasked_, *wxBLACK));
}

wxRect CVornView::StatusRect() const { return wxRect(200, 0, 500, topMid_.GetSize().y); }

void CVornView::SetStatusText(const std::string& text) {
  if (text == status_) return;
  status_ = text;
  RefreshRect(StatusRect(), false);
}

void CVornView::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  const int title = topMid_.GetSize().y;
  TileBitmap(back_, dc, wxRect(0, title, size.x, size.y - title));
  DrawBitmap(topLeft_, dc, {0, 0});
  DrawBitmap(titleText_, dc, {topLeft_.GetSize().x, 0});
  const int midLeft = topLeft_.GetSize().x + titleText_.GetSize().x;
  TileBitmap(topMid_, dc, wxRect(midLeft, 0, size.x - topRight_.GetSize().x - midLeft, title));
  DrawBitmap(topRight_, dc, {size.x - topRight_.GetSize().x, 0});
  TileBitmap(left_, dc, wxRect(0, topLeft_.GetSize().y, left_.GetSize().x, size.y + 10));
  TileBitmap(right_, dc, wxRect(size.x - right_.GetSize().x, topRight_.GetSize().y, right_.GetSize().x, size.y));

  // The caption buttons on their background, centred with 2-pixel gaps, from row 4.
  const int barX = size.x - captionBack_.GetSize().x - right_.GetSize().x - 8;
  DrawBitmap(captionBack_, dc, {barX, 0});
  const int w = minimize_.normal.GetSize().x;
  const int offset = (captionBack_.GetSize().x - 3 * w - 4) / 2;
  const CTriStateBitmap* buttons[] = {&minimize_, &maximize_, &close_};
  for (int i = 0; i < 3; ++i) DrawBitmap(buttons[i]->GetCurrent(), dc, {barX + (w + 2) * i + offset, 4});
  // The skin button; its black pixels are transparent.
  dc.DrawBitmap(clothesMasked_, barX - 30, 6, true);

  if (!status_.empty()) {
    dc.SetFont(SkinPointFont(GBK("宋体"), 100));
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The line (200,13)-(700,28), the text centred on it: the free face's character cell is
    // taller than the line, its letters are not.
    const wxString text = ToWx(status_);
    const int height = dc.GetTextExtent(text).y;
    dc.SetClippingRegion(StatusRect());
    dc.DrawText(text, 200, 13 + (15 - height) / 2);
    dc.DestroyClippingRegion();
  }
}
