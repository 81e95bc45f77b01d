/*
 * Sets up a check-box button with a fixed font and the hand cursor, and exchanges its picture pair
 * by skin or check state.
 */
#include "ui/skin/skin_check_box.h"

#include "common/gbk_text.h"
#include "ui/skin/check_skin_button.h"
#include "ui/skin/skin_fonts.h"

CSkinCheckBox::CSkinCheckBox(wxWindow* parent, wxWindowID id, const SkinContext& skin, const wxString& caption,
                             const wxPoint& pos, const wxSize& size)
    : CColorButton(parent, id, caption, pos, size, Type::CheckBox) {
  SetFont(SkinFont(GBK("宋体"), 13));
  ApplySkin(skin);
  SetButtonCursor(wxCURSOR_HAND);
}

void CSkinCheckBox::ApplySkin(const SkinContext& skin) { DressCheckButton(*this, skin, out_, in_); }

void CSkinCheckBox::SetCheckedLook(const SkinContext& skin, bool checked) {
  // Only the pictures change, not the button's own check flag. Key 0 is black, the transparent
  // colour.
  skin.Load(in_, "buttons\\checkBtnIn.bmp");
  skin.Load(out_, checked ? "buttons\\checkBtnIn.bmp" : "buttons\\checkBtnOut.bmp");
  SetBitmaps(in_, 0, out_, 0);
}
