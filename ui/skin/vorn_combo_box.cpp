/*
 * Paints an owner-drawn combo box from skin colours and pictures, and can complete typed text from
 * its items. ReloadSkin fills the arrow pictures, border colour and text field colours, and the
 * arrow's size then serves both painting and hit testing. Mouse events keep a hover flag that
 * picks the arrow picture at the next paint, while a key handler keeps another that stops
 * completion after a deletion. The popup's rows are drawn separately, through the base class's
 * measure, background and item callbacks.
 */
#include "ui/skin/vorn_combo_box.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "common/gbk_text.h"
#include "ui/skin/core/combo_geometry.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/stretch_bitmap.h"

namespace {

wxColour Colour(COLORREF c) { return wxColour(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }

wxColour Blend(const wxColour& a, const wxColour& b, double t) {
  // Adding 0.5 before the cut to a whole number rounds to the nearest: from 0 to 255 at 0.55 gives
  // 140.75, stored as 140.
  auto mix = [t](int x, int y) { return static_cast<unsigned char>(x + (y - x) * t + 0.5); };
  return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()));
}

}  // namespace

CVornComboBox::CVornComboBox(wxWindow* parent, wxWindowID id, const SkinContext& skin, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxOwnerDrawnComboBox(parent, id, wxString(), pos, size, 0, nullptr, style | wxBORDER_NONE), skin_(skin) {
  // wxAutoBufferedPaintDC in OnPaint requires this background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetFont(SkinFont(GBK("宋体"), 13));
  ReloadSkin(skin);
  Bind(wxEVT_PAINT, &CVornComboBox::OnPaint, this);
  Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
  for (const auto& type : {wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW}) {
    Bind(type, &CVornComboBox::OnMouse, this);
  }
  // A read-only combo box has no text control, so there is nothing to complete.
  if (wxTextCtrl* text = GetTextCtrl()) {
    text->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
      // The key arrives before the text change it causes, so OnText already knows about a
      // deletion. Without this, completion would put back what Backspace just removed.
      deleting_ = event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_BACK;
      event.Skip();
    });
    Bind(wxEVT_TEXT, &CVornComboBox::OnText, this);
  }
}

CVornComboBox::~CVornComboBox() {
  // An open popup draws through this class's overrides, so it closes while they still exist.
  if (IsPopupShown()) Dismiss();
  Unbind(wxEVT_TEXT, &CVornComboBox::OnText, this);
}

void CVornComboBox::ReloadSkin(const SkinContext& skin) {
  skin_ = skin;
  skin_.Load(arrow_, "comboBox\\comboArrow.bmp");
  skin_.Load(arrowIn_, "comboBox\\comboArrowIn.bmp");
  border_ = skin_.Colors()[kComboBoxBorderColor];
  const wxSize arrow = arrow_.GetSize();
  // The button area follows the arrow picture, whose size may differ from skin to skin.
  SetButtonPosition(arrow.x, arrow.y, wxRIGHT, 2);
  ApplyColours();
  Refresh();
}

void CVornComboBox::ApplyColours() {
  const SkinColorTable& colors = skin_.Colors();
  if (wxTextCtrl* text = GetTextCtrl()) {
    text->SetBackgroundColour(Colour(colors[kComboBkColor]));
    text->SetForegroundColour(Colour(colors[kTextColor]));
  }
}

bool CVornComboBox::IsCursorOver() const { return GetScreenRect().Contains(wxGetMousePosition()); }

// The height is worked out at each opening because the item count may have changed since the last
// one.
void CVornComboBox::ShowPopup() {
  // The list shows every item, without a scroll bar.
  SetPopupMaxHeight(ComboDropHeight(
      0, static_cast<int>(GetCount()), kItemHeight,
      wxSystemSettings::GetMetric(wxSYS_EDGE_Y, this) > 0 ? wxSystemSettings::GetMetric(wxSYS_EDGE_Y, this) : 1));
  wxOwnerDrawnComboBox::ShowPopup();
}

void CVornComboBox::OnMouse(wxMouseEvent& event) {
  const wxSize client = GetClientSize();
  const PixelRect arrow = ComboArrowRect({0, 0, client.x, client.y}, {arrow_.GetSize().x, arrow_.GetSize().y});
  // Leaving counts as outside whatever position the event carries, so the arrow cannot stay lit.
  const bool over = event.GetEventType() != wxEVT_LEAVE_WINDOW && arrow.Contains({event.GetX(), event.GetY()});
  if (over != hover_) {
    hover_ = over;
    RefreshRect(wxRect(arrow.left, arrow.top, arrow.Width(), arrow.Height()), false);
  }
  event.Skip();
}

