#pragma once
// CSkinCheckBox: the check box of the find-users and log-in dialogs: the skin's check look, and
// a look that shows the check state with both pictures when checked.

#include "ui/skin/color_button.h"
#include "ui/skin/skin_bitmap.h"

class CSkinCheckBox : public CColorButton {
 public:
  CSkinCheckBox(wxWindow* parent, wxWindowID id, const SkinContext& skin, const wxString& caption = wxString(),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

  void ApplySkin(const SkinContext& skin);
  // Checked: the "In" picture in both slots; unchecked: "Out" normally and "In" under the mouse.
  void SetCheckedLook(const SkinContext& skin, bool checked);

 private:
  CSkinBitmap out_;
  CSkinBitmap in_;
};
