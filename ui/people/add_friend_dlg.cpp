/*
 * Asks for one id in a small modal dialog and turns it into one add request. The constructor loads
 * the pictures first, because the button's place is worked out from the picture's size. OnAdd
 * checks the typed text and either keeps the dialog open or passes the id on and ends the dialog.
 */
#include "ui/people/add_friend_dlg.h"

#include <string>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/core/people_dialog_rules.h"
#include "ui/people/friend_controls.h"
#include "ui/views/dialog_controls.h"

CAddFriendDlg::CAddFriendDlg(wxWindow* parent, const PeopleContext& view, PeopleLink& link)
    : CSkinDialog(parent, view.skin, wxSize(DialogUnitsX(156), DialogUnitsY(113))), view_(view), link_(link) {
  SetCaption(GBK(" 添加好友 "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = view_.skin;
  skin.Load(addOut_, "buttons\\longAddFrdBtnOut.bmp");
  skin.Load(addIn_, "buttons\\longAddFrdBtnIn.bmp");

  const COLORREF colour = skin.Colors()[kTextColor];
  const wxSize client = GetClientSize();
  constexpr int kFieldTop = 43;
  constexpr int kFieldHeight = kPeopleFieldHeight;
  AddRowLabel(this, GBK("对方ID："), DialogUnitsX(14), kFieldTop, kFieldHeight, colour);
  // Starting 175 pixels from the right edge with a width of 150 leaves a margin of 25, the same as
  // the button's below.
  id_ = new CSkinEdit(this, wxID_ANY, skin, wxString(), wxPoint(client.x - 175, kFieldTop), wxSize(150, kFieldHeight));
  // Ids have at most eight digits; two more still show the range message rather than stop typing.
  AcceptDigitsOnly(id_, 10);
  AddBoxedText(
      this, GBK("在站点列表，'我的好友'列表中按<删除(Delete)>键可删除好友"),
      wxRect(DialogUnitsX(14), kFieldTop + kFieldHeight + 14, client.x - 2 * DialogUnitsX(14), DialogUnitsY(20)),
      colour, true);
  const wxSize picture = addOut_.GetSize();
  add_ = AddDefaultPictureButton(this, wxID_OK, addIn_, addOut_,
                                 wxPoint(client.x - 25 - picture.x, client.y - 30 - picture.y));
  add_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
  id_->GetTextCtrl()->SetFocus();
  CentreOnProgramWindow(*this);
}

void CAddFriendDlg::OnAdd() {
  std::string text;
  FieldText(id_, text);
  const AddFriendCheck check = CheckAddFriendId(text);
  // The checked uid is used only past this test. After a refusal the focus returns to the field,
  // where the typed text still stands for correction.
  if (!check.accepted) {
    view_.boxes.ShowPlainBox(GBK("提示"), check.message);
    id_->GetTextCtrl()->SetFocus();
    return;
  }
  // A user already in the file is refused there with its own box; the dialog closes either way.
  link_.AddFriend(check.uid, GBK("新添好友"), "");
  EndModal(wxID_OK);
}
