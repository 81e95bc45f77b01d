#pragma once
// The horizontal bar under a skinned list, apart from its window: the thumb it shows for the
// list's sideways position, and what presses, drags, releases and the held-arrow clock do to the
// list. Its window loads the pictures, hands their sizes and its width here, forwards the mouse
// and the clock, and draws what ThumbPosition and ThumbWidth say.

#include <cstdint>
#include <optional>

#include "ui/core/arrow_repeat.h"
#include "ui/core/list_scroll_target.h"

class HorizontalBarLogic {
 public:
  void SetList(ListScrollTarget* list) { list_ = list; }
  void SetPieces(const ScrollBarPieces& pieces);
  void SetWidth(int width) { width_ = width; }

  // The thumb as last computed: its left edge and width (0: no thumb).
  int ThumbPosition() const { return thumbPosition_; }
  int ThumbWidth() const { return thumbWidth_; }
  // Recomputes the thumb from the list.
  void UpdateThumb();

  // True while a press is being followed (the window keeps the mouse captured).
  bool Pressed() const { return pressed_; }
  void Press(PixelPoint point, int64_t nowMs);
  void Move(PixelPoint point);
  void Release(PixelPoint point);
  // The press ends without a release (the mouse capture was lost): nothing scrolls.
  void Cancel();
  // The held arrow's lines due by the time nowMs.
  void Tick(int64_t nowMs);
  std::optional<int64_t> NextTickMs() const { return repeat_.NextDueMs(); }

  void LineLeft() { Scroll(ScrollCode::kLineUp); }
  void LineRight() { Scroll(ScrollCode::kLineDown); }
  void PageLeft() { Scroll(ScrollCode::kPageUp); }
  void PageRight() { Scroll(ScrollCode::kPageDown); }

 private:
  // Hit areas are 20 pixels high whatever the pictures.
  static constexpr int kHitHeight = 20;
  bool InLeftArrow(PixelPoint p) const;
  bool InRightArrow(PixelPoint p) const;
  bool InThumb(PixelPoint p) const;
  void Scroll(ScrollCode code);

  ListScrollTarget* list_ = nullptr;
  ScrollBarPieces pieces_;
  int width_ = 0;
  int thumbPosition_ = 0;
  int thumbWidth_ = 0;
  bool pressed_ = false;
  bool rightHeld_ = false;
  bool leftHeld_ = false;
  bool dragging_ = false;
  bool thumbHeld_ = false;
  ArrowRepeat repeat_;
};
