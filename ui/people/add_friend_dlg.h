#pragma once
// CAddFriendDlg: the modal dialog " 添加好友 " that asks for the id of a new friend. Add puts the
// user into the default group of the friend file under the name "新添好友" and then tells the
// service; the dialog then closes, also when the friend file refused a user who is already there
// (it says so itself, and nothing is sent). An empty id, or one the service would refuse (outside
// 1..30,000,000), is refused with a box and the dialog stays open.

#include "ui/people/people_link.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/people/people_context.h"

class CAddFriendDlg : public CSkinDialog {
 public:
  CAddFriendDlg(wxWindow* parent, const PeopleContext& view, PeopleLink& link);

  CSkinEdit* IdField() const { return id_; }
  CColorButton* AddButton() const { return add_; }

 private:
  void OnAdd();

  PeopleContext view_;
  PeopleLink& link_;
  CSkinBitmap addOut_, addIn_;
  CSkinEdit* id_ = nullptr;
  CColorButton* add_ = nullptr;
};
