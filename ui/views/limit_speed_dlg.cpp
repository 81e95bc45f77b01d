/*
 * Adds a label and one number field to the base dialog and turns an accepted text into bridge
 * calls for the chosen users. The text is checked before the first call, so a refused entry
 * changes no one's limit.
 */
#include "ui/views/limit_speed_dlg.h"

#include <utility>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/views/core/limit_speed_request.h"
#include "ui/views/dialog_controls.h"

CLimitSpeedDlg::CLimitSpeedDlg(wxWindow* parent, ViewContext& context, std::vector<UserId> userIds)
    : CNumberFieldDlg(parent, context, wxSize(DialogUnitsX(187), DialogUnitsY(84)), GBK(" 限制用户下载速率 ")),
      userIds_(std::move(userIds)) {
  const wxSize client = GetClientSize();
  constexpr int kRowTop = 50;
  wxStaticText* label = AddRowLabel(this, GBK("该用户下载速率必须小于(K/S)"), 26, kRowTop, kRowHeight,
                                    context_.skin.Colors()[kTextColor]);
  // GetRight is the last pixel inside the label: at x 26 and 150 wide it gives 175, so the field
  // starts at 185. In a client width of 400 it is then 180 wide.
  const int fieldLeft = label->GetRect().GetRight() + 10;
  AddField(wxPoint(fieldLeft, kRowTop), client.x - 35 - fieldLeft, 20);
  // Cancel 35 pixels from the right edge, as the field's end.
  AddOkCancel(35);
}

bool CLimitSpeedDlg::Accept(const std::string& text, std::string& refusal) {
  const LimitSpeedCheck check = CheckLimitSpeed(text);
  if (!check.accepted) {
    refusal = check.message;
    return false;
  }
  for (const LimitSpeedCall& call : LimitSpeedCalls(userIds_, check.bytesPerSecond))
    context_.bridge.BridgeLimitSpeed(call.userId, call.bytesPerSecond);
  return true;
}
