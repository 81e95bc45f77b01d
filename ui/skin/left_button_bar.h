#pragma once
// CLeftButtonBar: the column of up to five picture buttons the left view draws along its edge
// (the friends, share, personal-information and history pages). Not a window: it keeps each
// button's three pictures (normal, under the mouse, selected), draws them into a DC it is given,
// answers hit tests and tells its owner whether a mouse move or press changed a state; the
// owner redraws then. Each button has a tooltip over its rectangle of the owner window.
// Positions and states are LeftStrip's.

#include <array>
#include <memory>
#include <string>

#include <wx/dc.h>
#include <wx/window.h>

#include "ui/skin/core/left_strip.h"
#include "ui/skin/rect_tooltips.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"

// One button's pictures, index 0 normal, 1 hover, 2 pressed.
class CLeftBarButton {
 public:
  // Loads the three pictures (skin-relative names), in this order.
  void LoadBitmaps(const SkinContext& skin, const std::string& normal, const std::string& hover,
                   const std::string& pressed);
  bool HasHover() const { return pictures_[1].GetBitmap().IsOk(); }
  wxSize GetSize() const { return pictures_[0].GetSize(); }
  // The picture of the state at the button's place (x is its right edge); other states draw
  // nothing.
  void Draw(wxDC& dc, const LeftStripButton& place) const;

 private:
  std::array<CSkinBitmap, 3> pictures_;
};

class CLeftButtonBar {
 public:
  // Right edge and top of the column.
  void SetPosition(int x, int y) { strip_.SetPosition(x, y); }
  // The pictures are skin-relative names; the tooltip (GBK) covers the button's rectangle of the
  // owner window and keeps its first text. Ignored before SetPosition or when five are there.
  void AddButton(const SkinContext& skin, const std::string& hover, const std::string& normal,
                 const std::string& pressed, const std::string& tooltip, wxWindow* owner);
  // Count and selection back to 0; pictures and tooltips stay.
  void Reset() { strip_.Reset(); }
  void Draw(wxDC& dc) const;
  bool UpdateHover(int x, int y) { return strip_.UpdateHover({x, y}); }
  bool OnMouseDown(int x, int y) { return strip_.OnMouseDown({x, y}); }
  int GetSelected() const { return strip_.GetSelected(); }
  void SetSelected(int index) { strip_.SetSelected(index); }
  int HitTest(int x, int y) const { return strip_.HitTest({x, y}); }
  // The column's rectangle; unchanged when no button was ever added.
  void GetBarRect(wxRect& rect) const;
  const LeftStrip& Strip() const { return strip_; }
  // The tooltips on the owner window (null before the first button).
  const RectToolTips* ToolTips() const { return tips_.get(); }

 private:
  LeftStrip strip_;
  std::array<CLeftBarButton, LeftStrip::kSlots> buttons_;
  std::unique_ptr<RectToolTips> tips_;
};
