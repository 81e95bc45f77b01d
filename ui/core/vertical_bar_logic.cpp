/*
 * Translates mouse and clock input into list scrolling and keeps the thumb in step with the list.
 * Press records what was hit, Tick repeats a held arrow, Move drags the thumb, and Release or
 * Cancel ends the press. The hit tests share the pieces, height and thumb place last set, so these
 * must be current before input arrives.
 */
#include "ui/core/vertical_bar_logic.h"

#include "ui/core/scroll_thumb.h"

void VerticalBarLogic::SetPieces(const ScrollBarPieces& pieces) {
  pieces_ = pieces;
  if (thumbPosition_ < pieces_.arrowStart.height) thumbPosition_ = pieces_.arrowStart.height;
}

void VerticalBarLogic::UpdateThumb() {
  if (!list_) return;
  const ScrollAxis axis = list_->ScrollInfo(true);
  const int firstRow = list_->FirstRowHeight();
  thumbHeight_ = VerticalThumbHeight(height_, axis, firstRow, pieces_);
  // The height above is refreshed even during a drag, but the place then belongs to Move.
  if (thumbHeld_ || firstRow <= 0) return;
  thumbPosition_ = VerticalThumbPosition(height_, axis, pieces_, thumbHeight_);
}

bool VerticalBarLogic::InUpArrow(PixelPoint p) const {
  return PixelRect::FromSize(0, 0, pieces_.arrowStart.width, pieces_.arrowStart.height).Contains(p);
}

bool VerticalBarLogic::InDownArrow(PixelPoint p) const {
  return PixelRect{0, height_ - pieces_.arrowEnd.height, pieces_.arrowEnd.width, height_}.Contains(p);
}

bool VerticalBarLogic::InThumb(PixelPoint p) const {
  return thumbHeight_ > 0 && PixelRect::FromSize(0, thumbPosition_, pieces_.thumbStart.width, thumbHeight_).Contains(p);
}

void VerticalBarLogic::Press(PixelPoint point, int64_t nowMs) {
  pressed_ = true;
  // The thumb is tested first, so it wins where it overlaps an arrow.
  if (InThumb(point)) {
    thumbHeld_ = true;
  } else if (InDownArrow(point)) {
    downHeld_ = true;
    repeat_.Press(nowMs);
  } else if (InUpArrow(point)) {
    upHeld_ = true;
    repeat_.Press(nowMs);
  }
}

void VerticalBarLogic::Move(PixelPoint point) {
  if (!thumbHeld_ || !list_) return;
  const int rowHeight = list_->FirstRowHeight();
  if (rowHeight <= 0) return;
  const VerticalDrag drag =
      VerticalDragTo(point.y, height_, list_->ScrollInfo(true), pieces_, thumbHeight_, rowHeight, list_->ViewType());
  if (drag.scrollBy != 0) list_->ScrollByPixels(0, drag.scrollBy);
  thumbPosition_ = drag.thumbPosition;
}

void VerticalBarLogic::Release(PixelPoint point) {
  const bool thumbWasHeld = thumbHeld_;
  thumbHeld_ = false;
  // Clearing thumbHeld_ first lets this call move the thumb, so the tests below use its current
  // place.
  if (!thumbWasHeld) UpdateThumb();
  // Both the delay and the repeat end here, however soon after the press.
  repeat_.Release();
  if (!pressed_) {
    // A release without a press on the bar (the press was elsewhere) does nothing.
  } else if (InUpArrow(point)) {
    if (upHeld_) LineUp();
  } else if (InDownArrow(point)) {
    if (downHeld_) LineDown();
  } else if (!InThumb(point) && !thumbWasHeld) {
    // A release on the free track pages towards the point.
    if (point.y > thumbPosition_)
      PageDown();
    else
      PageUp();
  }
  // After a drag the thumb settles where the list's own position puts it.
  if (thumbWasHeld) UpdateThumb();
  // Cleared last, because the arrow branches above read these flags.
  pressed_ = upHeld_ = downHeld_ = false;
}

void VerticalBarLogic::Cancel() {
  repeat_.Release();
  pressed_ = upHeld_ = downHeld_ = thumbHeld_ = false;
  // Runs after thumbHeld_ is cleared, otherwise the thumb would stay where it was dragged.
  UpdateThumb();
}

void VerticalBarLogic::Tick(int64_t nowMs) {
  for (int lines = repeat_.Advance(nowMs); lines > 0; --lines) {
    if (downHeld_) LineDown();
    if (upHeld_) LineUp();
  }
}

void VerticalBarLogic::Scroll(ScrollCode code) {
  if (!list_) return;
  list_->ScrollByCode(true, code);
  UpdateThumb();
}
