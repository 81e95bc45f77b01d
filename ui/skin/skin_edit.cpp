/*
 * Puts a borderless text control inside a window that paints the field's background and its margin
 * picture. Typing and the value belong to the inner control, while this window keeps its position,
 * colour and skin in step. The inner control has to exist before LayOut or Enable runs, as both
 * use it directly.
 */
#include "ui/skin/skin_edit.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "common/gbk_text.h"
#include "ui/skin/core/combo_geometry.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/stretch_bitmap.h"

CSkinEdit::CSkinEdit(wxWindow* parent, wxWindowID id, const SkinContext& skin, const wxString& value,
                     const wxPoint& pos, const wxSize& size, long style)
    : wxWindow(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE), skin_(skin), style_(style) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  skin_.Load(margin_, "frame\\editMargin.bmp");
  // The caller's style goes to the inner control, which is how password and read-only fields work;
  // its border is dropped since the margin picture takes that place.
  text_ = new wxTextCtrl(this, wxID_ANY, value, wxDefaultPosition, wxDefaultSize, style | wxBORDER_NONE);
  text_->SetFont(SkinFont(GBK("宋体"), 14));
  text_->SetBackgroundColour(FieldColour());
  text_->SetForegroundColour(*wxBLACK);
  Bind(wxEVT_PAINT, &CSkinEdit::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOut();
    event.Skip();
  });
  LayOut();
}

wxColour CSkinEdit::FieldColour() const {
  // Asks for the field's own state, so disabling only a parent does not change the colour.
  if (IsThisEnabled()) return *wxWHITE;
  const COLORREF c = skin_.Colors()[kComboBkColor];
  return wxColour(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c));
}

// The text field inside the margins, centred on the field's height; a multi-line field fills it.
void CSkinEdit::LayOut() {
  const wxSize client = GetClientSize();
  if ((style_ & wxTE_MULTILINE) != 0) {
    text_->SetSize(4, 4, std::max(0, client.x - 6), std::max(0, client.y - 6));
    return;
  }
  // With a client height of 24 and a best height of 19, the control is 19 high and starts at 2 +
  // (21 - 19) / 2 = 3.
  const int height = std::min(client.y - 3, text_->GetBestSize().y);
  text_->SetSize(4, 2 + std::max(0, (client.y - 3 - height) / 2), std::max(0, client.x - 6), std::max(0, height));
}

bool CSkinEdit::Enable(bool enable) {
  const bool changed = wxWindow::Enable(enable);
  // Comes after the base call because FieldColour reads the new state.
  text_->SetBackgroundColour(FieldColour());
  Refresh();
  return changed;
}

void CSkinEdit::ReloadSkin(const SkinContext& skin) {
  skin_ = skin;
  skin_.Load(margin_, "frame\\editMargin.bmp");
  text_->SetBackgroundColour(FieldColour());
  Refresh();
}

void CSkinEdit::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(FieldColour()));
  dc.DrawRectangle(0, 0, client.x, client.y);
  const wxSize size = margin_.GetSize();
  const EditMargins margins = EditMarginRects({0, 0, client.x, client.y}, {size.x, size.y});
  // The same picture is stretched into both strips, over the fill drawn before.
  for (const PixelRect& r : {margins.left, margins.top}) {
    StretchBitmap(margin_, dc, wxRect(r.left, r.top, r.Width(), r.Height()));
  }
}
