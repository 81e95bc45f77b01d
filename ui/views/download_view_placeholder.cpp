/*
 * Fills the view with one skin colour, tiles a skin bitmap down its right edge, and answers a
 * download request with a message box.
 */
#include "ui/views/download_view_placeholder.h"

#include "common/gbk_text.h"
#include "ui/core/program_dialogs.h"
#include "ui/skin/draw_bitmap.h"

CDownloadViewPlaceholder::CDownloadViewPlaceholder(wxWindow* parent, ViewContext& context) : SkinView(parent, context) {
  // Inside the constructor this virtual call resolves to this class's own override, which the base
  // constructor could not have reached.
  LoadPictures();
}

void CDownloadViewPlaceholder::LoadPictures() { skin().Load(right_, "frame\\right.bmp"); }

void CDownloadViewPlaceholder::Draw(wxDC& dc) {
  const wxSize size = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ViewColour(colors()[kDldViewBkColor])));
  dc.DrawRectangle(0, 0, size.x, size.y);
  TileBitmap(right_, dc, wxRect(size.x - right_.GetSize().x, 0, right_.GetSize().x, size.y));
}

void CDownloadViewPlaceholder::SayNotBuilt() {
  context().boxes.ShowPlainBox(NotBuiltYetCaption(), NotBuiltYetText(GBK("下载列表")));
}
