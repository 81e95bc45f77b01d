#pragma once
// The caption bar of the skinned dialogs as a model: its one button (close) or three buttons
// (minimise, maximise, close) laid out on the bar's background, and the normal, hover and
// pressed states they move between as the mouse moves, presses, releases and leaves.

#include <vector>

#include "ui/core/pixel_rect.h"

class CaptionBarModel {
 public:
  enum ButtonState { kNormal = 0, kHover = 1, kPressed = 2 };
  enum class Action { None, Minimise, Maximise, Close };

  // barSize: the background picture's size; buttonWidth: the close button's normal picture's.
  CaptionBarModel(PixelSize barSize, int buttonWidth);

  // Both true: three buttons; otherwise the close button alone (the flags are kept).
  void SetStyle(bool hasMinimise, bool hasMaximise);
  bool HasMinimise() const { return hasMinimise_; }
  bool HasMaximise() const { return hasMaximise_; }

  int Count() const { return static_cast<int>(states_.size()); }
  int FirstX() const { return firstX_; }
  // Button i: first x + (width + 2) * i, from y 4 to the bar's bottom.
  PixelRect ButtonRect(int i) const;
  // The button under a point of the bar, or -1.
  int ButtonAt(PixelPoint point) const;
  ButtonState State(int i) const { return states_[i]; }
  int HoverIndex() const { return hover_; }
  int PressedIndex() const { return pressed_; }

  // Each returns the buttons whose look changed.
  // The pointer is over `index` (-1: over no button); nothing changes while one is pressed.
  std::vector<int> MouseOver(int index);
  std::vector<int> Press(int index);
  // Released over `index`: over the pressed button its action, else the pressed one springs back.
  Action Release(int index, std::vector<int>& changed);
  std::vector<int> Leave();

 private:
  void Relayout();

  PixelSize bar_;
  int buttonWidth_;
  bool hasMinimise_ = false;
  bool hasMaximise_ = false;
  int firstX_ = 0;
  std::vector<ButtonState> states_;
  int hover_ = -1;
  int pressed_ = -1;
};
