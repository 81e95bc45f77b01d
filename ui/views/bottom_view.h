#pragma once
// CBottomView: the bar at the foot of the main window. For now it draws the skin's bottom
// pieces; its start menu, online count and introduction line come later.

#include "ui/skin/skin_bitmap.h"
#include "ui/views/skin_view.h"

class CBottomView : public SkinView {
 public:
  CBottomView(wxWindow* parent, ViewContext& context);

 protected:
  void LoadPictures() override;
  void Draw(wxDC& dc) override;

 private:
  CSkinBitmap bottomLeft_, bottom_, bottomRight_;
};
