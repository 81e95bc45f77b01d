#pragma once
// Points, sizes and rectangles in pixels, toolkit-free so that the decisions of the controls are
// tested without a display. A rectangle is left, top, right, bottom; its right and bottom edges
// lie outside it, as window rectangles are given.

#include <algorithm>

struct PixelPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PixelPoint&) const = default;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static PixelRect FromSize(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  // Left and top edges inside, right and bottom outside.
  bool Contains(PixelPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  // Every edge inside.
  bool ContainsWithEdges(PixelPoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
  PixelRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  PixelRect Intersect(const PixelRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  bool operator==(const PixelRect&) const = default;
};

// The baseline that centres a line of text of that em height (pixels) on the rows top .. top +
// height - 1: the em box of an ideographic character, 0.88 of it above the baseline, sits in the
// middle, whatever face the line's letters fall back to; a half pixel goes up, as Latin letters
// stand higher in their em.
constexpr int CentredTextBaseline(int top, int height, int emHeight) {
  return top + (50 * height + 38 * emHeight) / 100;
}

// Where a window width x height pixels goes to stand centred over its owner's rectangle, kept on
// the screen's usable area: a dialog opens over the program window it belongs to, so that with two
// programs side by side each one's dialogs open over its own window. An owner that is entirely
// off the screen, or none (an empty rectangle), gives the middle of the screen.
inline PixelPoint CentredOver(const PixelRect& owner, int width, int height, const PixelRect& screen) {
  const PixelRect seen = owner.Intersect(screen);
  const PixelRect over = seen.IsEmpty() ? screen : owner;
  PixelPoint at{over.left + (over.Width() - width) / 2, over.top + (over.Height() - height) / 2};
  // Past the right or bottom edge first, then the left and top edges, which win for a window
  // larger than the screen: its caption stays reachable.
  at.x = std::max(std::min(at.x, screen.right - width), screen.left);
  at.y = std::max(std::min(at.y, screen.bottom - height), screen.top);
  return at;
}