// Completes with the first item, in list order, that extends the typed text; case matters. Typing
// "ab" with items "ab" and "abcd" skips the exact match, shows "abcd" and selects positions 2 to
// 4. ChangeValue sends no text event, so this handler does not call itself again.
void CVornComboBox::OnText(wxCommandEvent& event) {
  event.Skip();
  wxTextCtrl* text = GetTextCtrl();
  if (!autoComplete_ || deleting_ || !text) return;
  const wxString typed = text->GetValue();
  if (typed.empty()) return;
  for (unsigned i = 0; i < GetCount(); ++i) {
    const wxString item = GetString(i);
    if (!item.StartsWith(typed) || item == typed) continue;
    // The completed part is selected, so typing on replaces it.
    ChangeValue(item);
    text->SetSelection(static_cast<long>(typed.length()), static_cast<long>(item.length()));
    return;
  }
}

void CVornComboBox::DrawFrame(wxDC& dc, COLORREF topLeft, COLORREF bottomRight) {
  const wxSize s = GetClientSize();
  // DrawLine leaves out its end point: at width 100 and inset 1 the top line runs to 99 and its
  // last pixel is 98, the column of the right edge.
  auto frame = [&dc](int inset, int w, int h, const wxColour& a, const wxColour& b) {
    dc.SetPen(wxPen(a));
    dc.DrawLine(inset, h - 1 - inset, inset, inset);
    dc.DrawLine(inset, inset, w - inset, inset);
    dc.SetPen(wxPen(b));
    dc.DrawLine(w - 1 - inset, inset, w - 1 - inset, h - 1 - inset);
    dc.DrawLine(inset, h - 1 - inset, w - inset, h - 1 - inset);
  };
  frame(0, s.x, s.y, Colour(topLeft), Colour(bottomRight));
  frame(1, s.x, s.y, Colour(border_), Colour(border_));
}

void CVornComboBox::DrawArrow(wxDC& dc, bool lit) {
  const wxSize client = GetClientSize();
  const wxSize size = arrow_.GetSize();
  const PixelRect r = ComboArrowRect({0, 0, client.x, client.y}, {size.x, size.y});
  // The target has the normal arrow's size, so a lit picture of another size is scaled to fit the
  // same place.
  StretchBitmap(lit ? arrowIn_ : arrow_, dc, wxRect(r.left, r.top, size.x, size.y));
}

void CVornComboBox::PaintCombo(wxDC& dc) {
  const SkinColorTable& colors = skin_.Colors();
  const wxSize client = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(Colour(IsEnabled() ? colors[kComboBkColor] : colors[kBkColor])));
  dc.DrawRectangle(0, 0, client.x, client.y);
  if (!GetTextCtrl()) {
    // A list-only box draws its value itself.
    dc.SetFont(GetFont());
    dc.SetTextForeground(IsEnabled() ? Colour(colors[kTextColor]) : wxColour(150, 150, 150));
    // Keeps a long value off the frame and the arrow. A client width of 120 with a 16-pixel arrow
    // leaves 98 pixels, and the clamp to zero covers a box narrower than its arrow.
    dc.SetClippingRegion(2, 2, std::max(0, client.x - arrow_.GetSize().x - 6), std::max(0, client.y - 4));
    const wxString value = GetValue();
    dc.DrawText(value, 5, (client.y - dc.GetTextExtent(value.empty() ? wxString("M") : value).y) / 2);
    dc.DestroyClippingRegion();
  }
  // Frame and arrow come last, over the background fill that covers the whole client area.
  DrawFrame(dc, border_, border_);
  DrawArrow(dc, hover_);
}

void CVornComboBox::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  PaintCombo(dc);
}

wxCoord CVornComboBox::OnMeasureItem(size_t) const { return kItemHeight; }

void CVornComboBox::OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const {
  const SkinColorTable& colors = skin_.Colors();
  // The highlight is for popup rows only: the control's own area and an item of -1 get the plain
  // background.
  const bool selected = (flags & wxODCB_PAINTING_SELECTED) && item >= 0 && !(flags & wxODCB_PAINTING_CONTROL);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(Colour(colors[kComboBkColor])));
  dc.DrawRectangle(rect);
  if (selected) {
    dc.SetPen(wxPen(Colour(border_)));
    dc.SetBrush(wxBrush(Blend(Colour(border_), *wxWHITE, 0.55)));
    dc.DrawRectangle(rect.x + 1, rect.y, rect.width - 2, rect.height);
  }
}

void CVornComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int) const {
  // An item of -1 stands for no selection and has no text to fetch.
  if (item < 0 || item >= static_cast<int>(GetCount())) return;
  dc.SetFont(GetFont());
  dc.SetTextForeground(Colour(skin_.Colors()[kTextColor]));
  const wxString text = GetString(static_cast<unsigned>(item));
  // An empty text is measured as "M" so that the centring still has a line height to work with.
  dc.DrawText(text, rect.x + 4, rect.y + (rect.height - dc.GetTextExtent(text.empty() ? wxString("M") : text).y) / 2);
}
