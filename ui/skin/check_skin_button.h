#pragma once
// CCheckSkinButton: a check box dressed from the skin: the check pictures
// ("buttons\checkBtnOut.bmp" and "buttons\checkBtnIn.bmp") with the skin's text colour and a
// lighter plate under the mouse, or the advanced-search toggle's pictures over the parent's
// background. A new one has the 13-pixel "宋体" font, the check look and the hand cursor.

#include "ui/skin/color_button.h"
#include "ui/skin/skin_bitmap.h"

class CCheckSkinButton : public CColorButton {
 public:
  CCheckSkinButton(wxWindow* parent, wxWindowID id, const SkinContext& skin, const wxString& caption = wxString(),
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

  void ApplyCheckLook(const SkinContext& skin);
  void ApplyAdvancedLook(const SkinContext& skin);

 private:
  CSkinBitmap out_;
  CSkinBitmap in_;
};

// The check-look colours and pictures shared by the two check-box classes.
void DressCheckButton(CColorButton& button, const SkinContext& skin, CSkinBitmap& out, CSkinBitmap& in);
