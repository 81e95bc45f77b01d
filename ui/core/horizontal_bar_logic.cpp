/*
 * Turns presses, drags and clock ticks on a horizontal scroll bar into scrolling of the attached
 * list, and works out the thumb from the list's scroll info. Press records what is held, Move
 * drags the thumb, Tick repeats a held arrow, and Release does the single line or page step before
 * clearing the held flags. Without a list nothing scrolls.
 */
#include "ui/core/horizontal_bar_logic.h"

#include "ui/core/scroll_thumb.h"

void HorizontalBarLogic::SetPieces(const ScrollBarPieces& pieces) {
  pieces_ = pieces;
  if (thumbPosition_ < pieces_.arrowStart.width) thumbPosition_ = pieces_.arrowStart.width;
}

void HorizontalBarLogic::UpdateThumb() {
  if (!list_) return;
  const ScrollAxis axis = list_->ScrollInfo(false);
  // The width comes first because the position is computed from it.
  thumbWidth_ = HorizontalThumbWidth(width_, axis, pieces_);
  thumbPosition_ = HorizontalThumbPosition(width_, axis, pieces_, thumbWidth_);
}

bool HorizontalBarLogic::InLeftArrow(PixelPoint p) const {
  return p.y >= 0 && p.y < kHitHeight && p.x >= 0 && p.x < pieces_.arrowStart.width;
}

bool HorizontalBarLogic::InRightArrow(PixelPoint p) const {
  return p.y >= 0 && p.y < kHitHeight && p.x >= width_ - pieces_.arrowEnd.width && p.x < width_;
}

bool HorizontalBarLogic::InThumb(PixelPoint p) const {
  return thumbWidth_ > 0 && p.y >= 0 && p.y < kHitHeight && p.x >= thumbPosition_ && p.x < thumbPosition_ + thumbWidth_;
}

void HorizontalBarLogic::Press(PixelPoint point, int64_t nowMs) {
  pressed_ = true;
  if (InThumb(point)) {
    thumbHeld_ = true;
  } else if (InRightArrow(point)) {
    rightHeld_ = true;
    repeat_.Press(nowMs);
  } else if (InLeftArrow(point)) {
    leftHeld_ = true;
    repeat_.Press(nowMs);
  }
}

void HorizontalBarLogic::Move(PixelPoint point) {
  if (thumbHeld_) dragging_ = true;
  if (!dragging_ || !list_) return;
  const HorizontalDrag drag = HorizontalDragTo(point.x, width_, list_->ScrollInfo(false), pieces_, thumbWidth_);
  if (drag.scrollBy != 0) list_->ScrollByPixels(drag.scrollBy, 0);
  // During a drag the thumb takes the drag's own position rather than one computed from the list;
  // Release fits it to the list again.
  thumbPosition_ = drag.thumbPosition;
  thumbWidth_ = HorizontalThumbWidth(width_, list_->ScrollInfo(false), pieces_);
}

void HorizontalBarLogic::Release(PixelPoint point) {
  // The thumb is brought up to date first, because the page step below compares the point with it.
  UpdateThumb();
  // Both the delay and the repeat end here, however soon after the press.
  repeat_.Release();
  if (!pressed_) {
    // A release without a press on the bar (the press was elsewhere) does nothing.
  } else if (InLeftArrow(point)) {
    LineLeft();
  } else if (InRightArrow(point)) {
    LineRight();
  } else if (!InThumb(point) && !thumbHeld_) {
    // A click beside the thumb pages towards the pointer: with the thumb at 40 and 30 wide, x =
    // 100 pages right. The thumbHeld_ test keeps a drag that ends off the thumb from paging.
    if (point.x > thumbPosition_)
      PageRight();
    else
      PageLeft();
  }
  pressed_ = rightHeld_ = leftHeld_ = dragging_ = thumbHeld_ = false;
}

void HorizontalBarLogic::Cancel() {
  repeat_.Release();
  pressed_ = rightHeld_ = leftHeld_ = dragging_ = thumbHeld_ = false;
  UpdateThumb();
}

void HorizontalBarLogic::Tick(int64_t nowMs) {
  for (int lines = repeat_.Advance(nowMs); lines > 0; --lines) {
    if (rightHeld_) LineRight();
    if (leftHeld_) LineLeft();
  }
}

void HorizontalBarLogic::Scroll(ScrollCode code) {
  if (!list_) return;
  list_->ScrollByCode(false, code);
  UpdateThumb();
}
