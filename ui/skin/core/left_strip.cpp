/*
 * Keeps the places and states of buttons stacked downwards from one corner, and a separate list of
 * tooltip rectangles. SetPosition must come before AddButton, which then fills the slots in order.
 * UpdateHover moves a button only between states 0 and 1, while SetSelected and OnMouseDown give
 * out state 2, so hovering never disturbs the selection.
 */
#include "ui/skin/core/left_strip.h"

void LeftStrip::SetPosition(int x, int y) {
  x_ = x;
  y_ = y;
}

int LeftStrip::AddButton(int width, int height) {
  if (y_ == -1 || count_ >= kSlots) return -1;
  LeftStripButton& button = buttons_[static_cast<size_t>(count_)];
  button.width = width;
  button.height = height;
  button.state = 0;
  button.x = x_;
  // The step is the height of button 0, so with a top of 10 and a first height of 30 the third
  // button starts at 70, whatever its own height.
  button.y = y_ + count_ * (count_ == 0 ? height : buttons_[0].height);
  added_ = true;
  return count_++;
}

void LeftStrip::Reset() {
  // The position and the added flag survive, so buttons can be added again at once.
  count_ = 0;
  selected_ = 0;
}

void LeftStrip::SetSelected(int index) {
  if (index < 0 || index >= count_) return;
  for (int i = 0; i < count_; ++i) buttons_[static_cast<size_t>(i)].state = i == index ? 2 : 0;
  selected_ = index;
}

bool LeftStrip::UpdateHover(PixelPoint point) {
  bool changed = false;
  for (int i = 0; i < count_; ++i) {
    LeftStripButton& b = buttons_[static_cast<size_t>(i)];
    if (b.state == 2) continue;
    const bool inside = b.HitTest(point);
    if (b.state == 1 && !inside) {
      b.state = 0;
      changed = true;
    } else if (b.state == 0 && inside) {
      b.state = 1;
      changed = true;
    }
  }
  return changed;
}

bool LeftStrip::OnMouseDown(PixelPoint point) {
  bool changed = false;
  for (int i = 0; i < count_; ++i) {
    LeftStripButton& b = buttons_[static_cast<size_t>(i)];
    const bool inside = b.HitTest(point);
    if (inside && b.state != 2) {
      b.state = 2;
      selected_ = i;
      changed = true;
    } else if (!inside && b.state == 2) {
      b.state = 0;
      changed = true;
    }
  }
  return changed;
}

int LeftStrip::HitTest(PixelPoint point) const {
  for (int i = 0; i < count_; ++i) {
    // Neighbours share an edge that counts as inside both, and there the upper button wins.
    if (buttons_[static_cast<size_t>(i)].HitTest(point)) return i;
  }
  return -1;
}

bool LeftStrip::GetBarRect(PixelRect& rect) const {
  if (!added_) return false;
  const LeftStripButton& first = buttons_[0];
  rect = {x_ - first.width, y_, x_, y_ + first.height * count_};
  return true;
}

void RectTips::Add(int id, const PixelRect& rect, std::string_view text) {
  if (Has(id)) return;
  tips_.push_back(Tip{id, rect, std::string(text)});
}

bool RectTips::Has(int id) const {
  for (const Tip& tip : tips_) {
    if (tip.id == id) return true;
  }
  return false;
}

const std::string* RectTips::TextAt(PixelPoint point) const {
  for (const Tip& tip : tips_) {
    if (tip.rect.Contains(point)) return &tip.text;
  }
  return nullptr;
}
