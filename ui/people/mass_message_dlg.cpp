/*
 * Lays out a text field above Send and Cancel and hands the typed text to the link once for each
 * recipient. OnSend converts the text before the first Chat call, so a text that cannot be
 * converted goes to nobody. Sending does not end the modal run.
 */
#include "ui/people/mass_message_dlg.h"

#include <string>
#include <utility>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/people/friend_controls.h"
#include "ui/views/dialog_controls.h"

CMassMessageDlg::CMassMessageDlg(wxWindow* parent, const PeopleContext& view, PeopleLink& link,
                                 std::vector<UserId> recipients)
    : CSkinDialog(parent, view.skin, wxSize(DialogUnitsX(190), DialogUnitsY(121))),
      view_(view),
      link_(link),
      recipients_(std::move(recipients)) {
  SetCaption(GBK(" 群发消息 "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = view_.skin;
  skin.Load(sendOut_, "buttons\\sendMsgBtnOut.bmp");
  skin.Load(sendIn_, "buttons\\sendMsgBtnIn.bmp");
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");

  const wxSize client = GetClientSize();
  // The layout is worked out from the bottom: the buttons start 50 pixels above the client area's
  // lower edge, and the field fills the space from its top to 8 pixels above them.
  const int top = client.y - 50;
  const int cancelLeft = client.x - cancelOut_.GetSize().x - 30;
  const int fieldTop = DialogUnitsY(32);
  text_ = new CSkinEdit(this, wxID_ANY, skin, wxString(), wxPoint(DialogUnitsX(13), fieldTop),
                        wxSize(DialogUnitsX(164), top - 8 - fieldTop), wxTE_MULTILINE);
  cancel_ = AddPictureButton(this, wxID_CANCEL, cancelIn_, cancelOut_, wxPoint(cancelLeft, top));
  send_ =
      AddDefaultPictureButton(this, wxID_ANY, sendIn_, sendOut_, wxPoint(cancelLeft - 10 - sendOut_.GetSize().x, top));
  send_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSend(); });
  // Enter in the field is a line break there, not the default button.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && FindFocus() == text_->GetTextCtrl()) {
      // Without Skip the dialog does not see the key and cannot press the default button;
      // DoAllowNextEvent still lets the usual key events follow, which the field needs to insert
      // the line break.
      event.DoAllowNextEvent();
      return;
    }
    event.Skip();
  });
  text_->GetTextCtrl()->SetFocus();
  CentreOnProgramWindow(*this);
}

void CMassMessageDlg::OnSend() {
  std::string text;
  if (!FieldText(text_, text)) {
    // The text stays in the field, so that the user can correct it and send again.
    view_.boxes.ShowPlainBox(GBK("提示"), GBK("消息中有无法发送的字符，请修改后再发送"));
    text_->GetTextCtrl()->SetFocus();
    return;
  }
  for (const UserId uid : recipients_) link_.Chat(uid, text);
  text_->SetValue(wxString());
  text_->GetTextCtrl()->SetFocus();
}
