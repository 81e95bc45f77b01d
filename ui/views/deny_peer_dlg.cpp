#include "ui/views/deny_peer_dlg.h"

#include <string>
#include <utility>

#include "common/gbk_text.h"
#include "ui/core/deny_peer_request.h"
#include "ui/core/dialog_units.h"
#include "ui/skin/skin_msg_box_dlg.h"
#include "ui/views/dialog_controls.h"

CDenyPeerDlg::CDenyPeerDlg(wxWindow* parent, ViewContext& context, std::vector<uint32_t> userIds)
    : CSkinDialog(parent, context.skin, wxSize(DialogUnitsX(231), DialogUnitsY(82))),
      context_(context),
      userIds_(std::move(userIds)) {
  SetCaption(GBK(" 阻止特定用户下载 "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = context_.skin;
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");
  skin.Load(okOut_, "buttons\\OKBtnOut.bmp");
  skin.Load(okIn_, "buttons\\OKBtnIn.bmp");

  // The sentence "我决定让他在 [seconds] 秒内不能下载我的资源!" on one row.
  const COLORREF text = skin.Colors()[kTextColor];
  constexpr int kRowHeight = 22;
  const int rowTop = DialogUnitsY(28) - 2;
  wxStaticText* before = AddRowLabel(this, GBK("我决定让他在"), DialogUnitsX(21), rowTop, kRowHeight, text);
  const int fieldLeft = before->GetRect().GetRight() + 8;
  seconds_ = new CSkinEdit(this, wxID_ANY, skin, "0", wxPoint(fieldLeft, rowTop), wxSize(DialogUnitsX(44), kRowHeight),
                           wxTE_DONTWRAP);
  seconds_->GetTextCtrl()->SetMaxLength(11);
  AddRowLabel(this, GBK("秒内不能下载我的资源!"), seconds_->GetRect().GetRight() + 8, rowTop, kRowHeight, text);

  // Both 50 pixels above the client area's bottom; Cancel 40 pixels from the right edge, OK 10
  // pixels left of Cancel.
  const wxSize client = GetClientSize();
  const int top = client.y - 50;
  const int cancelLeft = client.x - 40 - cancelOut_.GetSize().x;
  cancel_ = AddPictureButton(this, wxID_CANCEL, cancelIn_, cancelOut_, wxPoint(cancelLeft, top));
  ok_ = AddPictureButton(this, wxID_OK, okIn_, okOut_, wxPoint(cancelLeft - 10 - okOut_.GetSize().x, top));
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  CentreOnScreen();
}

void CDenyPeerDlg::OnOk() {
  std::string text;
  const DenyPeerCheck check = FieldText(seconds_, text) ? CheckDenySeconds(text) : CheckDenySeconds("?");
  if (!check.accepted) {
    ShowSkinMessageBox(context_.skin, context_.remote, GBK("提示"), check.message, 0);
    seconds_->GetTextCtrl()->SetFocus();
    seconds_->GetTextCtrl()->SelectAll();
    return;
  }
  for (const KillUserCall& call : DenyPeerCalls(userIds_, check.seconds))
    context_.bridge.BridgeKillUser(call.userId, call.seconds);
  EndModal(wxID_OK);
}
