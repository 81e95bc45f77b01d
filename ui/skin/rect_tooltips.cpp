#include "ui/skin/rect_tooltips.h"

#include "ui/skin/wx_text.h"

RectToolTips::RectToolTips(wxWindow* owner) : owner_(owner) {
  if (owner_) owner_->Bind(wxEVT_MOTION, &RectToolTips::OnMotion, this);
}

RectToolTips::~RectToolTips() {
  if (owner_) owner_->Unbind(wxEVT_MOTION, &RectToolTips::OnMotion, this);
}

void RectToolTips::Add(int id, const PixelRect& rect, const std::string& text) { tips_.Add(id, rect, text); }

std::string RectToolTips::TextAt(const wxPoint& point) const {
  const std::string* text = tips_.TextAt({point.x, point.y});
  return text ? *text : std::string();
}

void RectToolTips::OnMotion(wxMouseEvent& event) {
  event.Skip();
  const std::string* text = tips_.TextAt({event.GetX(), event.GetY()});
  if (text == shown_ || !owner_) return;
  shown_ = text;
  if (text)
    owner_->SetToolTip(ToWx(*text));
  else
    owner_->UnsetToolTip();
}
