/*
 * Fills the shared number dialog with a sentence around its field and supplies the check and
 * action behind OK. Accept has CheckDenySeconds judge the text, then passes the calls that
 * DenyPeerCalls makes from the user ids and seconds to the service bridge.
 */
#include "ui/views/deny_peer_dlg.h"

#include <utility>

#include "common/gbk_text.h"
#include "ui/views/core/deny_peer_request.h"
#include "ui/core/dialog_units.h"
#include "ui/views/dialog_controls.h"

CDenyPeerDlg::CDenyPeerDlg(wxWindow* parent, ViewContext& context, std::vector<UserId> userIds)
    : CNumberFieldDlg(parent, context, wxSize(DialogUnitsX(231), DialogUnitsY(82)), GBK(" 阻止特定用户下载 ")),
      userIds_(std::move(userIds)) {
  // The sentence "我决定让他在 [seconds] 秒内不能下载我的资源!" on one row.
  const COLORREF text = context_.skin.Colors()[kTextColor];
  const int rowTop = DialogUnitsY(28) - 2;
  wxStaticText* before = AddRowLabel(this, GBK("我决定让他在"), DialogUnitsX(21), rowTop, kRowHeight, text);
  // Each piece starts 8 pixels after the measured right edge of the one before, so they must be
  // created from left to right.
  CSkinEdit* seconds = AddField(wxPoint(before->GetRect().GetRight() + 8, rowTop), DialogUnitsX(44), 11);
  AddRowLabel(this, GBK("秒内不能下载我的资源!"), seconds->GetRect().GetRight() + 8, rowTop, kRowHeight, text);
  // Cancel 40 pixels from the right edge.
  AddOkCancel(40);
}

bool CDenyPeerDlg::Accept(const std::string& text, std::string& refusal) {
  const DenyPeerCheck check = CheckDenySeconds(text);
  // The check comes before the first bridge call, so a refused text affects no peer.
  if (!check.accepted) {
    refusal = check.message;
    return false;
  }
  for (const KillUserCall& call : DenyPeerCalls(userIds_, check.seconds))
    context_.bridge.BridgeKillUser(call.userId, call.seconds);
  return true;
}
