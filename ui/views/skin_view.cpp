#include "ui/views/skin_view.h"

#include <utility>

#include <wx/dcbuffer.h>

SkinView::SkinView(wxWindow* parent, ViewContext& context)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(0, 0), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      context_(context) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &SkinView::OnPaint, this);
}

void SkinView::ReloadSkin() {
  LoadPictures();
  Refresh(false);
}

void SkinView::OnPaint(wxPaintEvent&) {
  {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
  }
  if (painted_) painted_();
}

wxColour ViewColour(COLORREF colour) {
  return wxColour(ColorRefRed(colour), ColorRefGreen(colour), ColorRefBlue(colour));
}
