#pragma once
// CRenameGroupDlg: the modal dialog " 修改组名 " that asks for a new name of a friend group. It
// starts empty and only collects the name; OK does nothing while the field is empty, and a name
// the friend file cannot hold is refused with a box. The opener renames the group.

#include <string>

#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/people/people_context.h"

class CRenameGroupDlg : public CSkinDialog {
 public:
  CRenameGroupDlg(wxWindow* parent, const PeopleContext& view, std::string oldName);

  const std::string& OldName() const { return oldName_; }
  // The new name when the dialog ended with OK (GBK).
  const std::string& NewName() const { return newName_; }
  CSkinEdit* NameField() const { return field_; }
  CColorButton* OkButton() const { return ok_; }
  CColorButton* CancelButton() const { return cancel_; }

 private:
  void OnOk();

  PeopleContext view_;
  const std::string oldName_;
  std::string newName_;
  CSkinBitmap okOut_, okIn_, cancelOut_, cancelIn_;
  CSkinEdit* field_ = nullptr;
  CColorButton* ok_ = nullptr;
  CColorButton* cancel_ = nullptr;
};
