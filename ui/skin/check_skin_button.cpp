/*
 * Dresses check boxes from the skin's colours and pictures. The constructor applies the check look
 * through the shared DressCheckButton; ApplyAdvancedLook can replace it later, loading other
 * pictures into the same two members.
 */
#include "ui/skin/check_skin_button.h"

#include "common/gbk_text.h"
#include "ui/skin/skin_fonts.h"

void DressCheckButton(CColorButton& button, const SkinContext& skin, CSkinBitmap& out, CSkinBitmap& in) {
  const SkinColorTable& colors = skin.Colors();
  button.SetColor(0, colors[kBkColor]);
  // The odd entries are the text colours: 3 normal, 5 focused, 1 under the mouse or pressed.
  for (int index : {3, 5, 1}) button.SetColor(index, colors[kTextColor]);
  // This shifts the colour stored for entry 0, so it has to follow the SetColor call above.
  button.OffsetColor(0, 30);
  button.SetBackgroundColor(colors[kBkColor]);
  button.SetBorderColor(colors[kComboBoxBorderColor]);
  skin.Load(out, "buttons\\checkBtnOut.bmp");
  skin.Load(in, "buttons\\checkBtnIn.bmp");
  // The "in" picture goes first because slot 0 is the one shown for a checked box.
  button.SetBitmaps(in, 0, out, 0);
}

CCheckSkinButton::CCheckSkinButton(wxWindow* parent, wxWindowID id, const SkinContext& skin, const wxString& caption,
                                   const wxPoint& pos, const wxSize& size)
    : CColorButton(parent, id, caption, pos, size, Type::CheckBox) {
  SetFont(SkinFont(GBK("宋体"), 13));
  ApplyCheckLook(skin);
  SetButtonCursor(wxCURSOR_HAND);
}

void CCheckSkinButton::ApplyCheckLook(const SkinContext& skin) { DressCheckButton(*this, skin, out_, in_); }

void CCheckSkinButton::ApplyAdvancedLook(const SkinContext& skin) {
  SetTransparentMode(true);
  skin.Load(out_, "buttons\\checkAdvancedBtnOut.bmp");
  skin.Load(in_, "buttons\\checkAdvancedBtnIn.bmp");
  SetBitmaps(in_, 0, out_, 0);
}
