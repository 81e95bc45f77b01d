#pragma once
// CSkinComboBoxEx: the plainer form of the skinned combo box: a one-pixel frame in the skin's
// combo border colour one pixel inside its edge and the arrow picture, which does not light up.

#include "ui/skin/vorn_combo_box.h"

class CSkinComboBoxEx : public CVornComboBox {
 public:
  using CVornComboBox::CVornComboBox;

 protected:
  void PaintCombo(wxDC& dc) override;
};
