#pragma once
// A bar beside (vertical) or under (horizontal) a skinned list, apart from its window: the thumb
// it shows for the list's position along its axis, and what presses, drags, releases and the
// held-arrow clock do to the list. Its window loads the pictures, hands their sizes and its
// length here, forwards the mouse and the clock, and draws what ThumbPosition and ThumbLength say.
//
// The two axes differ where the system's bars did: the horizontal bar's hit areas are 20 pixels
// high whatever the pictures, and a release on either arrow scrolls a line wherever the press was;
// the vertical bar's hit areas are its pictures, a release scrolls only on the arrow that was
// held, and its thumb keeps its place while held and needs rows to stand for.

#include <cstdint>
#include <optional>

#include "ui/skin/core/arrow_repeat.h"
#include "ui/skin/core/list_scroll_target.h"

enum class BarAxis { kHorizontal, kVertical };

class ListBarLogic {
 public:
  explicit ListBarLogic(BarAxis axis) : axis_(axis) {}

  BarAxis Axis() const { return axis_; }
  void SetList(ListScrollTarget* list) { list_ = list; }
  void SetPieces(const ScrollBarPieces& pieces);
  // The bar's length along its axis: its window's width or height.
  void SetLength(int length) { length_ = length; }

  // The thumb as last computed: where it starts along the axis and its length (0: no thumb).
  int ThumbPosition() const { return thumbPosition_; }
  int ThumbLength() const { return thumbLength_; }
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

  // Scrolls the list along the bar's axis (a line or a page toward its start or end) and
  // follows with the thumb.
  void Scroll(ScrollCode code);

 private:
  // The horizontal bar's hit areas are this high whatever the pictures.
  static constexpr int kHitHeight = 20;
  bool Vertical() const { return axis_ == BarAxis::kVertical; }
  int Along(PixelPoint p) const { return Vertical() ? p.y : p.x; }
  int Along(PixelSize s) const { return Vertical() ? s.height : s.width; }
  // True when p lies from..to along the axis and within the hit area's breadth across it.
  bool InSpan(PixelPoint p, int from, int to, PixelSize piece) const;
  bool InStartArrow(PixelPoint p) const;
  bool InEndArrow(PixelPoint p) const;
  bool InThumb(PixelPoint p) const;
  void DragHorizontal(PixelPoint point);
  void DragVertical(PixelPoint point);

  const BarAxis axis_;
  ListScrollTarget* list_ = nullptr;
  ScrollBarPieces pieces_;
  int length_ = 0;
  int thumbPosition_ = 0;
  int thumbLength_ = 0;
  bool pressed_ = false;
  bool startHeld_ = false;
  bool endHeld_ = false;
  bool thumbHeld_ = false;
  ArrowRepeat repeat_;
};
