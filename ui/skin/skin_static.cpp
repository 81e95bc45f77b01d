/*
 * Paints a label by hand and passes the mouse to a SkinStaticLook, which holds the colours and
 * states and picks the picture to show. The setters store a value and, apart from SetColorOnHover,
 * paint at once through Redraw, as OnMouse does after a press or a reported hover change. OnPaint
 * works from back to front: the parent's background, box, background picture, icon, text,
 * underline.
 */
#include "ui/skin/skin_static.h"

#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "ui/skin/skin_background.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_text.h"

namespace {

wxColour Colour(COLORREF c) { return wxColour(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }

}  // namespace

CSkinStatic::CSkinStatic(wxWindow* parent, wxWindowID id, const std::string& text, const wxPoint& pos,
                         const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE), text_(text) {
  // wxAutoBufferedPaintDC requires this style; it also stops the system erasing the window before
  // each paint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetFont(SkinFont(GBK("宋体"), 14));
  SetCursor(wxCursor(wxCURSOR_HAND));
  Bind(wxEVT_PAINT, &CSkinStatic::OnPaint, this);
  for (const auto& type : {wxEVT_ENTER_WINDOW, wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DOWN}) {
    Bind(type, &CSkinStatic::OnMouse, this);
  }
}

void CSkinStatic::SetText(const std::string& gbk) {
  text_ = gbk;
  Redraw();
}
void CSkinStatic::SetTextColor(COLORREF color) {
  look_.textColor = color;
  Redraw();
}
void CSkinStatic::SetUnderline(bool underline, COLORREF color) {
  look_.underline = underline;
  look_.underlineColor = color;
  Redraw();
}
void CSkinStatic::SetBox(bool box, COLORREF pen) {
  look_.box = box;
  look_.boxPen = pen;
  Redraw();
}
void CSkinStatic::SetBoxFill(COLORREF fill) {
  look_.boxFill = fill;
  Redraw();
}
void CSkinStatic::SetUnderlineOnHover(bool on) {
  look_.SetUnderlineOnHover(on);
  Redraw();
}
void CSkinStatic::SetColorOnHover(bool on) { look_.colorOnHover = on; }
void CSkinStatic::SetBackgroundPicture(Picture which, const wxBitmap& bitmap) {
  backgrounds_[which] = bitmap;
  Redraw();
}
void CSkinStatic::SetIconPicture(Picture which, const wxBitmap& bitmap) {
  icons_[which] = bitmap;
  Redraw();
}

void CSkinStatic::Redraw() {
  // Refresh only marks the window dirty; Update then paints before returning, so several setters
  // in a row paint several times.
  Refresh();
  Update();
}

const wxBitmap* CSkinStatic::Choose(const wxBitmap (&set)[3]) const {
  // The look is told only which of the three pictures are loaded; a negative answer means there is
  // none to draw.
  const int index = look_.PictureIndex(set[kNormal].IsOk(), set[kHover].IsOk(), set[kToggled].IsOk());
  return index < 0 ? nullptr : &set[index];
}

void CSkinStatic::OnMouse(wxMouseEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN) {
    look_.Toggle();
    Redraw();
  } else if (type == wxEVT_LEAVE_WINDOW) {
    if (look_.Leave()) Redraw();
  } else if (wxRect(GetClientSize()).Contains(event.GetPosition())) {
    // Motion events come here too, so a repaint follows only when Enter returns true.
    if (look_.Enter()) Redraw();
  }
  event.Skip();
}

void CSkinStatic::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  PaintParentBackground(this, dc);
  wxRect rect(GetClientSize());
  dc.SetFont(GetFont());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(Colour(look_.textColor));
  if (look_.box) {
    dc.SetPen(wxPen(Colour(look_.boxPen)));
    dc.SetBrush(wxBrush(Colour(look_.boxFill)));
    dc.DrawRectangle(rect);
    // Keeps the pictures off the frame: a 100 by 20 box leaves 98 by 18 at (1, 1).
    rect.Deflate(1);
  }
  if (const wxBitmap* back = Choose(backgrounds_)) {
    // The picture is drawn unscaled, so without the clip a large one would cover the frame.
    dc.SetClippingRegion(rect);
    dc.DrawBitmap(*back, rect.x, rect.y, false);
    dc.DestroyClippingRegion();
  }
  const wxBitmap* icon = Choose(icons_);
  const wxSize iconSize = icon ? icon->GetSize() : wxSize(0, 0);
  // The text length passed is in GBK bytes, so two Chinese characters count as 4.
  const SkinStaticLayout layout =
      LayOutSkinStatic(PixelRect::FromSize(rect.x, rect.y, rect.width, rect.height), {iconSize.x, iconSize.y},
                       static_cast<int>(text_.size()), dc.GetCharHeight(), dc.GetCharWidth());
  if (icon && layout.iconWidth > 0) {
    const wxImage scaled = icon->ConvertToImage().Scale(layout.iconWidth, rect.height, wxIMAGE_QUALITY_HIGH);
    dc.DrawBitmap(wxBitmap(scaled), rect.x, rect.y, true);
  }
  if (!text_.empty()) dc.DrawText(ToWx(text_), layout.text.x, layout.text.y);
  if (look_.underline) {
    dc.SetPen(wxPen(Colour(look_.underlineColor)));
    dc.DrawLine(layout.underlineFrom.x, layout.underlineFrom.y, layout.underlineTo.x, layout.underlineTo.y);
  }
}
