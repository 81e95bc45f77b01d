#pragma once
// CRightView: the right pane of the main window, above the download view. For now it draws the
// skin's page background with the frame's right edge; its tab strip and pages come later.

#include "ui/skin/skin_bitmap.h"
#include "ui/views/skin_view.h"

class CRightView : public SkinView {
 public:
  CRightView(wxWindow* parent, ViewContext& context);

 protected:
  void LoadPictures() override;
  void Draw(wxDC& dc) override;

 private:
  CSkinBitmap right_;
};
