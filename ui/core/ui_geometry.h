#pragma once
// Points, sizes and rectangles of the windows' own geometry, toolkit-free so that the decisions
// of the controls are tested without a display. A rectangle is left, top, right, bottom; its
// right and bottom edges lie outside it, as the system's windows count them.

#include <algorithm>

struct UiPoint {
  int x = 0;
  int y = 0;
  bool operator==(const UiPoint&) const = default;
};

struct UiSize {
  int width = 0;
  int height = 0;
  bool operator==(const UiSize&) const = default;
};

struct UiRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static UiRect FromSize(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  // Right and bottom edges outside.
  bool Contains(UiPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  // Every edge inside.
  bool ContainsWithEdges(UiPoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
  UiRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  UiRect Intersect(const UiRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  bool operator==(const UiRect&) const = default;
};
