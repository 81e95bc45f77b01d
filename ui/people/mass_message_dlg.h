#pragma once
// CMassMessageDlg: the modal dialog " 群发消息 " that sends one text to many users: Send hands the
// text, unchanged and also when empty, to the service as a chat to each recipient in the order of
// the list, then empties the field; the dialog stays open for further texts until it is
// cancelled. Nothing is shown in chat windows or written to chat logs. Enter in the field starts
// a new line.

#include <cstdint>
#include <vector>

#include "common/user_id.h"
#include "ui/people/people_link.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/people/people_context.h"

class CMassMessageDlg : public CSkinDialog {
 public:
  CMassMessageDlg(wxWindow* parent, const PeopleContext& view, PeopleLink& link, std::vector<UserId> recipients);

  CSkinEdit* TextField() const { return text_; }
  CColorButton* SendButton() const { return send_; }
  CColorButton* CancelButton() const { return cancel_; }

 private:
  void OnSend();

  PeopleContext view_;
  PeopleLink& link_;
  const std::vector<UserId> recipients_;
  CSkinBitmap sendOut_, sendIn_, cancelOut_, cancelIn_;
  CSkinEdit* text_ = nullptr;
  CColorButton* send_ = nullptr;
  CColorButton* cancel_ = nullptr;
};
