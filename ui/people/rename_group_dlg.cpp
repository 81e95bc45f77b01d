#include "ui/people/rename_group_dlg.h"

#include <utility>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/people/friend_controls.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

CRenameGroupDlg::CRenameGroupDlg(wxWindow* parent, const PeopleContext& view, std::string oldName)
    : CSkinDialog(parent, view.skin, wxSize(DialogUnitsX(153), DialogUnitsY(100))),
      view_(view),
      oldName_(std::move(oldName)) {
  SetCaption(GBK(" 修改组名 "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = view_.skin;
  skin.Load(okOut_, "buttons\\okBtnOut.bmp");
  skin.Load(okIn_, "buttons\\okBtnIn.bmp");
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");

  const wxSize client = GetClientSize();
  AddDialogLabel(this, GBK("输入新的组名"), wxPoint(DialogUnitsX(14), DialogUnitsY(31)), skin.Colors()[kTextColor]);
  field_ = new CSkinEdit(this, wxID_ANY, skin, wxString(), wxPoint(20, 70), wxSize(client.x - 40, kPeopleFieldHeight),
                         wxTE_DONTWRAP);
  PlaceOkCancelButtons(this, okIn_, okOut_, cancelIn_, cancelOut_, ok_, cancel_);
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  field_->GetTextCtrl()->SetFocus();
  CentreOnProgramWindow(*this);
}

void CRenameGroupDlg::OnOk() {
  if (field_->GetValue().empty()) {
    field_->GetTextCtrl()->SetFocus();
    return;
  }
  std::string name;
  if (!TypedGroupName(view_.boxes, field_, name)) return;
  newName_ = std::move(name);
  EndModal(wxID_OK);
}
