/*
 * Tells which edge or corner of a rectangle a mouse point would resize, by testing it against
 * bands around the sides. In the two zone functions the order of the tests matters: the bands
 * overlap, so corners come before edges and the first match returns. The left view needs only a
 * yes or no, with one test for presses and another for the cursor.
 */
#include "ui/views/core/view_edges.h"

namespace {

// Both ends are excluded: a band from 100 to 107 takes 101 to 106.
bool Between(int low, int value, int high) { return low < value && value < high; }

}  // namespace

ResizeZone TopPaneZone(PixelPoint p, PixelRect w) {
  const bool topRows = Between(w.top, p.y, w.top + kResizeEdge);
  if (topRows && Between(w.left, p.x, w.left + kResizeCorner)) return ResizeZone::TopLeft;
  if (topRows && Between(w.right - kResizeCorner, p.x, w.right)) return ResizeZone::TopRight;
  // Unlike the corners, this band also reaches above the window: with top 100 it takes rows 94 to
  // 106.
  if (Between(w.left, p.x, w.right) && Between(w.top - kResizeEdge, p.y, w.top + kResizeEdge)) return ResizeZone::Top;
  const bool insideY = Between(w.top, p.y, w.bottom);
  if (insideY && Between(w.left - kResizeEdge, p.x, w.left + kResizeEdge)) return ResizeZone::Left;
  if (insideY && Between(w.right - kResizeEdge, p.x, w.right + kResizeEdge)) return ResizeZone::Right;
  return ResizeZone::None;
}

ResizeZone BottomBarZone(PixelPoint p, PixelRect r) {
  const bool insideX = Between(r.left, p.x, r.right);
  const bool insideY = Between(r.top, p.y, r.bottom);
  const bool bottomRows = Between(r.bottom - kResizeEdge, p.y, r.bottom + kResizeEdge);
  // insideY keeps the corners above the bottom line. With bottom 600, row 603 under a corner
  // therefore falls through to Bottom.
  if (insideX && bottomRows && insideY) {
    if (Between(r.left - kResizeCorner, p.x, r.left + kResizeCorner)) return ResizeZone::BottomLeft;
    if (Between(r.right - kResizeCorner, p.x, r.right + kResizeCorner)) return ResizeZone::BottomRight;
  }
  if (insideX && bottomRows) return ResizeZone::Bottom;
  if (insideY && Between(r.left - kResizeEdge, p.x, r.left + kResizeEdge)) return ResizeZone::Left;
  if (insideY && Between(r.right - kResizeEdge, p.x, r.right + kResizeEdge)) return ResizeZone::Right;
  return ResizeZone::None;
}

bool LeftViewPressResizes(PixelPoint p, PixelRect w) {
  return Between(w.top, p.y, w.bottom) && Between(w.left - kResizeEdge, p.x, w.left + kResizeEdge);
}

bool LeftViewShowsSizingCursor(PixelPoint p, PixelRect v) {
  // With left 100 this takes columns 93 to 107, while the press test takes 94 to 106.
  return v.top <= p.y && p.y <= v.bottom && v.left - kResizeEdge <= p.x && p.x <= v.left + kResizeEdge;
}
