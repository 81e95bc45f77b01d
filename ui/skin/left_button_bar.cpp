/*
 * Pairs each button's pictures with the slot of the same index in the strip, which decides places
 * and states. Adding a button loads its pictures, gives the strip the normal picture's size and
 * then registers a tooltip on the resulting rectangle; drawing walks the same indexes.
 */
#include "ui/skin/left_button_bar.h"

#include "ui/skin/draw_bitmap.h"

void CLeftBarButton::LoadBitmaps(const SkinContext& skin, const std::string& normal, const std::string& hover,
                                 const std::string& pressed) {
  skin.Load(pictures_[0], normal);
  skin.Load(pictures_[1], hover);
  skin.Load(pictures_[2], pressed);
}

void CLeftBarButton::Draw(wxDC& dc, const LeftStripButton& place) const {
  if (place.state < 0 || place.state > 2) return;
  const CSkinBitmap& picture = pictures_[static_cast<size_t>(place.state)];
  // A state whose picture did not load draws nothing; the normal picture does not stand in for it.
  if (!picture.GetBitmap().IsOk()) return;
  // At the normal picture's size, from the picture's top-left corner.
  const wxBitmap part =
      picture.GetSize() == GetSize()
          ? picture.GetBitmap()
          : picture.GetBitmap().GetSubBitmap(wxRect(wxPoint(), GetSize()).Intersect(wxRect(picture.GetSize())));
  dc.DrawBitmap(part, place.x - place.width, place.y, false);
}

void CLeftButtonBar::AddButton(const SkinContext& skin, const std::string& hover, const std::string& normal,
                               const std::string& pressed, const std::string& tooltip, wxWindow* owner) {
  // Checked before the array is indexed, as the count is the next free slot.
  if (!strip_.HasPosition() || strip_.Count() >= LeftStrip::kSlots) return;
  CLeftBarButton& button = buttons_[static_cast<size_t>(strip_.Count())];
  // The order differs here: AddButton takes hover before normal, LoadBitmaps normal before hover.
  button.LoadBitmaps(skin, normal, hover, pressed);
  const int index = strip_.AddButton(button.GetSize().x, button.GetSize().y);
  if (index < 0) return;
  if (!owner) return;
  // Created with the first owner given; later buttons add to the same object.
  if (!tips_) tips_ = std::make_unique<RectToolTips>(owner);
  tips_->Add(index, strip_.Button(index).Rect(), tooltip);
}

void CLeftButtonBar::Draw(wxDC& dc) const {
  for (int i = 0; i < strip_.Count(); ++i) buttons_[static_cast<size_t>(i)].Draw(dc, strip_.Button(i));
}

void CLeftButtonBar::GetBarRect(wxRect& rect) const {
  PixelRect r;
  if (!strip_.GetBarRect(r)) return;
  rect = wxRect(r.left, r.top, r.Width(), r.Height());
}
