/*
 * Keeps the look of the three caption buttons and turns mouse events into state changes, answered
 * as a bit mask of buttons to redraw. SetGeometry must come first, since hit testing uses its
 * measures. A press holds off the hover logic until Leave, or a release elsewhere, clears it.
 */
#include "ui/core/caption_button_states.h"

void CaptionButtonStates::SetGeometry(int backgroundWidth, int buttonWidth, int clientHeight) {
  buttonWidth_ = buttonWidth;
  clientHeight_ = clientHeight;
  // The 4 is the two gaps of 2 between buttons. Background 100 and button 20 give (100 - 60 - 4) /
  // 2 = 18, so the buttons start at 18, 40 and 62.
  leftOffset_ = (backgroundWidth - kButtons * buttonWidth - 4) / 2;
}

PixelRect CaptionButtonStates::ButtonRect(int button) const {
  if (button < 0 || button >= kButtons) return {};
  const int left = (buttonWidth_ + 2) * button + leftOffset_;
  return {left, kTop, left + buttonWidth_, clientHeight_};
}

int CaptionButtonStates::State(int button) const { return button >= 0 && button < kButtons ? states_[button] : 0; }

int CaptionButtonStates::ButtonAt(PixelPoint point) const {
  for (int i = 0; i < kButtons; ++i) {
    if (ButtonRect(i).Contains(point)) return i;
  }
  return -1;
}

unsigned CaptionButtonStates::MouseAt(PixelPoint point, bool& overButton) {
  overButton = false;
  if (pressed_ >= 0) return 0;
  const int button = ButtonAt(point);
  unsigned changed = 0;
  if (button >= 0) {
    overButton = true;
    if (button == hover_) return 0;
    if (hover_ >= 0) {
      states_[hover_] = 0;
      changed |= Bit(hover_);
    }
    states_[button] = 1;
    hover_ = button;
    return changed | Bit(button);
  }
  if (hover_ >= 0) {
    if (states_[hover_] == 1) states_[hover_] = 0;
    changed |= Bit(hover_);
    hover_ = -1;
  }
  return changed;
}

unsigned CaptionButtonStates::Leave() {
  unsigned changed = 0;
  if (hover_ >= 0) {
    // A pressed look is left to the block below, which resets it and reports its bit.
    if (states_[hover_] != 2) {
      states_[hover_] = 0;
      changed |= Bit(hover_);
    }
    hover_ = -1;
  }
  if (pressed_ >= 0) {
    states_[pressed_] = 0;
    changed |= Bit(pressed_);
    pressed_ = -1;
  }
  return changed;
}

unsigned CaptionButtonStates::Press(PixelPoint point) {
  unsigned changed = 0;
  for (int i = 0; i < kButtons; ++i) {
    if (!ButtonRect(i).Contains(point)) continue;
    states_[i] = 2;
    pressed_ = i;
    changed |= Bit(i);
  }
  return changed;
}

unsigned CaptionButtonStates::Release(PixelPoint point, CaptionAction& action) {
  action = CaptionAction::kNone;
  const int button = ButtonAt(point);
  if (button >= 0 && button == pressed_) {
    // The button's index is the action's value, so CaptionAction must keep the buttons' order.
    // pressed_ stays set, which keeps the pressed look.
    action = static_cast<CaptionAction>(button);
    return 0;
  }
  if (pressed_ < 0) return 0;
  const unsigned changed = Bit(pressed_);
  states_[pressed_] = 0;
  pressed_ = -1;
  return changed;
}

FitStep ToggleWindowFit(WindowFitState& state, const PixelRect& clientOnScreen) {
  if (state.fitted) {
    state.fitted = false;
    return FitStep::kRestore;
  }
  // An empty client rectangle leaves the earlier restore place standing, but the window still
  // counts as fitted.
  if (clientOnScreen.Width() != 0 && clientOnScreen.Height() != 0) state.restore = clientOnScreen;
  state.fitted = true;
  return FitStep::kFit;
}
