#include "ui/views/limit_speed_dlg.h"

#include <string>
#include <utility>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/core/limit_speed_request.h"
#include "ui/skin/skin_msg_box_dlg.h"
#include "ui/views/dialog_controls.h"

CLimitSpeedDlg::CLimitSpeedDlg(wxWindow* parent, ViewContext& context, std::vector<uint32_t> userIds)
    : CSkinDialog(parent, context.skin, wxSize(DialogUnitsX(187), DialogUnitsY(84))),
      context_(context),
      userIds_(std::move(userIds)) {
  SetCaption(GBK(" 限制用户下载速率 "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = context_.skin;
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");
  skin.Load(okOut_, "buttons\\OKBtnOut.bmp");
  skin.Load(okIn_, "buttons\\OKBtnIn.bmp");

  const wxSize client = GetClientSize();
  constexpr int kRowTop = 50;
  constexpr int kRowHeight = 22;
  wxStaticText* label =
      AddRowLabel(this, GBK("该用户下载速率必须小于(K/S)"), 26, kRowTop, kRowHeight, skin.Colors()[kTextColor]);
  const int fieldLeft = label->GetRect().GetRight() + 10;
  limit_ = new CSkinEdit(this, wxID_ANY, skin, "0", wxPoint(fieldLeft, kRowTop),
                         wxSize(client.x - 35 - fieldLeft, kRowHeight), wxTE_DONTWRAP);
  limit_->GetTextCtrl()->SetMaxLength(20);

  // Both 50 pixels above the client area's bottom; Cancel 35 pixels from the right edge, OK 10
  // pixels left of Cancel.
  const int top = client.y - 50;
  const int cancelLeft = client.x - 35 - cancelOut_.GetSize().x;
  cancel_ = AddPictureButton(this, wxID_CANCEL, cancelIn_, cancelOut_, wxPoint(cancelLeft, top));
  ok_ = AddPictureButton(this, wxID_OK, okIn_, okOut_, wxPoint(cancelLeft - 10 - okOut_.GetSize().x, top));
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  CentreOnScreen();
}

void CLimitSpeedDlg::OnOk() {
  std::string text;
  const LimitSpeedCheck check = FieldText(limit_, text) ? CheckLimitSpeed(text) : CheckLimitSpeed("?");
  if (!check.accepted) {
    ShowSkinMessageBox(context_.skin, context_.remote, GBK("提示"), check.message, 0);
    limit_->GetTextCtrl()->SetFocus();
    limit_->GetTextCtrl()->SelectAll();
    return;
  }
  for (const LimitSpeedCall& call : LimitSpeedCalls(userIds_, check.bytesPerSecond))
    context_.bridge.BridgeLimitSpeed(call.userId, call.bytesPerSecond);
  EndModal(wxID_OK);
}
