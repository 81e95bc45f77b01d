/*
 * Lays out one or three caption buttons and tracks which is hovered or pressed. The mouse methods
 * report the indexes whose look changed, so the caller can repaint just those. A press freezes
 * hover changes until Release or Leave ends it.
 */
#include "ui/skin/core/caption_bar_model.h"

CaptionBarModel::CaptionBarModel(PixelSize barSize, int buttonWidth) : bar_(barSize), buttonWidth_(buttonWidth) {
  Relayout();
}

void CaptionBarModel::SetStyle(bool hasMinimise, bool hasMaximise) {
  hasMinimise_ = hasMinimise;
  hasMaximise_ = hasMaximise;
  Relayout();
}

// The three-button row is centred on the bar; a single close button takes the third place of
// that row.
void CaptionBarModel::Relayout() {
  // The 4 is the two 2-pixel gaps. With a bar of 100 and buttons of 20 the margin is 18, and a
  // single button starts at 62, just where the third of three would (18 + 2 * 22).
  const int margin = (bar_.width - 3 * buttonWidth_ - 4) / 2;
  // Both flags are needed for three buttons; one alone still gives the single close button.
  const bool three = hasMinimise_ && hasMaximise_;
  firstX_ = three ? margin : bar_.width - buttonWidth_ - margin;
  // The number of buttons may change here, so hover and press are cleared to keep old indexes from
  // pointing outside the list.
  states_.assign(three ? 3 : 1, kNormal);
  hover_ = -1;
  pressed_ = -1;
}

PixelRect CaptionBarModel::ButtonRect(int i) const {
  const int left = firstX_ + (buttonWidth_ + 2) * i;
  return {left, 4, left + buttonWidth_, bar_.height};
}

int CaptionBarModel::ButtonAt(PixelPoint point) const {
  for (int i = 0; i < Count(); ++i) {
    if (ButtonRect(i).Contains(point)) return i;
  }
  return -1;
}

std::vector<int> CaptionBarModel::MouseOver(int index) {
  std::vector<int> changed;
  if (pressed_ >= 0 || index == hover_) return changed;
  if (hover_ >= 0 && states_[hover_] == kHover) {
    states_[hover_] = kNormal;
    changed.push_back(hover_);
  }
  hover_ = index;
  if (index >= 0) {
    states_[index] = kHover;
    changed.push_back(index);
  }
  return changed;
}

std::vector<int> CaptionBarModel::Press(int index) {
  // Only negative indexes are filtered, so callers must pass a result of ButtonAt for the current
  // layout.
  if (index < 0) return {};
  states_[index] = kPressed;
  pressed_ = index;
  return {index};
}

CaptionBarModel::Action CaptionBarModel::Release(int index, std::vector<int>& changed) {
  changed.clear();
  if (pressed_ < 0) return Action::None;
  const int pressed = pressed_;
  pressed_ = -1;
  // The button springs back to hover (the pointer is over it) or normal.
  states_[pressed] = index == pressed ? kHover : kNormal;
  // After a release over another button hover_ is -1, so the next MouseOver there counts as a
  // change and lights it.
  hover_ = index == pressed ? pressed : -1;
  changed.push_back(pressed);
  if (index != pressed) return Action::None;
  // This comes first because the single close button has index 0, which otherwise means minimise.
  if (Count() == 1) return Action::Close;
  return pressed == 0 ? Action::Minimise : pressed == 1 ? Action::Maximise : Action::Close;
}

std::vector<int> CaptionBarModel::Leave() {
  std::vector<int> changed;
  // When the hovered button is also the pressed one, the block below handles it, so it is reported
  // once.
  if (hover_ >= 0 && hover_ != pressed_) {
    states_[hover_] = kNormal;
    changed.push_back(hover_);
  }
  if (pressed_ >= 0) {
    states_[pressed_] = kNormal;
    changed.push_back(pressed_);
  }
  hover_ = -1;
  // Leaving cancels the press: a later Release finds none and returns no action.
  pressed_ = -1;
  return changed;
}
