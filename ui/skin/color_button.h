#pragma once
// CColorButton: the bitmap button the program's windows use. Under the mouse or pressed it
// fills its rectangle (corners rounded when asked) with state colour 0 framed in its border
// colour, and it draws no border of its own.

#include "ui/skin/skin_button.h"

class CColorButton : public CSkinButton {
 public:
  using CSkinButton::CSkinButton;

  // The frame of the rectangle under the mouse; until set, state colour 0 (no visible frame).
  void SetBorderColor(COLORREF color);
  void SetRounded(bool rounded, bool repaint = true);

 protected:
  void PaintBackground(wxDC& dc, wxRect& rect) override;
  void PaintBorder(wxDC&, const wxRect&) override {}

 private:
  bool rounded_ = false;
  bool haveBorder_ = false;
  COLORREF border_ = 0;
};
