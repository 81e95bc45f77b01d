#pragma once
// The column of picture buttons along the left view's edge, apart from the pictures: up to five
// buttons hanging one under another from a right edge and a top, their states (0 normal, 1 under
// the mouse, 2 selected), hit tests with every edge inside, and the selection a press makes.
// The owner redraws when a call answers that a state changed.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/pixel_rect.h"

struct LeftStripButton {
  int x = 0;  // right edge
  int y = 0;  // top
  int width = 0;
  int height = 0;
  int state = 0;

  PixelRect Rect() const { return {x - width, y, x, y + height}; }
  // Both the right and the bottom edge count as inside.
  bool HitTest(PixelPoint p) const { return Rect().ContainsWithEdges(p); }
};

class LeftStrip {
 public:
  static constexpr int kSlots = 5;

  // The right edge and the top of the column; buttons can be added only once it is set.
  void SetPosition(int x, int y);
  bool HasPosition() const { return y_ != -1; }
  // A button of the normal picture's size in the next slot, its top at y plus count times the
  // height of button 0. Answers its index; -1 (nothing added) before SetPosition or when every
  // slot is in use.
  int AddButton(int width, int height);
  // Count and selection back to 0.
  void Reset();

  int Count() const { return count_; }
  const LeftStripButton& Button(int index) const { return buttons_[static_cast<size_t>(index)]; }
  int GetSelected() const { return selected_; }
  // That button selected, every other back to normal.
  void SetSelected(int index);

  // Each answers whether some button's state changed.
  bool UpdateHover(PixelPoint point);
  bool OnMouseDown(PixelPoint point);
  // The first button holding the point, -1 for none.
  int HitTest(PixelPoint point) const;
  // The column's rectangle (count buttons high); false (rect untouched) before any button was
  // ever added.
  bool GetBarRect(PixelRect& rect) const;

 private:
  int x_ = 0;
  int y_ = -1;
  int selected_ = 0;
  int count_ = 0;
  bool added_ = false;  // a button was added once: its pictures are loaded
  std::array<LeftStripButton, kSlots> buttons_{};
};

// Tooltips of rectangles of one window: the text of the first rectangle holding a point.
class RectTips {
 public:
  // Adds a rectangle with its text under an id, unless that id has one already (a tip keeps
  // its first text and rectangle).
  void Add(int id, const PixelRect& rect, std::string_view text);
  bool Has(int id) const;
  // The text for the point; null over no rectangle.
  const std::string* TextAt(PixelPoint point) const;

 private:
  struct Tip {
    int id;
    PixelRect rect;
    std::string text;
  };
  std::vector<Tip> tips_;
};
