/*
 * Gives one window a tooltip that changes with the point under the mouse. OnMotion asks TipAt,
 * which uses the source when there is one and the fixed rectangles otherwise, and compares the
 * tip's key with shownKey_. The owner is held weakly, so it is checked before use.
 */
#include "ui/skin/rect_tooltips.h"

#include "ui/skin/wx_text.h"

RectToolTips::RectToolTips(wxWindow* owner, Source source) : owner_(owner), source_(std::move(source)) {
  if (owner_) owner_->Bind(wxEVT_MOTION, &RectToolTips::OnMotion, this);
}

RectToolTips::~RectToolTips() {
  if (owner_) owner_->Unbind(wxEVT_MOTION, &RectToolTips::OnMotion, this);
}

void RectToolTips::Add(int id, const PixelRect& rect, const std::string& text) { tips_.Add(id, rect, text); }

std::optional<RectToolTips::Tip> RectToolTips::TipAt(const wxPoint& point) const {
  if (source_) return source_({point.x, point.y});
  const std::string* text = tips_.TextAt({point.x, point.y});
  if (!text) return std::nullopt;
  // A fixed rectangle's key is where its text lives: each rectangle keeps its own.
  return Tip{static_cast<int64_t>(reinterpret_cast<intptr_t>(text)), *text};
}

std::string RectToolTips::TextAt(const wxPoint& point) const {
  const std::optional<Tip> tip = TipAt(point);
  return tip ? tip->text : std::string();
}

void RectToolTips::Forget() { shownKey_.reset(); }

void RectToolTips::OnMotion(wxMouseEvent& event) {
  event.Skip();
  if (!owner_) return;
  std::optional<Tip> tip = TipAt(event.GetPosition());
  // An empty text counts as no tip, so its key is not kept.
  if (tip && tip->text.empty()) tip.reset();
  const std::optional<int64_t> key = tip ? std::optional<int64_t>(tip->key) : std::nullopt;
  // Moving within one rectangle leaves the tooltip alone instead of setting it anew at each motion
  // event.
  if (key == shownKey_) return;
  shownKey_ = key;
  if (tip)
    owner_->SetToolTip(ToWx(tip->text));
  else
    owner_->UnsetToolTip();
}
