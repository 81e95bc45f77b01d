#include "ui/people/add_group_dlg.h"

#include <utility>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/people/friend_controls.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

CAddGroupDlg::CAddGroupDlg(wxWindow* parent, const PeopleContext& view)
    : CSkinDialog(parent, view.skin, wxSize(DialogUnitsX(160), DialogUnitsY(120))),
      view_(view),
      name_(GBK("我的分组")) {
  SetCaption(GBK(" 添加分组 "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = view_.skin;
  skin.Load(okOut_, "buttons\\okBtnOut.bmp");
  skin.Load(okIn_, "buttons\\okBtnIn.bmp");
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");

  const COLORREF colour = skin.Colors()[kTextColor];
  const wxSize client = GetClientSize();
  AddDialogLabel(this, GBK("输入分组名字"), wxPoint(DialogUnitsX(12), DialogUnitsY(31)), colour);
  AddDialogLabel(this, GBK("使用鼠标将好友拖入分组"), wxPoint(DialogUnitsX(12), DialogUnitsY(40)), colour);
  AddDialogLabel(this, GBK("删除分组，好友，使用'删除'(Delete)'键"), wxPoint(DialogUnitsX(12), DialogUnitsY(50)),
                 colour);
  field_ = new CSkinEdit(this, wxID_ANY, skin, ToWx(name_), wxPoint(20, 110), wxSize(client.x - 40, kPeopleFieldHeight),
                         wxTE_DONTWRAP);
  PlaceOkCancelButtons(this, okIn_, okOut_, cancelIn_, cancelOut_, ok_, cancel_);
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  field_->GetTextCtrl()->SetFocus();
  field_->GetTextCtrl()->SelectAll();
  CentreOnProgramWindow(*this);
}

void CAddGroupDlg::OnOk() {
  std::string name;
  if (!TypedGroupName(view_.boxes, field_, name)) return;
  name_ = std::move(name);
  EndModal(wxID_OK);
}
