/*
 * Turns mouse and clock events on a scroll bar into scroll calls on the list, and keeps the thumb
 * in step with it. Press records which part is held, Move drags a held thumb, Tick scrolls for a
 * held arrow, and Release or Cancel clears the held flags. The pieces, the length and the list
 * must be set before UpdateThumb can compute from them; without a list nothing scrolls and the
 * thumb stays as it is.
 */
#include "ui/skin/core/list_bar_logic.h"

#include "ui/skin/core/scroll_thumb.h"

void ListBarLogic::SetPieces(const ScrollBarPieces& pieces) {
  pieces_ = pieces;
  // The thumb never starts inside the start arrow, even before the first UpdateThumb.
  if (thumbPosition_ < Along(pieces_.arrowStart)) thumbPosition_ = Along(pieces_.arrowStart);
}

void ListBarLogic::UpdateThumb() {
  if (!list_) return;
  const ScrollAxis axis = list_->ScrollInfo(Vertical());
  if (!Vertical()) {
    thumbLength_ = HorizontalThumbWidth(length_, axis, pieces_);
    thumbPosition_ = HorizontalThumbPosition(length_, axis, pieces_, thumbLength_);
    return;
  }
  const int firstRow = list_->FirstRowHeight();
  thumbLength_ = VerticalThumbHeight(length_, axis, firstRow, pieces_);
  // While the thumb is held its place belongs to DragVertical, so only the length is refreshed
  // here.
  if (thumbHeld_ || firstRow <= 0) return;
  thumbPosition_ = VerticalThumbPosition(length_, axis, pieces_, thumbLength_);
}

bool ListBarLogic::InSpan(PixelPoint p, int from, int to, PixelSize piece) const {
  const int across = Vertical() ? p.x : p.y;
  const int breadth = Vertical() ? piece.width : kHitHeight;
  return across >= 0 && across < breadth && Along(p) >= from && Along(p) < to;
}

bool ListBarLogic::InStartArrow(PixelPoint p) const {
  return InSpan(p, 0, Along(pieces_.arrowStart), pieces_.arrowStart);
}

bool ListBarLogic::InEndArrow(PixelPoint p) const {
  return InSpan(p, length_ - Along(pieces_.arrowEnd), length_, pieces_.arrowEnd);
}

bool ListBarLogic::InThumb(PixelPoint p) const {
  return thumbLength_ > 0 && InSpan(p, thumbPosition_, thumbPosition_ + thumbLength_, pieces_.thumbStart);
}

void ListBarLogic::Press(PixelPoint point, int64_t nowMs) {
  pressed_ = true;
  // The thumb is tried first and so wins wherever its area overlaps an arrow's.
  if (InThumb(point)) {
    thumbHeld_ = true;
  } else if (InEndArrow(point)) {
    endHeld_ = true;
    repeat_.Press(nowMs);
  } else if (InStartArrow(point)) {
    startHeld_ = true;
    repeat_.Press(nowMs);
  }
}

void ListBarLogic::Move(PixelPoint point) {
  if (!thumbHeld_ || !list_) return;
  if (Vertical())
    DragVertical(point);
  else
    DragHorizontal(point);
}

void ListBarLogic::DragHorizontal(PixelPoint point) {
  const HorizontalDrag drag = HorizontalDragTo(point.x, length_, list_->ScrollInfo(false), pieces_, thumbLength_);
  if (drag.scrollBy != 0) list_->ScrollByPixels(drag.scrollBy, 0);
  thumbPosition_ = drag.thumbPosition;
  // The width is read again because the scroll may have changed what the list reports.
  thumbLength_ = HorizontalThumbWidth(length_, list_->ScrollInfo(false), pieces_);
}

void ListBarLogic::DragVertical(PixelPoint point) {
  const int rowHeight = list_->FirstRowHeight();
  if (rowHeight <= 0) return;
  const VerticalDrag drag =
      VerticalDragTo(point.y, length_, list_->ScrollInfo(true), pieces_, thumbLength_, rowHeight, list_->ViewType());
  if (drag.scrollBy != 0) list_->ScrollByPixels(0, drag.scrollBy);
  thumbPosition_ = drag.thumbPosition;
}

void ListBarLogic::Release(PixelPoint point) {
  // Remembered before it is cleared: UpdateThumb moves a vertical thumb only when it is not held,
  // yet a drag that ends off the thumb must not scroll a page below.
  const bool thumbWasHeld = thumbHeld_;
  thumbHeld_ = false;
  UpdateThumb();
  // Both the delay and the repeat end here, however soon after the press.
  repeat_.Release();
  // The horizontal bar takes a release on an arrow wherever the press was.
  const bool anyPress = !Vertical();
  if (!pressed_) {
    // A release without a press on the bar (the press was elsewhere) does nothing.
  } else if (InStartArrow(point)) {
    // This line comes on top of those Tick has scrolled, so a short click moves the list even if
    // no repeat came due.
    if (anyPress || startHeld_) Scroll(ScrollCode::kLineUp);
  } else if (InEndArrow(point)) {
    if (anyPress || endHeld_) Scroll(ScrollCode::kLineDown);
  } else if (!InThumb(point) && !thumbWasHeld) {
    // The point is compared with the thumb's start as UpdateThumb has just placed it.
    Scroll(Along(point) > thumbPosition_ ? ScrollCode::kPageDown : ScrollCode::kPageUp);
  }
  pressed_ = startHeld_ = endHeld_ = false;
}

void ListBarLogic::Cancel() {
  // The clock stops first, so no further lines come due for a press that has ended.
  repeat_.Release();
  pressed_ = startHeld_ = endHeld_ = thumbHeld_ = false;
  UpdateThumb();
}

void ListBarLogic::Tick(int64_t nowMs) {
  for (int lines = repeat_.Advance(nowMs); lines > 0; --lines) {
    // Due lines are scrolled one at a time, and the thumb follows after each.
    if (endHeld_) Scroll(ScrollCode::kLineDown);
    if (startHeld_) Scroll(ScrollCode::kLineUp);
  }
}

void ListBarLogic::Scroll(ScrollCode code) {
  if (!list_) return;
  list_->ScrollByCode(Vertical(), code);
  UpdateThumb();
}
