#pragma once
// CAddGroupDlg: the modal dialog " 添加分组 " that asks for the name of a new friend group; it
// starts with "我的分组". It only collects the name: its opener refuses an empty name and one that
// exists, and adds the group. A name the friend file cannot hold ("<", ">", line breaks) is
// refused here with a box, and the dialog stays open.

#include <string>

#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/people/people_context.h"

class CAddGroupDlg : public CSkinDialog {
 public:
  CAddGroupDlg(wxWindow* parent, const PeopleContext& view);

  // The name as typed when the dialog ended with OK (GBK), else "我的分组".
  const std::string& GetGroupName() const { return name_; }
  CSkinEdit* NameField() const { return field_; }
  CColorButton* OkButton() const { return ok_; }
  CColorButton* CancelButton() const { return cancel_; }

 private:
  void OnOk();

  PeopleContext view_;
  std::string name_;
  CSkinBitmap okOut_, okIn_, cancelOut_, cancelIn_;
  CSkinEdit* field_ = nullptr;
  CColorButton* ok_ = nullptr;
  CColorButton* cancel_ = nullptr;
};
