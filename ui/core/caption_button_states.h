#pragma once
// The main window's minimise, maximise and close buttons, apart from their window: where the
// three buttons stand on their background, which is under the mouse and which is pressed, and
// which action a release runs. Each button is in state 0 (normal), 1 (under the mouse) or 2
// (pressed); a pressed button keeps its look until the mouse leaves the strip, also after its
// action ran. The maximise action's own decision (fit to the work area or back) is here too.

#include "ui/core/pixel_rect.h"

enum class CaptionAction { kNone = -1, kMinimize = 0, kMaximize = 1, kClose = 2 };

class CaptionButtonStates {
 public:
  static constexpr int kButtons = 3;
  static constexpr int kTop = 4;

  // backgroundWidth: the background picture's width; buttonWidth: the width of the minimise
  // picture, taken for all three; clientHeight: the strip's height.
  void SetGeometry(int backgroundWidth, int buttonWidth, int clientHeight);
  int LeftOffset() const { return leftOffset_; }
  // Button i: from (w + 2) x i + the left offset, w wide, from row 4 to the strip's bottom.
  PixelRect ButtonRect(int button) const;

  int State(int button) const;
  int Hover() const { return hover_; }
  int PressedButton() const { return pressed_; }

  // Each call answers the buttons whose look changed (bit i for button i).
  // The mouse at the point, while no button is pressed: the button under it gets the hover look.
  // `overButton` tells whether the point is over a button (the hand cursor shows there).
  unsigned MouseAt(PixelPoint point, bool& overButton);
  // The mouse left the strip: hover and pressed looks end.
  unsigned Leave();
  unsigned Press(PixelPoint point);
  // A release over the pressed button runs its action (answered in `action`); elsewhere the
  // pressed button returns to normal.
  unsigned Release(PixelPoint point, CaptionAction& action);

 private:
  static unsigned Bit(int button) { return button >= 0 ? 1u << button : 0u; }
  int ButtonAt(PixelPoint point) const;

  int buttonWidth_ = 0;
  int clientHeight_ = 0;
  int leftOffset_ = 0;
  int states_[kButtons] = {0, 0, 0};
  int hover_ = -1;
  int pressed_ = -1;
};

// Whether the main window stands fitted to the work area, and where it stood before.
struct WindowFitState {
  bool fitted = false;
  PixelRect restore;
};

enum class FitStep { kRestore, kFit };
// The maximise button: back to the restore rectangle when fitted (the flag clears); otherwise the
// window's client rectangle on the screen becomes the restore rectangle (when it is not empty)
// and the window is to be fitted (the flag sets).
FitStep ToggleWindowFit(WindowFitState& state, const PixelRect& clientOnScreen);
