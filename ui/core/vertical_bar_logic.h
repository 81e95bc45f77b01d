#pragma once
// The vertical bar beside a skinned list, apart from its window: the thumb it shows for the
// list's position, and what presses, drags, releases and the held-arrow clock do to the list.
// Its window loads the pictures, hands their sizes and its height here, forwards the mouse and
// the clock, and draws what ThumbPosition and ThumbHeight say.

#include <cstdint>
#include <optional>

#include "ui/core/arrow_repeat.h"
#include "ui/core/list_scroll_target.h"

class VerticalBarLogic {
 public:
  void SetList(ListScrollTarget* list) { list_ = list; }
  void SetPieces(const ScrollBarPieces& pieces);
  void SetHeight(int height) { height_ = height; }

  // The thumb as last computed: its top and height (0: no thumb).
  int ThumbPosition() const { return thumbPosition_; }
  int ThumbHeight() const { return thumbHeight_; }
  // Recomputes the thumb from the list; its place stays while the thumb is held.
  void UpdateThumb();

  bool Pressed() const { return pressed_; }
  void Press(PixelPoint point, int64_t nowMs);
  void Move(PixelPoint point);
  void Release(PixelPoint point);
  // The press ends without a release (the mouse capture was lost): nothing scrolls.
  void Cancel();
  void Tick(int64_t nowMs);
  std::optional<int64_t> NextTickMs() const { return repeat_.NextDueMs(); }

  void LineUp() { Scroll(ScrollCode::kLineUp); }
  void LineDown() { Scroll(ScrollCode::kLineDown); }
  void PageUp() { Scroll(ScrollCode::kPageUp); }
  void PageDown() { Scroll(ScrollCode::kPageDown); }

 private:
  bool InUpArrow(PixelPoint p) const;
  bool InDownArrow(PixelPoint p) const;
  bool InThumb(PixelPoint p) const;
  void Scroll(ScrollCode code);

  ListScrollTarget* list_ = nullptr;
  ScrollBarPieces pieces_;
  int height_ = 0;
  int thumbPosition_ = 0;
  int thumbHeight_ = 0;
  bool pressed_ = false;
  bool upHeld_ = false;
  bool downHeld_ = false;
  bool thumbHeld_ = false;
  ArrowRepeat repeat_;
};
