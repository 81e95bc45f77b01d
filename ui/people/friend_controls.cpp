/*
 * Supplies pieces the friend dialogs share: a wrapped label, the row of OK and Cancel, and the
 * check of a typed group name.
 */
#include "ui/people/friend_controls.h"

#include "common/gbk_text.h"
#include "ui/core/people_dialog_rules.h"
#include "ui/views/dialog_controls.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

wxStaticText* AddBoxedText(wxWindow* parent, const std::string& gbk, const wxRect& box, COLORREF colour, bool centred) {
  auto* text = new wxStaticText(parent, wxID_ANY, wxString(), box.GetPosition(), box.GetSize(),
                                wxST_NO_AUTORESIZE | (centred ? wxALIGN_CENTRE_HORIZONTAL : wxALIGN_LEFT));
  // The font is set before Wrap, which measures the text with it to find the line breaks. Wrap may
  // change the label's size, so the box is set again last.
  text->SetFont(SkinFont(GBK("宋体"), 12));
  text->SetForegroundColour(ToWxColour(colour));
  text->SetLabel(ToWx(gbk));
  text->Wrap(box.width);
  text->SetSize(box);
  return text;
}

// In a client area of 400 by 300 with pictures of 70 by 24, Cancel starts at x = 305 and OK at
// 225, both at y = 246. The client size is read once, so the dialog must have its final size
// before the call. Handlers are left to the caller.
void PlaceOkCancelButtons(wxWindow* dialog, const CSkinBitmap& okIn, const CSkinBitmap& okOut,
                          const CSkinBitmap& cancelIn, const CSkinBitmap& cancelOut, CColorButton*& ok,
                          CColorButton*& cancel) {
  const wxSize client = dialog->GetClientSize();
  const wxSize okSize = okOut.GetSize();
  const wxSize cancelSize = cancelOut.GetSize();
  ok = AddDefaultPictureButton(dialog, wxID_ANY, okIn, okOut,
                               wxPoint(client.x - cancelSize.x - okSize.x - 35, client.y - 30 - okSize.y));
  cancel = AddPictureButton(dialog, wxID_CANCEL, cancelIn, cancelOut,
                            wxPoint(client.x - cancelSize.x - 25, client.y - 30 - cancelSize.y));
}

bool TypedGroupName(MessageBoxSink& boxes, CSkinEdit* field, std::string& name) {
  // GroupNameProblem sees only a name that FieldText could deliver; an empty problem text means
  // the name is accepted.
  const std::string problem =
      FieldText(field, name) ? GroupNameProblem(name) : GBK("组名中有无法保存的字符，请换一个组名");
  if (problem.empty()) return true;
  boxes.ShowPlainBox(GBK("输入信息有误"), problem);
  field->GetTextCtrl()->SetFocus();
  return false;
}
