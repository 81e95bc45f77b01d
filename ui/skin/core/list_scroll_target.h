#pragma once
// What the bars beside a skinned list read from it and how they drive it: the list's scroll
// numbers, its first row's height and view, and the line, page and pixel scrolling a system
// scroll bar asks of a list. The list implements it; tests use a stand-in.

#include "ui/skin/core/list_layout.h"
#include "ui/core/pixel_rect.h"

// The scroll bar codes, numbered as the system's: line up (left), line down (right), page up
// (left), page down (right).
enum class ScrollCode : int { kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3 };

class ListScrollTarget {
 public:
  virtual ~ListScrollTarget() = default;
  virtual ScrollAxis ScrollInfo(bool vertical) const = 0;
  // The height of the first row's bounds; 0 without rows.
  virtual int FirstRowHeight() const = 0;
  virtual ListViewType ViewType() const = 0;
  virtual void ScrollByCode(bool vertical, ScrollCode code) = 0;
  // A report view moves by whole rows: dy is rounded toward 0 to a multiple of the row height.
  virtual void ScrollByPixels(int dx, int dy) = 0;
};

// The sizes of a bar's pictures that its hit areas and thumb follow: the arrows at its two ends
// (left or top first) and the two end pieces of the thumb.
struct ScrollBarPieces {
  PixelSize arrowStart;
  PixelSize arrowEnd;
  PixelSize thumbStart;
  PixelSize thumbEnd;
};
