#pragma once
// CLeftView: the left pane of the main window. For now it draws the skin's left column (its
// margin, its page background and the band at its foot); the page strip and the friends, share,
// personal and history pages come later.

#include "ui/skin/skin_bitmap.h"
#include "ui/views/skin_view.h"

class CLeftView : public SkinView {
 public:
  CLeftView(wxWindow* parent, ViewContext& context);

 protected:
  void LoadPictures() override;
  void Draw(wxDC& dc) override;

 private:
  CSkinBitmap leftMargin_, viewBottom_;
};
